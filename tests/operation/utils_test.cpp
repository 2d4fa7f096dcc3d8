/*
 * Checks the stateless text, name, scrambling and time helpers one by one. File names are mapped
 * character by character in a way that undoes itself, and the path function applies that mapping
 * only below the resource folder. Scrambling hands out a new buffer that the test must free, and
 * leaves the outputs alone when it refuses its input. The time tests change the process's zone and
 * clock, so they put them back before the next test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>

#include "Base/App/Util.h"
#include "System/Operation/TVXOp_Utils.h"

namespace {

// Pins TZ for one test and restores the suite's zone afterwards.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // Copied at once, because the pointer from getenv() may no longer be good after setenv()
        // changes the same variable.
        m_old = old ? old : "";
        setenv("TZ", zone, 1);
        // The C library keeps the zone it last read; tzset() makes it look at TZ again.
        tzset();
    }
    ~ZoneGuard()
    {
        setenv("TZ", m_old.c_str(), 1);
        tzset();
    }

private:
    std::string m_old;
};

// 63 characters: the letters in both cases, the digits and the dot. "/" and "_" are left out
// because the mapping keeps them.
const std::string kNameAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.";

TEST(FileNameSubstitution, KeepsLengthSlashesAndUnderscores)
{
    const std::string name = "data/sub_dir/data_item.json";
    std::string encoded = TVXOp_Utils::encFileName(name);
    ASSERT_EQ(encoded.size(), name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Slashes must stay, or the stored file would land in another folder than its plain name
        // says. The length stays the same as well, since each byte is mapped on its own.
        if (name[i] == '/' || name[i] == '_') {
            EXPECT_EQ(encoded[i], name[i]) << i;
        } else
            EXPECT_NE(encoded[i], name[i]) << "byte " << i << " of " << name << " kept";
    }
    EXPECT_EQ(TVXOp_Utils::encFileName(""), "");
}

TEST(FileNameSubstitution, NamesOfUpToTwoCharactersNeverHoldDotsOrSlashesAndNeverCollide)
{
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (char a : kNameAlphabet) {
        // Gives 63 single characters and 63 * 63 = 3969 pairs, 4032 names in all. That is small
        // enough to try every one.
        names.push_back(std::string(1, a));
        for (char b : kNameAlphabet) names.push_back(std::string{a, b});
    }
    for (const std::string& name : names) {
        std::string encoded = TVXOp_Utils::encFileName(name);
        ASSERT_EQ(encoded.size(), name.size());
        EXPECT_EQ(encoded.find('.'), std::string::npos) << name;
        EXPECT_EQ(encoded.find('/'), std::string::npos) << name;
        // insert() reports false when the name is already there, so two plain names that would
        // share one stored file are caught at the second.
        EXPECT_TRUE(seen.insert(encoded).second) << "collision at " << name;
        EXPECT_EQ(TVXOp_Utils::decFileName(encoded), name);
    }
    EXPECT_EQ(seen.size(), names.size());
}

TEST(FileNameSubstitution, IsAnInvolutionThatKeepsEachCharacterClass)
{
    // An int, because an unsigned char can never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        std::string mapped = TVXOp_Utils::encFileName(one);
        // Applying the mapping twice gives the byte back, so encoding and decoding can be the same
        // operation.
        EXPECT_EQ(TVXOp_Utils::encFileName(mapped), one) << c;
        unsigned char m = static_cast<unsigned char>(mapped[0]);
        if (c >= 'a' && c <= 'z') {
            EXPECT_TRUE(m >= 'a' && m <= 'z') << c;
        } else if (c >= 'A' && c <= 'Z') {
            EXPECT_TRUE(m >= 'A' && m <= 'Z') << c;
        } else if (c >= '0' && c <= '9') {
            EXPECT_TRUE(m >= '0' && m <= '9') << c;
        } else if (c == '.') {
            // Dot and tilde change places. This is why a stored name has no extension the system
            // would recognise.
            EXPECT_EQ(m, '~');
        } else if (c == '~') {
            EXPECT_EQ(m, '.');
        } else
            EXPECT_EQ(m, c);
    }
}

TEST(FileNameSubstitution, UpdateFilePathMapsOnlyBelowTheResourceDirectory)
{
    // Given without a closing slash; each case is asked both ways and must give the same answer.
    const std::string dir = "/w/Dremal/resources";
    struct Case {
        std::string path;
        std::string expected; // "" means: asked as it stands
    } cases[] = {
        {dir + "/data/item.json", dir + "/" + TVXOp_Utils::encFileName("data/item.json")},
        {dir + "/a.png", dir + "/" + TVXOp_Utils::encFileName("a.png")},
        {"/w/Dremal/resourcesX/a.png", ""},
        {"/other/data/item.json", ""},
        {dir, ""},
        {dir + "/", ""},
        {dir + "/data/a~b.json", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TVXOp_Utils::updateFilePath(dir, c.path), c.expected) << c.path;
        EXPECT_EQ(TVXOp_Utils::updateFilePath(dir + "/", c.path), c.expected) << c.path;
    }
    // With no resource folder set, nothing is mapped. An empty prefix would otherwise match every
    // path.
    EXPECT_EQ(TVXOp_Utils::updateFilePath("", "/x/y"), "");
}

TEST(XorScrambling, TwiceGivesTheInputAndEmptyInputIsRefused)
{
    // 5 letters, the zero and 16 more characters make 22. The length is given because the literal
    // alone would end at the zero.
    const std::string input("plain\0text with a zero", 22);
    const std::string key = "7391";
    unsigned char* once = nullptr;
    int onceLength = 0;
    ASSERT_TRUE(TVXOp_Utils::xorEncDec(reinterpret_cast<const unsigned char*>(input.data()),
                                       static_cast<int>(input.size()), key, once, onceLength));
    std::unique_ptr<unsigned char[]> heldOnce(once);
    ASSERT_EQ(onceLength, 22);
    // One zero byte follows the 22 that are counted, so the result can be read as text.
    EXPECT_EQ(once[22], 0);
    EXPECT_EQ(once[0], static_cast<unsigned char>('p' ^ '7'));
    // The key has 4 bytes, so byte 5 uses key byte 5 % 4 = 1, the "3". A zero in the input is
    // scrambled like any other byte and does not end the loop.
    EXPECT_EQ(once[5], static_cast<unsigned char>('\0' ^ '3')); // byte 5 uses key byte 1

    unsigned char* twice = nullptr;
    int twiceLength = 0;
    ASSERT_TRUE(TVXOp_Utils::xorEncDec(once, onceLength, key, twice, twiceLength));
    std::unique_ptr<unsigned char[]> heldTwice(twice);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(twice), twiceLength), input);

    // Start values the function would not produce itself. Finding them unchanged shows that a
    // refusal for zero length, a null input or an empty key touches neither output.
    unsigned char* untouched = nullptr;
    int untouchedLength = -1;
    EXPECT_FALSE(TVXOp_Utils::xorEncDec(once, 0, key, untouched, untouchedLength));
    EXPECT_FALSE(TVXOp_Utils::xorEncDec(nullptr, 4, key, untouched, untouchedLength));
    EXPECT_FALSE(TVXOp_Utils::xorEncDec(once, 4, "", untouched, untouchedLength));
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(untouchedLength, -1);
}

TEST(TimeTexts, GetTimeSecReadsLocalTimeAndGivesZeroOffTheFormat)
{
    struct Zone {
        // The same wall-clock time in two zones. Shanghai is 8 hours ahead, so its moment comes
        // 28800 seconds earlier: 1425198600 - 28800 = 1425169800.
        const char* tz;
        int firstOfMarch; // 2015-03-01 08:30:00 local
    } zones[] = {
        {"UTC", 1425198600},
        {"Asia/Shanghai", 1425169800},
    };
    for (const Zone& z : zones) {
        // Lives for one round of the loop, so each zone is undone before the next is set.
        ZoneGuard zone(z.tz);
        EXPECT_EQ(TVXOp_Utils::getTimeSec("2015-3-1/8:30:0"), z.firstOfMarch) << z.tz;
        EXPECT_EQ(TVXOp_Utils::getTimeSec("2015-03-01/08:30:00"), z.firstOfMarch) << z.tz;
    }
    // Each text misses the format in one way: empty, a space for the slash, no seconds, words, a
    // character too many, and separators without numbers. All give 0, so a partly read date is
    // never returned.
    const char* offFormat[] = {"",          "2015-03-01 08:30:00",  "2015-03-01/08:30",
                               "yesterday", "2015-03-01/08:30:00x", "/::"};
    for (const char* text : offFormat) EXPECT_EQ(TVXOp_Utils::getTimeSec(text), 0) << text;
}

TEST(TimeTexts, SystemTimeFollowsTheDeviceClockWithoutTheServerOffset)
{
    Util::setDeviceClock([]() -> std::time_t { return 1425169800; });
    // An offset that must not show: had it been added, the result would be 1425170300.
    Util::setTimeOffset(500);
    EXPECT_EQ(TVXOp_Utils::systemTimeInSec(), 1425169800);
    Util::setTimeOffset(0);
    Util::setDeviceClock(nullptr);
}

TEST(TextHelpers, IsEqualComparesLengthFirstAndLettersWithOrWithoutCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive;
        bool equal;
    } cases[] = {
        {"GetAnnounce", "getannounce", false, true},
        {"GetAnnounce", "getannounce", true, false},
        {"ok", "OK", false, true},
        {"ok", "ok ", false, false},
        {"", "", true, true},
        {"[x]", "{X}", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVXOp_Utils::isEqual(c.a, c.b, c.caseSensitive), c.equal) << c.a << "|" << c.b;
}

TEST(TextHelpers, FragmentsAndReplace)
{
    EXPECT_EQ(TVXOp_Utils::keyStr("uid"), "\"uid\"");
    EXPECT_EQ(TVXOp_Utils::keyValue_Str("uid", "1001"), "\"uid\":\"1001\"");
    // Numbers go in without quotes and keep their sign.
    EXPECT_EQ(TVXOp_Utils::keyValue_Int("gender", -1), "\"gender\":-1");
    std::string text = "a<br>b<br>c";
    EXPECT_EQ(TVXOp_Utils::replaceString(text, "<br>", "\n"), "a\nb\nc");
    // replaceString() changes the string it is given and returns the result as well, so a caller
    // who needs the old text has to copy it first.
    EXPECT_EQ(text, "a\nb\nc");
}

} // namespace
