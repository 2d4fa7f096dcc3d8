// Kills at random moments: a writer process (kill_writer) writes update
// packs, downloads or one of the two settings stores in a loop and is killed
// with SIGKILL at a random moment after its first whole round; then a fresh
// start over the same folder (kill_writer check) must find every file whole
// and of one version. Rounds per writer: VIRETH_KILL_ROUNDS (default 6, a
// few seconds in all); VIRETH_KILL_SEED repeats a run's moments.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "OpsServer.h"
#include "kill_content.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1; // its stdout and stderr
};

Child spawn(const std::vector<std::string>& args)
{
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    child.out = pipe[0];
    return child;
}

// Reads until `until` appears or the output ends (the child exited); a dead
// child's output ends, so the bound is only for one that hangs.
std::string readUntil(int fd, const std::string& until)
{
    std::string text;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (text.find(until) == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

int waitFor(const Child& child)
{
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.out);
    return status;
}

int envNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

struct Writer {
    const char* kind;
    int windowUs; // the kill lands this long after the first round at most
};

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.kind;
}

class KillTest : public ::testing::TestWithParam<Writer> {};

TEST_P(KillTest, AFreshStartFindsEveryFileWhole)
{
    const Writer writer = GetParam();
    const int rounds = envNumber("VIRETH_KILL_ROUNDS", 6);
    const unsigned seed = static_cast<unsigned>(envNumber("VIRETH_KILL_SEED", static_cast<int>(::getpid())));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, writer.windowUs);

    const std::string dir = testsupport::makeScratchDir();
    peers::OpsServer server;
    std::string base;
    if (std::string(writer.kind) == "download") {
        ASSERT_TRUE(server.start());
        const peers::OpsFileAnswer slow{0, peers::OpsFault::None, 8192, 1};
        for (const char* path : {killtest::kDirectPath, killtest::kImagePath}) {
            server.addFile(path, killtest::downloadBytes());
            server.setFileAnswer(path, slow);
        }
        base = server.baseUrl();
    }

    int whole = 0;
    std::vector<std::string> failures;
    std::map<std::string, int> found; // what the fresh starts reported, without the numbers
    for (int round = 0; round < rounds; ++round) {
        Child child = spawn({VIRETH_KILL_WRITER, "write", writer.kind, dir, base});
        ASSERT_GT(child.pid, 0);
        const std::string said = readUntil(child.out, "ready\n");
        if (said.find("ready\n") == std::string::npos) {
            ::kill(child.pid, SIGKILL);
            waitFor(child);
            FAIL() << writer.kind << ": the writer never finished a round: " << said;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child.pid, SIGKILL);
        const int status = waitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << writer.kind << ": the writer ended itself";

        Child check = spawn({VIRETH_KILL_WRITER, "check", writer.kind, dir, base});
        ASSERT_GT(check.pid, 0);
        const std::string report = readUntil(check.out, "\n\n"); // the whole output
        const int checked = waitFor(check);
        if (WIFEXITED(checked) && WEXITSTATUS(checked) == 0) {
            ++whole;
            std::string line = report.substr(0, report.find('\n'));
            line = line.substr(0, line.find(" ("));
            ++found[line];
        } else {
            failures.push_back("round " + std::to_string(round) + ": " + report);
        }
    }
    server.stop();
    std::string seen;
    for (const auto& entry : found)
        seen += (seen.empty() ? "" : "; ") + entry.first + ": " + std::to_string(entry.second);
    std::printf("kill test, %s: %d of %d rounds whole (seed %u; %s)\n", writer.kind, whole, rounds, seed, seen.c_str());
    EXPECT_EQ(whole, rounds) << writer.kind << ", seed " << seed
                             << ", first failure: " << (failures.empty() ? "" : failures[0]);
    testsupport::removeTree(dir);
}

INSTANTIATE_TEST_SUITE_P(Writers, KillTest,
                         ::testing::Values(Writer{"pack", 30000}, Writer{"download", 40000}, Writer{"settings", 10000},
                                           Writer{"engine", 10000}),
                         [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.kind); });

} // namespace
