// File lookup order, exact reads, and the property-list and JSON readers.
#include "TestSupport.h"

#include "engine/platform/DataDictionary.h"
#include "engine/platform/JsonData.h"
#include "engine/platform/JsonText.h"
#include "support/DeepJson.h"
#include "engine/platform/PlistReader.h"

#include <cctype>
#include <filesystem>
#include <unistd.h>

using namespace engine;
using restest::fixtures;

// Checks how a file name becomes a path and how file contents become values. A lookup tries the
// search paths in order, then the packaged root, and remembers its answers until they are purged;
// a hook can change the name asked of the disk. The plist and JSON readers turn text into
// DataValue trees, and report failure with a reason instead of a partial result. Tests that need
// the fixture files use ResourceTest; those that parse text in memory do without it.
class FileLookup : public restest::ResourceTest {};

TEST_F(FileLookup, SearchPathsShadowInOrderThenTheAssetRoot)
{
    auto* fu = FileUtils::getInstance();
    const std::string dl = fixtures() + "download";
    // The order the game sets at launch: downloads, their lua folders, then packaged lua folders.
    fu->setSearchPaths({dl, dl + "/lua", dl + "/lua_support", "lua", "lua_support"});
    struct Case {
        const char* name;
        const char* content; // nullptr: not found
    } cases[] = {
        {"a.txt", "download\n"},                // download shadows the packaged file
        {"b.txt", "pack-only\n"},               // packaged root is the implicit last entry
        {"m.lua", "return \"download lua\"\n"}, // dl/lua before packaged lua
        {"n.lua", "return \"pack n\"\n"},       // packaged lua folder
        {"lua/m.lua", "return \"download lua\"\n"},
        {"missing.txt", nullptr},
    };
    // "m.lua" is not directly in the download folder, so the second path answers with its lua
    // folder. "lua/m.lua" reaches the same file through the first path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = fu->fullPathForFilename(c.name);
        if (!c.content) {
            EXPECT_EQ(path, "");
            EXPECT_FALSE(fu->isFileExist(c.name));
            // A missing file reads as an empty string, so the content alone cannot tell it from an
            // empty file.
            EXPECT_EQ(fu->getStringFromFile(c.name), "");
            // There is no expected content to compare; passing the null pointer on would be
            // undefined.
            continue;
        }
        EXPECT_TRUE(fu->isFileExist(c.name));
        EXPECT_EQ(fu->getStringFromFile(c.name), c.content);
    }
    // An absolute path is used as it stands.
    EXPECT_EQ(fu->fullPathForFilename(fixtures() + "pack/a.txt"), fixtures() + "pack/a.txt");
}

TEST_F(FileLookup, ReadsExactBytesAndHonoursAFrontPath)
{
    auto* fu = FileUtils::getInstance();
    // A start value that no read gives shows whether the size is really written.
    size_t size = 99;
    auto bytes = fu->getFileData("zeros.bin", "rb", &size);
    ASSERT_EQ(size, 7u);
    // The length is given because the text has a zero byte in the middle; without it the string
    // would end after "abc".
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("abc\0def", 7));
    // A failed read sets the size to 0 instead of leaving the 7 from before.
    fu->getFileData("nothing.bin", "r", &size);
    EXPECT_EQ(size, 0u);

    // A path added in front shadows what was found before.
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "pack\n");
    // The answer for a.txt was found a moment ago, so adding a path must also drop remembered
    // lookups.
    fu->addSearchPath(fixtures() + "download", true);
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "download\n");
}

TEST_F(FileLookup, ASearchFolderMadeLaterIsFoundAfterThePurge)
{
    // Missing search folders are remembered (no stat per file); an update that
    // creates one purges the cache, and its files then shadow the pack.
    auto* fu = FileUtils::getInstance();
    // The process id keeps test runs that go on side by side out of each other's folder.
    std::string dir = ::testing::TempDir() + "vireth-late-folder-" + std::to_string(::getpid());
    // A folder left by an earlier run would spoil the test, which needs it missing at the first
    // lookup.
    std::filesystem::remove_all(dir);
    fu->setSearchPaths({dir});
    // This lookup is what makes the folder remembered as missing.
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "pack-only\n");
    EXPECT_FALSE(fu->isFileExist("late-only.txt"));
    std::filesystem::create_directories(dir);
    // Writing to an absolute path does not refresh the lookup; the checks below depend on that.
    ASSERT_TRUE(fu->writeStringToFile("late\n", dir + "/b.txt"));
    ASSERT_TRUE(fu->writeStringToFile("late\n", dir + "/late-only.txt"));
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "pack-only\n"); // remembered until the purge
    EXPECT_FALSE(fu->isFileExist("late-only.txt"));
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "late\n");
    EXPECT_TRUE(fu->isFileExist("late-only.txt"));
    EXPECT_TRUE(fu->isFileExist("late-only.txt")); // and again, from the cache
    std::filesystem::remove_all(dir);
}

TEST_F(FileLookup, LookupHookMapsPathsBelowTheDownloadFolderBeforeTheDiskIsAsked)
{
    auto* fu = FileUtils::getInstance();
    const std::string dl = fixtures() + "download";
    fu->setSearchPaths({dl, dl + "/lua", "lua"});
    // The disk has only C.TXT, which is another name where case counts.
    EXPECT_FALSE(fu->isFileExist("c.txt")); // inert until installed
    // Stored names below the download folder are upper-cased (a length-keeping
    // substitution, like the one downloads are saved under).
    fu->setLookupHook([dl](const std::string& path) {
        // An empty result means no mapping, and the path is used as it is. Comparing with the
        // slash included keeps a sibling folder whose name merely begins the same from matching.
        if (path.compare(0, dl.size() + 1, dl + "/") != 0) return std::string();
        std::string out = path;
        // Only the part after the folder and its slash changes, so "lua/q.lua" becomes "LUA/Q.LUA"
        // and the folder's own path stays valid.
        for (size_t i = dl.size() + 1; i < out.size(); ++i) out[i] = static_cast<char>(toupper(out[i]));
        return out;
    });
    struct Case {
        std::string name, path, content;
    } cases[] = {
        {"c.txt", dl + "/c.txt", "download c\n"},                        // stored as C.TXT
        {"q.lua", dl + "/lua/q.lua", "return \"download q\"\n"},         // stored as LUA/Q.LUA
        {dl + "/c.txt", dl + "/c.txt", "download c\n"},                  // absolute paths too
        {"n.lua", fixtures() + "pack/lua/n.lua", "return \"pack n\"\n"}, // other paths unchanged
        {"a.txt", fixtures() + "pack/a.txt", "pack\n"},                  // no A.TXT: the packaged file
    };
    // For "q.lua" the first path asks the disk for Q.LUA and fails; the second asks for LUA/Q.LUA
    // and finds it. The path returned is still the one in lower case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.path); // the plain name is answered
        EXPECT_EQ(fu->getStringFromFile(c.name), c.content);
        size_t size = 99;
        fu->getFileData(c.name, "rb", &size);
        EXPECT_EQ(size, c.content.size());
    }
}

TEST(PlistReader, ReadsEveryValueKind)
{
    const char* text = "<?xml version=\"1.0\"?>\n<!-- c -->\n<plist version=\"1.0\"><dict>"
                       "<key>i</key><integer>-12</integer><key>r</key><real>2.5</real>"
                       "<key>s</key><string>a &lt;b&gt; &amp; c</string><key>t</key><true/><key>f</key><false/>"
                       "<key>e</key><string/><key>list</key><array><integer>1</integer><dict/></array>"
                       "</dict></plist>";
    DataValue v;
    // The text also has an XML declaration and a comment, which the reader must skip.
    ASSERT_TRUE(PlistReader::parse(text, v));
    EXPECT_EQ(v["i"].asInt(), -12);
    EXPECT_FLOAT_EQ(v["r"].asFloat(), 2.5f);
    EXPECT_EQ(v["s"].asString(), "a <b> & c");
    EXPECT_TRUE(v["t"].asBool());
    // The default is true, so false can come only from the file.
    EXPECT_FALSE(v["f"].asBool(true));
    // An empty string is a value that is present, so the default "x" is not used.
    EXPECT_EQ(v["e"].asString("x"), "");
    ASSERT_EQ(v["list"].asList().size(), 2u);
    // An empty dict is still a map and not a missing value.
    EXPECT_TRUE(v["list"].asList()[1].isMap());
}

TEST(PlistReader, MalformedInputFailsWithAReasonAndLeavesTheOutput)
{
    // Among the cases are a key without a value, a value without a key, a number with text after
    // it, an unknown entity or tag, a file that breaks off and text after the end.
    const char* bad[] = {
        "",
        "<dict></dict>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><integer>1</integer></dict></plist>",
        "<plist><integer>1x</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><string>&bogus;</string></plist>",
        "<plist><dict><key>a</key><string>x</string>",
        "<plist><widget/></plist>",
        "<plist><array></array></plist> trailing",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The 7 must survive: a failed parse may not touch the caller's value.
        DataValue v(7);
        std::string err;
        EXPECT_FALSE(PlistReader::parse(text, v, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(v.asInt(), 7);
    }
}

// Adds nothing to the base fixture, whose files and log these tests use.
class DictionaryRead : public restest::ResourceTest {};

TEST_F(DictionaryRead, ThreadSafeReaderGivesOneOwnedReferenceOrNone)
{
    DataDictionary* d = DataDictionary::createWithContentsOfFileThreadSafe("fx/boom.plist");
    ASSERT_NE(d, nullptr);
    // The count is 1 with no pending release behind it, so the caller must release the object. An
    // autoreleased one would depend on the pool of the thread that made it.
    EXPECT_EQ(d->getReferenceCount(), 1u);
    EXPECT_EQ(d->valueForKey("maxParticles").asInt(), 25);
    d->release();

    EXPECT_EQ(DataDictionary::createWithContentsOfFileThreadSafe("fx/bad.plist"), nullptr);
    EXPECT_TRUE(logged("fx/bad.plist"));
    EXPECT_EQ(DataDictionary::createWithContentsOfFileThreadSafe("fx/none.plist"), nullptr);
    // A missing file has its own message, which tells it apart from one that cannot be parsed.
    EXPECT_TRUE(logged("fx/none.plist", "cannot find"));
}

TEST_F(DictionaryRead, JsonFileErrorsNameTheFile)
{
    DataValue v;
    EXPECT_FALSE(JsonData::readFile("layout/truncated.ExportJson", v, "layout"));
    EXPECT_TRUE(logged("layout/truncated.ExportJson"));
    ASSERT_TRUE(JsonData::readFile("layout/row.ExportJson", v));
    EXPECT_EQ(v["widgetTree"]["name"].asString(), "row");
}

TEST(JsonText, DepthIsLimitedWithoutRecursingAndNumbersKeepTheirRange)
{
    using testsupport::deepJsonArray;
    using testsupport::deepJsonObject;
    // The cases stand on both sides of the limit: the exact depth passes and one level more fails.
    // The far deeper ones would exhaust the stack of a parser that calls itself for each level.
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {deepJsonArray(kMaxJsonDepth), true},
        {deepJsonObject(kMaxJsonDepth), true},
        {deepJsonArray(kMaxJsonDepth + 1), false},
        {deepJsonArray(), false},
        {deepJsonObject(), false},
        {std::string(100000, '['), false}, // unclosed as well as deep
    };
    for (const auto& c : cases) {
        DataValue v(1);
        std::string error;
        // The message shows the length and not the text, which can be very long.
        EXPECT_EQ(JsonData::parse(c.text, v, &error), c.ok) << c.text.size() << " " << error;
        EXPECT_EQ(error.empty(), c.ok);
    }

    // A number outside the asked type's range gives the default.
    DataValue list;
    ASSERT_TRUE(JsonData::parse(R"([1e39, -1e39, 3e9, -3e9, 2.5, "1e40", "7"])", list));
    const DataVector& numbers = list.asList();
    ASSERT_EQ(numbers.size(), 7u);
    // A float ends near 3.4e38, so 1e39 does not fit; converting it anyway would be undefined or
    // give infinity.
    EXPECT_EQ(numbers[0].asFloat(-1.0f), -1.0f);
    EXPECT_EQ(numbers[1].asFloat(-1.0f), -1.0f);
    // The number is stored in full, and the range is checked only when a type is asked for.
    EXPECT_EQ(numbers[0].asDouble(), 1e39);
    // 3e9 is above the largest 32-bit int, 2147483647, yet it fits a float, as checked below.
    EXPECT_EQ(numbers[2].asInt(-1), -1);
    EXPECT_EQ(numbers[3].asInt(-1), -1);
    EXPECT_EQ(numbers[2].asFloat(), 3e9f);
    // A fraction is cut off, not refused.
    EXPECT_EQ(numbers[4].asInt(), 2);
    // Text that holds a number is converted under the same range rule; "7" below is in range and
    // gives 7.
    EXPECT_EQ(numbers[5].asFloat(-1.0f), -1.0f);
    EXPECT_EQ(numbers[5].asInt(-1), -1);
    EXPECT_EQ(numbers[6].asInt(), 7);
}
