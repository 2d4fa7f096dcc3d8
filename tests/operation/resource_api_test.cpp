// Update packs: the reader's checks, applying a pack whole or not at all,
// the version files, and the update step over loopback with its download
// thread, progress dialog and trusted host.
#include "OpsSdkFixture.h"

#include <sys/stat.h>

#include "OpsPack.h"
#include "System/Operation/TVXOp_Pack.h"
#include "System/Operation/TVXOp_ResourceApi.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/platform/FileUtils.h"

namespace {

using peers::BrokenPack;
using peers::OpsAnswer;

TVXOp_ResourceApi* res()
{
    return TVXOp_ResourceApi::getInstance();
}

// Answers for folders as well as files, since only the success of stat() counts. The staging
// folder is checked this way.
bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Every name below a folder, relative to it, sorted.
std::vector<std::string> listTree(const std::string& dir)
{
    // A missing folder and one without files both give an empty list: when cd fails, the && keeps
    // find from running in the wrong place. Folders themselves are not listed, so an empty
    // leftover folder has to be checked with exists().
    std::vector<std::string> out;
    std::string cmd = "cd '" + dir + "' 2>/dev/null && find . -type f | sort";
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p)) {
            std::string s(line);
            while (!s.empty() && s.back() == '\n') s.pop_back();
            // find prints "./a/b", so the first two characters go and "a/b" is left.
            out.push_back(s.substr(2));
        }
        ::pclose(p);
    }
    return out;
}

// Drives the updater two ways: apply() hands pack bytes straight to the parser, while runStep()
// goes through the GetResource request, the download and the frame loop. Both end in the same
// folder below the test's scratch directory.
class ResourceApiTest : public OpsSdkTest {
protected:
    void SetUp() override
    {
        OpsSdkTest::SetUp();
        // Has to follow the base set-up, which prepares the scratch directory. The updater is
        // reached through getInstance(), so without a new init() it could carry the versions and
        // file list of an earlier test.
        res()->init();
    }
    std::string root() const { return dir + "Dremal"; }
    std::string resources() const { return dir + "Dremal/resources"; }
    // Applies a pack without server or dialog. The last argument is the version file that
    // parseData() writes when it accepts the pack, so these packs count as resource updates, not
    // game data.
    bool apply(const std::string& pack)
    {
        return res()->parseData(reinterpret_cast<const unsigned char*>(pack.data()),
                                static_cast<long long>(pack.size()), root() + "/resource.json");
    }
    // Runs the step of that type and waits (frames) for its next.
    bool runStep(int type)
    {
        // Set by the step's callback, which the tests expect after a failed download too. False on
        // return therefore means the step never went on, not that the update failed.
        bool done = false;
        if (type == TVXOp_ResourceApi::kTypeResource) {
            res()->updateResourceData([&] { done = true; });
        } else {
            res()->updateGameData([&] { done = true; });
        }
        // The download runs beside the frames, and its result arrives while frames are drained.
        // Each round gives one frame and then 2 ms to the download, so a step that hangs ends
        // after 600 rounds, about 1.2 s of sleeping, instead of blocking the suite.
        for (int i = 0; i < 600 && !done; ++i) {
            drain(1);
            if (!done) usleep(2000);
        }
        return done;
    }
    // Puts the pack on the loopback server and makes GetResource answer with its address. It must
    // be called before the step it is meant for; a test with two steps gives each pack its own
    // path so the two downloads cannot be confused.
    void serveUpdate(const std::string& pack, const std::string& path = "/packs/u.pack")
    {
        server->addFile(path, pack);
        server->script("GetResource", OpsAnswer::ok("GetResource", "{\"url\":\"" + server->baseUrl() + path + "\"}"));
    }
};

} // namespace

TEST(OpsPackTest, IndexLengthAndNames)
{
    // The length is read from four bytes whose weights are pinned here: {0, 0, 1, 44} gives 1 *
    // 256 + 44 = 300, a 1 in the second byte alone gives 1, and a 1 in the first byte alone gives
    // 4096.
    const unsigned char a[4] = {0, 0, 1, 44}, b[4] = {0, 1, 0, 0}, c[4] = {1, 0, 0, 0};
    EXPECT_EQ(TVXOp_Pack::indexLength(a), 300);
    EXPECT_EQ(TVXOp_Pack::indexLength(b), 1);
    EXPECT_EQ(TVXOp_Pack::indexLength(c), 4096);
    for (const char* good : {"data/x.json", "a/b/c.png", "f"}) EXPECT_TRUE(TVXOp_Pack::isSafeName(good)) << good;
    // A name must be relative, with no empty, "." or ".." part and no backslash. "~" is refused
    // because the stored name swaps "~" and ".": a part "~~" would pass a check for ".." and then
    // be stored as "..".
    for (const char* bad : {"", "/etc/x", "../x", "a/../x", "a/./x", ".", "a//b", "a/", "a\\b", "a~b"})
        EXPECT_FALSE(TVXOp_Pack::isSafeName(bad)) << bad;
    // The explicit length keeps the zero byte in the string. Built from the literal alone it would
    // end at "a", which is an acceptable name, and the check would test nothing.
    EXPECT_FALSE(TVXOp_Pack::isSafeName(std::string("a\0b", 3)));
}

// Any fault refuses the whole pack: no file, no version file.
TEST_F(ResourceApiTest, BrokenPacksWriteNothing)
{
    // All kinds run in one scratch directory without clearing it. That works because each refusal
    // must leave nothing behind; the printed number tells which kind left something.
    for (BrokenPack kind :
         {BrokenPack::BadMagic, BrokenPack::Short, BrokenPack::LengthPastEnd, BrokenPack::BadIndexGzip,
          BrokenPack::BadBlobGzip, BrokenPack::EmptyBlob, BrokenPack::IndexNotObject, BrokenPack::BadFileList,
          BrokenPack::OutOfRange, BrokenPack::NegativeRange, BrokenPack::ParentName, BrokenPack::AbsoluteName,
          BrokenPack::TildeName}) {
        EXPECT_FALSE(apply(peers::buildBrokenPack(kind))) << static_cast<int>(kind);
        EXPECT_TRUE(listTree(resources()).empty()) << static_cast<int>(kind);
        EXPECT_FALSE(exists(root() + "/resource.json")) << static_cast<int>(kind);
        // The list of updated files must stay empty too, or callers would be told of files that
        // are not there.
        EXPECT_TRUE(res()->getUpdatedFileList().empty());
    }
    // listTree() looks only below the resource folder, so files written by a name that climbs out
    // or starts at the root would go unseen there. These two places are looked at directly.
    EXPECT_FALSE(exists(dir + "outside.txt"));
    EXPECT_FALSE(exists("/tmp/outside.txt"));
}

TEST_F(ResourceApiTest, AValidPackIsFoundUnderPlainNamesAndWritesTheVersionLast)
{
    peers::PackPlan plan;
    plan.aver = 1;
    plan.rver = 7;
    // The last file lies five folders deep and none of them exists yet, so applying has to create
    // the whole chain.
    plan.files = {{"data/data_item.json", "[1]"}, {"newData/x.json", "{}"}, {"a/b/c/d/e/deep.txt", "deep"}};
    ASSERT_TRUE(apply(peers::buildPack(plan)));
    // The list keeps the plain names in the order of the pack, not the stored names and not
    // sorted.
    EXPECT_EQ(res()->getUpdatedFileList(),
              (std::vector<std::string>{"data/data_item.json", "newData/x.json", "a/b/c/d/e/deep.txt"}));
    // Stored under substituted names, no temporary left behind.
    std::vector<std::string> stored;
    for (const auto& f : plan.files) stored.push_back(TVXOp_Utils::encFileName(f.name));
    // listTree() returns sorted names, while the pack has its own order. The comparison covers the
    // whole tree, so one extra file, such as a temporary, fails it.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(listTree(resources()), stored);
    // The version file is the pack's index text itself, which is why the versions can be read back
    // from it below.
    EXPECT_EQ(TVXOp_Utils::getFileContent(root() + "/resource.json"), peers::packIndexJson(plan));

    // The game's lookup finds them by their plain names.
    TVXOp_Utils::installFileLookup(resources());
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    // Drops results remembered from lookups made before the hook was there; one of those could
    // answer in its place.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile(resources() + "/data/data_item.json"), "[1]");
    // The FileUtils instance is shared by the whole process, so the hook has to go before other
    // tests look up files.
    fu->setLookupHook(nullptr);

    // The versions are read back at the next start.
    res()->getResourceVer(TVXOp_ResourceApi::kTypeResource, root() + "/resource.json");
    EXPECT_EQ(res()->getAppVersion(TVXOp_ResourceApi::kTypeResource), 1);
    EXPECT_EQ(res()->getVersion(TVXOp_ResourceApi::kTypeResource), 7);
}

TEST_F(ResourceApiTest, AnOutdatedVersionFileThrowsEveryUpdateAway)
{
    // The running app reports version 12. An update whose "aver" is lower belongs to an older app:
    // 11 in resource.json is outdated, 12 in gamedata.json is not.
    javaside::setAnswer("com/tvx/vireth2/DevInfo", "getAppVerCode", javaside::Value::ofInt(12));
    testsupport::writeFile(root() + "/resource.json", R"({"aver":11,"rver":5})");
    // Matches the app version, so on its own this file would not be outdated. It still has to go,
    // since the stale resource.json throws away both kinds of update.
    testsupport::writeFile(root() + "/gamedata.json", R"({"aver":12,"rver":5})");
    testsupport::writeFile(resources() + "/qngn/k~wfba", "old");
    // The order matters: the resource step meets the outdated file first, and the game data step
    // then has to behave as if no update had ever been installed.
    ASSERT_TRUE(runStep(TVXOp_ResourceApi::kTypeResource));
    ASSERT_TRUE(runStep(TVXOp_ResourceApi::kTypeGameData));
    EXPECT_FALSE(exists(root() + "/resource.json"));
    EXPECT_FALSE(exists(root() + "/gamedata.json"));
    EXPECT_TRUE(listTree(resources()).empty());
    const auto sent = posts("GetResource");
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(r.param("aver"), "12");
        // Without a version file the request asks from resource version 1. Sending the old 5 would
        // tell the server that files now deleted are still installed.
        EXPECT_EQ(r.param("rver"), "1");
    }
    // The resource step runs first and sends type 2; game data sends type 1.
    EXPECT_EQ(sent[0].param("type"), "2");
    EXPECT_EQ(sent[1].param("type"), "1");
}

TEST_F(ResourceApiTest, BothStepsDownloadOnTheirThreadAndListResourcesFirst)
{
    peers::PackPlan resources1;
    resources1.files = {{"ui/a.png", std::string(5000, 'a')}};
    peers::PackPlan data1;
    data1.files = {{"data/data_item.json", "[2]"}};
    serveUpdate(peers::buildPack(resources1), "/packs/r.pack");
    std::vector<int> shown;
    ASSERT_TRUE(runStep(TVXOp_ResourceApi::kTypeResource));
    // Scripted only after the first step is over, because both steps send the same GetResource
    // action and the answer must name the pack of the step that asks.
    serveUpdate(peers::buildPack(data1), "/packs/d.pack");
    ASSERT_TRUE(runStep(TVXOp_ResourceApi::kTypeGameData));
    // The second step adds to the list of the first. If it started a new list, "ui/a.png" would be
    // lost to whoever reads the list after both steps.
    EXPECT_EQ(res()->getUpdatedFileList(), (std::vector<std::string>{"ui/a.png", "data/data_item.json"}));
    EXPECT_TRUE(exists(root() + "/resource.json"));
    EXPECT_TRUE(exists(root() + "/gamedata.json"));
    EXPECT_TRUE(dialogs<TVXOp_LoadingDialog>().empty()) << "each step closes its dialog";
    // The global pointer must be cleared along with the dialog, since code that reads it takes a
    // non-null value for an open dialog.
    EXPECT_EQ(gpLoadingDialog, nullptr);
}

TEST_F(ResourceApiTest, FailedOrRefusedDownloadsGoOnWithoutWriting)
{
    // Each case spoils the update in its own way, but all share one outcome: the step calls its
    // callback, writes no file or version, and closes its dialog. A player is never held up by a
    // failed update.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"not found",
         [&] {
             // The address is on the right host, but no file was added under that path.
             server->script("GetResource",
                            OpsAnswer::ok("GetResource", "{\"url\":\"" + server->baseUrl() + "/none\"}"));
         }},
        {"status 500",
         [&] {
             // The body is a well-formed pack, so only the status can make the updater refuse it.
             serveUpdate(peers::buildPack(peers::PackPlan{}), "/packs/e.pack");
             peers::OpsFileAnswer answer;
             answer.status = 500;
             server->setFileAnswer("/packs/e.pack", answer);
         }},
        {"other host",
         [&] { server->script("GetResource", OpsAnswer::ok("GetResource", R"({"url":"http://example.invalid/p"})")); }},
        {"switched off", [&] { ConfigData::dbg_disable_res_update = true; }},
    };
    for (const Case& c : cases) {
        server->clearRequests();
        c.arrange();
        ASSERT_TRUE(runStep(TVXOp_ResourceApi::kTypeResource)) << c.what;
        EXPECT_TRUE(listTree(resources()).empty()) << c.what;
        EXPECT_FALSE(exists(root() + "/resource.json")) << c.what;
        EXPECT_TRUE(dialogs<TVXOp_LoadingDialog>().empty()) << c.what;
        // A global flag, so it is put back after each round. Left on, it would switch off updates
        // in every later test.
        ConfigData::dbg_disable_res_update = false;
    }
}

TEST_F(ResourceApiTest, ProgressFollowsTheDownloadUpToNinety)
{
    peers::PackPlan plan;
    // Bytes that do not compress, so the pack is about as long as the file.
    std::string big(200000, '\0');
    // A xorshift generator with a fixed start gives the same bytes on each run, so a failure can
    // be repeated. The start must not be zero: shifts and xors of zero stay zero, and the file
    // would compress to almost nothing.
    uint32_t x = 2463534242u;
    for (char& c : big) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    plan.files = {{"ui/big.bin", big}};
    serveUpdate(peers::buildPack(plan));
    peers::OpsFileAnswer slow;
    // At 16384 bytes a chunk, about 200000 bytes take some 13 chunks, which leaves the dialog
    // several values to show between start and end.
    slow.chunkSize = 16384;
    server->setFileAnswer("/packs/u.pack", slow);

    std::vector<int> targets;
    bool done = false;
    // Started directly rather than through runStep(), because the dialog's target has to be read
    // before each frame.
    res()->updateResourceData([&] { done = true; });
    for (int i = 0; i < 2000 && !done; ++i) {
        // Only changes are stored, so the list never holds the same value twice in a row and the
        // check for rising values below can fail only on a step back. The pointer is tested first,
        // as it is null whenever no dialog is open.
        if (gpLoadingDialog && (targets.empty() || targets.back() != gpLoadingDialog->getTarget()))
            targets.push_back(gpLoadingDialog->getTarget());
        drain(1);
        usleep(1000);
    }
    ASSERT_TRUE(done);
    // 0 at the start, then the download's share, rising, never past 90.
    ASSERT_GE(targets.size(), 3u);
    EXPECT_EQ(targets[0], 0);
    for (size_t i = 1; i < targets.size(); ++i) {
        EXPECT_GT(targets[i], targets[i - 1]) << i;
        // The download alone may fill the bar to 90; the rest is not its share.
        EXPECT_LE(targets[i], 90) << i;
    }
    // Compares all 200000 bytes, zeros included, so a chunk lost or joined in the wrong order
    // shows up here.
    EXPECT_EQ(testsupport::readFile(resources() + "/" + TVXOp_Utils::encFileName("ui/big.bin")), big);
}

// A pack naming one file twice is refused, with a log line, before anything
// is written: the installed files and the version stay those of the last pack.
TEST_F(ResourceApiTest, APackNamingAFileTwiceChangesNothing)
{
    peers::PackPlan first;
    first.rver = 4;
    first.files = {{"data/a.json", "[4]"}, {"data/b.json", "{4}"}};
    ASSERT_TRUE(apply(peers::buildPack(first)));
    // Taken from the root, not the resource folder, so it also covers the version file and would
    // show a leftover journal or staged file.
    const std::vector<std::string> before = listTree(root());

    peers::PackPlan twice;
    twice.rver = 5;
    // The third entry repeats the first with other content. Entries count from 0, so the log line
    // speaks of entry 2, the repetition, and not of the first use of the name.
    twice.files = {{"data/a.json", "[5]"}, {"data/b.json", "{5}"}, {"data/a.json", "[5 again]"}};
    std::vector<std::string> lines;
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(apply(peers::buildPack(twice)));
    // Put back before any ASSERT can leave the test: the sink writes into the local lines, which
    // must not be reached once the test has returned.
    engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("update pack refused: entry 2: \"data/a.json\" named twice"), std::string::npos)
        << lines[0];
    // Both packs use the same file names, so an equal listing does not yet prove that nothing was
    // replaced. The contents are compared next.
    EXPECT_EQ(listTree(root()), before);
    EXPECT_EQ(testsupport::readFile(resources() + "/" + TVXOp_Utils::encFileName("data/a.json")), "[4]");
    EXPECT_EQ(testsupport::readFile(resources() + "/" + TVXOp_Utils::encFileName("data/b.json")), "{4}");
    EXPECT_EQ(TVXOp_Utils::getFileContent(root() + "/resource.json"), peers::packIndexJson(first));
    EXPECT_EQ(res()->getUpdatedFileList(), (std::vector<std::string>{"data/a.json", "data/b.json"}));
}

// What a kill leaves at each moment of an apply, and the next start: before
// the journal's switch the old set stays (the staged files go); after it the
// moves are finished, whatever of them had happened. Older updaters' ".part"
// files go too.
TEST_F(ResourceApiTest, AnApplyCutShortIsFinishedOrThrownAwayAtTheNextStart)
{
    peers::PackPlan first;
    first.rver = 4;
    first.files = {{"data/a.json", "[4]"}, {"data/b.json", "{4}"}};
    // Copied from the first plan so that only the resource version and the file contents differ;
    // the version then tells which set won.
    peers::PackPlan second = first;
    second.rver = 5;
    second.files = {{"data/a.json", "[5]"}, {"data/b.json", "{5}"}};
    const std::string a = "resources/" + TVXOp_Utils::encFileName("data/a.json");
    const std::string b = "resources/" + TVXOp_Utils::encFileName("data/b.json");
    const std::string staging = root() + "/update.staging/";
    // A JSON list of pairs: the name in the staging folder, then the target relative to the root.
    // The version file is the last pair, so it is moved only after the files it vouches for.
    const std::string journal = R"([["0",")" + a + R"("],["1",")" + b + R"("],["2","resource.json"]])";
    auto stageSecond = [&] {
        testsupport::writeFile(staging + "0", "[5]");
        testsupport::writeFile(staging + "1", "{5}");
        testsupport::writeFile(staging + "2", peers::packIndexJson(second));
    };
    struct Case {
        const char* moment;
        std::function<void()> leave;
        // The set that must be installed after the restart, compared by address below.
        const peers::PackPlan* expected;
    } cases[] = {
        {"staging", [&] { stageSecond(); }, &first},
        {"journal written, not switched",
         [&] {
             stageSecond();
             // Under its ".part" name the journal does not count yet, even though its text is
             // complete. The rename to "update.journal" is the switch.
             testsupport::writeFile(root() + "/update.journal.part", journal);
         },
         &first},
        {"switched, nothing moved",
         [&] {
             stageSecond();
             testsupport::writeFile(root() + "/update.journal", journal);
         },
         &second},
        {"switched, two of three moved",
         [&] {
             // The journal still lists three moves, but only file "2" is left in the staging
             // folder. A staged file that is missing has to be taken as already moved, not as an
             // error that stops the rest.
             stageSecond();
             testsupport::writeFile(root() + "/update.journal", journal);
             ::rename((staging + "0").c_str(), (root() + "/" + a).c_str());
             ::rename((staging + "1").c_str(), (root() + "/" + b).c_str());
         },
         &second},
        {"all moved, journal not yet removed",
         [&] {
             // Here no move is left to do: the targets hold the new set and the staging folder is
             // empty. Replaying the journal must change no content and only clear up.
             testsupport::writeFile(root() + "/update.journal", journal);
             testsupport::writeFile(root() + "/" + a, "[5]");
             testsupport::writeFile(root() + "/" + b, "{5}");
             testsupport::writeFile(root() + "/resource.json", peers::packIndexJson(second));
             ::mkdir(staging.c_str(), 0777);
         },
         &second},
        {"an older updater's temporary files",
         [&] {
             testsupport::writeFile(root() + "/" + a + ".part", "[5]");
             testsupport::writeFile(root() + "/resource.json.part", "{}");
         },
         &first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // Each case starts from a fresh install of the first pack, so nothing left by the case
        // before can help or spoil it.
        testsupport::removeTree(root());
        ASSERT_TRUE(apply(peers::buildPack(first)));
        c.leave();
        res()->init(); // the next start
        // The exact listing proves that journal, staged files and ".part" files are all gone.
        // "resource.json" comes first because "." sorts before the "s" of "resources".
        EXPECT_EQ(listTree(root()), (std::vector<std::string>{"resource.json", a, b}));
        // An empty folder does not show in listTree(), so it is asked for separately.
        EXPECT_FALSE(exists(staging));
        const bool isSecond = c.expected == &second;
        EXPECT_EQ(testsupport::readFile(root() + "/" + a), isSecond ? "[5]" : "[4]");
        EXPECT_EQ(testsupport::readFile(root() + "/" + b), isSecond ? "{5}" : "{4}");
        // init() alone must have loaded the version, 4 or 5, after the recovery. Read before it,
        // the version would be that of the set just replaced.
        EXPECT_EQ(res()->getVersion(TVXOp_ResourceApi::kTypeResource), c.expected->rver);
    }
}
