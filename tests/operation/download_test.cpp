/*
 * Downloads run against a real HTTP server on loopback, and the tests then compare the files on
 * disk, the GET requests the server logged and the codes the callback received. The fixture gives
 * a test its own scratch folder, which is also the engine's writable path, and a newly started
 * server. A test registers bytes under a path with addFile, may then bend the answer with
 * setFileAnswer, and downloads after that. Notice images take another way in: parsing the notice
 * starts the download.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchDir.h"
#include "OpsServer.h"
#include "System/Operation/TVXOp_DownloadApi.h"
#include "System/Operation/TVXOp_JsonObject.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "engine/platform/FileUtils.h"

namespace {

// The callback is a free function without access to the fixture, so its codes land in this global.
// SetUp empties it, otherwise a test would also see the codes of the one before.
std::vector<int> g_codes;
void recordCode(int code, const std::string&, int, int)
{
    g_codes.push_back(code);
}

// The i / 251 term breaks the 256-byte period that i * 7 alone would have: byte 0 is 0, but byte
// 256 is (1792 + 1) & 0xff = 1. A piece joined at the wrong offset therefore shows up in a plain
// comparison of the contents.
std::string pattern(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testsupport::makeScratchDir();
        engine::FileUtils::getInstance()->setWritablePath(dir);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        ASSERT_TRUE(server.start());
        g_codes.clear();
    }
    void TearDown() override
    {
        server.stop();
        testsupport::removeTree(dir);
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    // Keeps the GETs in the order the server lists them. Tests compare the size with 1 to show
    // that a download took a single request.
    std::vector<peers::OpsRequest> gets() const
    {
        std::vector<peers::OpsRequest> out;
        for (const auto& r : server.requests())
            if (r.method == "GET") out.push_back(r);
        return out;
    }

    peers::OpsServer server;
    std::string dir;
};

// With 1000 of 1500 bytes on disk, the request must start at offset 1000 and the 500 bytes that
// arrive must go behind the old ones. Had the server's whole file been appended instead, the
// result would be 2500 bytes long.
TEST_F(DownloadTest, ResumeAsksForTheRestAndAppends)
{
    const std::string whole = pattern(1500);
    server.addFile("/files/icon.png", whole);
    testsupport::writeFile(dir + "icon.png", whole.substr(0, 1000));

    ASSERT_TRUE(TVXOp_DownloadApi::downloadFile(url("/files/icon.png"), dir + "icon.png", recordCode, true));
    EXPECT_EQ(testsupport::readFile(dir + "icon.png"), whole);
    ASSERT_EQ(gets().size(), 1u);
    // Copied, because gets() returns a temporary vector and a reference to its element would
    // dangle after this statement.
    const peers::OpsRequest get = gets()[0];
    EXPECT_EQ(get.header("Range"), "bytes=1000-");
    EXPECT_EQ(get.header("Accept"), "*/*");
    EXPECT_EQ(get.header("Connection"), "keep-alive");
    EXPECT_EQ(get.header("Charset"), "UTF-8");
    EXPECT_EQ(get.header("Content-Type"), "application/octet-stream");
    // Comparing the whole vector also checks the number of calls: one callback, with code 2, for a
    // finished transfer.
    EXPECT_EQ(g_codes, std::vector<int>{2});
}

TEST_F(DownloadTest, WithoutResumeTheFileIsEmptiedAndNoRangeIsSent)
{
    const std::string whole = pattern(700);
    server.addFile("/files/a.png", whole);
    // The old file is longer than the new one on purpose. Appending would give 2700 bytes and
    // overwriting in place would leave 1300 'x' at the end, so equality with the 700 bytes proves
    // a real replacement.
    testsupport::writeFile(dir + "a.png", std::string(2000, 'x'));
    ASSERT_TRUE(TVXOp_DownloadApi::downloadFile(url("/files/a.png"), dir + "a.png", nullptr, false));
    EXPECT_EQ(testsupport::readFile(dir + "a.png"), whole);
    ASSERT_EQ(gets().size(), 1u);
    EXPECT_EQ(gets()[0].header("Range"), "");

    // A relative name lands below the writable path; slow chunks arrive whole.
    server.setFileAnswer("/files/a.png", peers::OpsFileAnswer{0, peers::OpsFault::None, 64, 1});
    ASSERT_TRUE(TVXOp_DownloadApi::downloadFile(url("/files/a.png"), "relative.png", nullptr, false));
    EXPECT_EQ(testsupport::readFile(dir + "relative.png"), whole);
}

// A failed download returns false, reports code 0 once and removes what was under the target name,
// even a file that was there before the call. This holds with resume as well, so a caller can't
// count on keeping the partial file it wanted to continue.
TEST_F(DownloadTest, FailuresGiveFalseAndLeaveNoFile)
{
    server.addFile("/files/b.png", pattern(4000));
    server.addFile("/files/err.png", pattern(10));
    server.setFileAnswer("/files/err.png", peers::OpsFileAnswer{500});
    server.addFile("/files/cut.png", pattern(4000));
    server.setFileAnswer("/files/cut.png", peers::OpsFileAnswer{0, peers::OpsFault::CutBody});
    struct Case {
        const char* path;
        bool resume;
    } cases[] = {
        {"/files/missing.png", false}, {"/files/err.png", false}, {"/files/cut.png", false},
        {"/files/missing.png", true},  {"/files/cut.png", true},
    };
    for (const Case& c : cases) {
        const std::string local = dir + "target.png";
        // Written anew for each case, since the case before has removed it. In the resumed cases
        // these 4 bytes are the part already present.
        testsupport::writeFile(local, "1234");
        g_codes.clear();
        EXPECT_FALSE(TVXOp_DownloadApi::downloadFile(url(c.path), local, recordCode, c.resume)) << c.path;
        EXPECT_FALSE(exists(local)) << c.path << (c.resume ? " resumed" : "");
        EXPECT_FALSE(exists(local + ".part")) << c.path << (c.resume ? " resumed" : "");
        EXPECT_EQ(g_codes, std::vector<int>{0}) << c.path;
    }
    // Nothing listens on a closed port.
    uint16_t port = server.port();
    // The port number is read before the stop, so the URL names a port that was in use a moment
    // ago and now refuses connections. TearDown stops the server a second time.
    server.stop();
    EXPECT_FALSE(TVXOp_DownloadApi::downloadFile("http://127.0.0.1:" + std::to_string(port) + "/files/b.png",
                                                 dir + "closed.png", nullptr, false));
    EXPECT_FALSE(exists(dir + "closed.png"));
}

// The body goes to "<file>.part" and takes the file's name only when whole:
// while it arrives nothing is under the name, and a leftover ".part" of an
// earlier, killed transfer is neither taken for the file nor kept.
TEST_F(DownloadTest, AFileTakesItsNameOnlyWhenWhole)
{
    const std::string whole = pattern(1200);
    server.addFile("/files/slow.png", whole);
    server.setFileAnswer("/files/slow.png", peers::OpsFileAnswer{0, peers::OpsFault::None, 100, 5});
    const std::string local = dir + "slow.png";
    testsupport::writeFile(local + ".part", "half of an earlier transfer");
    // The watcher may see the file between its rename and the call's return,
    // so what it checks is that anything under the name is already whole.
    std::atomic<bool> done{false}, sawCut{false}, sawPart{false};
    // Runs beside the blocking download and only sets flags; the expectations follow on the test's
    // thread once both are done.
    std::thread watcher([&] {
        while (!done) {
            if (exists(local) && testsupport::readFile(local) != whole) sawCut = true;
            if (exists(local + ".part")) sawPart = true;
            usleep(500);
        }
    });
    const bool ok = TVXOp_DownloadApi::downloadFile(url("/files/slow.png"), local, nullptr, false);
    done = true;
    // The join has to come before ASSERT_TRUE, which returns from the test on failure. Destroying
    // a thread that is still joinable would end the whole process.
    watcher.join();
    ASSERT_TRUE(ok);
    EXPECT_FALSE(sawCut);
    EXPECT_TRUE(sawPart);
    EXPECT_EQ(testsupport::readFile(local), whole);
    EXPECT_FALSE(exists(local + ".part"));

    // An image notice whose cache file was cut short is fetched again.
    const std::string imageUrl = url("/notice/cut.png");
    server.addFile("/notice/cut.png", pattern(300));
    const std::string cache = TVXOp_NoticeEntry::getFileName(imageUrl);
    // Only the ".part" name exists, so the image must count as not cached. The call then has to
    // produce all 300 bytes under the real name and clear the 100-byte leftover away.
    testsupport::writeFile(cache + ".part", pattern(100));
    TVXOp_NoticeEntry::getImageByURL(imageUrl);
    EXPECT_EQ(testsupport::readFile(cache), pattern(300));
    EXPECT_FALSE(exists(cache + ".part"));
}

// Only http and https: a server's URL never copies a local file.
TEST_F(DownloadTest, OtherProtocolsAreRefused)
{
    const std::string secret = dir + "secret.txt";
    testsupport::writeFile(secret, "not for the cache");
    for (const std::string& other :
         std::vector<std::string>{"file://" + secret, "ftp://127.0.0.1:1/x", "gopher://127.0.0.1:1/x"}) {
        EXPECT_FALSE(TVXOp_DownloadApi::downloadFile(other, dir + "copy.png", nullptr, false)) << other;
        EXPECT_FALSE(exists(dir + "copy.png")) << other;
        EXPECT_FALSE(exists(dir + "copy.png.part")) << other;
    }
}

// The server knows the file by its plain name, while the request line carries the escaped one. An
// unescaped '#' would start the URL's fragment, which is not sent, and the server would be asked
// for "/img/a b".
TEST_F(DownloadTest, BlanksAndHashesAreEscaped)
{
    server.addFile("/img/a b#c.png", "image bytes");
    ASSERT_TRUE(TVXOp_DownloadApi::downloadFile(url("/img/a b#c.png"), dir + "abc.png", nullptr, false));
    EXPECT_EQ(testsupport::readFile(dir + "abc.png"), "image bytes");
    ASSERT_EQ(gets().size(), 1u);
    EXPECT_EQ(gets()[0].target, "/img/a%20b%23c.png");
    EXPECT_EQ(TVXOp_DownloadApi::escapeUrl("http://h/x y#1 #"), "http://h/x%20y%231%20%23");
}

TEST_F(DownloadTest, ImageNoticesFetchTheirCacheFileOnce)
{
    const std::string imageUrl = url("/notice/welcome.png");
    // The file must be registered before the entry is parsed, because ParseJsonObject fetches the
    // image during the call.
    server.addFile("/notice/welcome.png", pattern(300));
    TVXOp_JsonObject object("{\"announceid\":1,\"type\":\"image\",\"message\":\"" + imageUrl + "\"}");
    TVXOp_NoticeEntry entry;
    ASSERT_TRUE(entry.ParseJsonObject(&object));
    std::string file = TVXOp_NoticeEntry::getFileName(imageUrl);
    // The cache file lies directly in the writable folder: after the folder and a slash comes one
    // flat name that keeps the ".png" ending.
    EXPECT_EQ(file.rfind(dir + "/", 0), 0u);
    EXPECT_EQ(file.substr(dir.size() + 1).find('/'), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 4), ".png");
    EXPECT_EQ(testsupport::readFile(file), pattern(300));
    // A second entry with the same URL finds the cache file, so the count of GETs stays at 1.
    TVXOp_NoticeEntry again;
    again.ParseJsonObject(&object);
    EXPECT_EQ(gets().size(), 1u);
}

} // namespace
