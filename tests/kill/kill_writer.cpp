// The writers of the kill test, and the fresh start that checks what a kill
// left on disk. One program, run by kill_test.cpp:
//
//   kill_writer write KIND DIR [BASE_URL]   writes in a loop until killed; prints
//                                           "ready" once the first round is on disk
//   kill_writer check KIND DIR [BASE_URL]   a fresh start over DIR: exit 0 when what
//                                           is there is whole, else 1 with the reason
//
// KIND is one of:
//   pack      update packs of round n: every file holds the text of round n and
//             the version file names n; every third round a pack that names a
//             file twice (refused, so its bytes never appear)
//   download  the notice images, fetched again and again from BASE_URL, one
//             through downloadFile, one through getImageByURL after its cache
//             file is deleted
//   settings  the scrambled store (CCUserDefaultEx): "state" = "n:<text of n>",
//             then "n" = n, each set a rewrite of its file
//   engine    the engine's store (UserDefault): "state" and "n" of round n in
//             one flush

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Base/App/CCUserDefaultEx.h"
#include "OpsPack.h"
#include "System/Operation/TVXOp_DownloadApi.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "System/Operation/TVXOp_ResourceApi.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/ResourceLog.h"
#include "kill_content.h"

namespace {

std::string readAll(const std::string& path, bool* found = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (found) *found = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

void ready(bool& told)
{
    if (told) return;
    told = true;
    std::printf("ready\n");
    std::fflush(stdout);
}

int bad(const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
}

// ---- update packs -----------------------------------------------------------------

std::string versionPath()
{
    return TVXOp_ResourceApi::getRootDir() + "/resource.json";
}

peers::PackPlan packOf(int round, bool twice)
{
    peers::PackPlan plan;
    plan.rver = round;
    for (int f = 0; f < killtest::kPackFiles; ++f)
        plan.files.push_back({killtest::packFileName(f), killtest::packText(round, f)});
    if (twice) plan.files.push_back({killtest::packFileName(1), "twice " + killtest::packText(round, 1)});
    return plan;
}

void writePacks()
{
    TVXOp_ResourceApi* api = TVXOp_ResourceApi::getInstance();
    api->init();
    bool told = false;
    for (int round = 2;; ++round) {
        const bool twice = round % 3 == 0;
        const std::string pack = peers::buildPack(packOf(round, twice));
        const bool applied = api->parseData(reinterpret_cast<const unsigned char*>(pack.data()),
                                            static_cast<long long>(pack.size()), versionPath());
        if (applied == twice) std::abort(); // a pack naming a file twice must be refused, any other applied
        if (applied) ready(told);
        api->init(); // the updated files of one round only
    }
}

int checkPacks()
{
    const std::string root = TVXOp_ResourceApi::getRootDir();
    const char* found0 = exists(root + "/update.journal")   ? "a switched set finished"
                         : exists(root + "/update.staging") ? "a staged set dropped"
                                                            : "nothing to finish";
    TVXOp_ResourceApi* api = TVXOp_ResourceApi::getInstance();
    api->init(); // the start-up: finishes or throws away a cut apply, reads the version
    bool found = false;
    const std::string version = readAll(versionPath(), &found);
    if (!found) return bad("no version file");
    const int round = api->getVersion(TVXOp_ResourceApi::kTypeResource);
    if (version != peers::packIndexJson(packOf(round, false)))
        return bad("the version file is not the index of a whole pack: " + version.substr(0, 200));
    for (int f = 0; f < killtest::kPackFiles; ++f) {
        const std::string path = root + "/resources/" + TVXOp_Utils::encFileName(killtest::packFileName(f));
        const std::string text = readAll(path);
        if (text != killtest::packText(round, f))
            return bad("version " + std::to_string(round) + " but " + killtest::packFileName(f) + " holds \"" +
                       text.substr(0, 40) + "\"");
    }
    for (const char* leftover : {"/update.staging", "/update.journal", "/update.journal.part", "/resource.json.part"}) {
        if (exists(root + leftover)) return bad(std::string("left behind: ") + leftover);
    }
    std::printf("%s (version %d)\n", found0, round);
    return 0;
}

// ---- downloads ------------------------------------------------------------------------

void writeDownloads(const std::string& base)
{
    const std::string direct = engine::FileUtils::getInstance()->getWritablePath() + killtest::kDirectFile;
    const std::string imageUrl = base + killtest::kImagePath;
    const std::string image = TVXOp_NoticeEntry::getFileName(imageUrl);
    bool told = false;
    for (;;) {
        if (!TVXOp_DownloadApi::downloadFile(base + killtest::kDirectPath, direct, nullptr, false)) std::abort();
        TVXOp_Utils::deleteFile(image);
        TVXOp_NoticeEntry::getImageByURL(imageUrl);
        if (!exists(image)) std::abort();
        ready(told);
    }
}

int checkDownloads(const std::string& base)
{
    const std::string direct = engine::FileUtils::getInstance()->getWritablePath() + killtest::kDirectFile;
    const std::string imageUrl = base + killtest::kImagePath;
    const std::string image = TVXOp_NoticeEntry::getFileName(imageUrl);
    const std::string whole = killtest::downloadBytes();
    const bool half = exists(direct + ".part") || exists(image + ".part");
    bool found = false;
    std::string text = readAll(direct, &found);
    if (found && text != whole)
        return bad("a half download under its name: " + std::to_string(text.size()) + " of " +
                   std::to_string(whole.size()) + " bytes");
    text = readAll(image, &found);
    if (found && text != whole)
        return bad("a half notice image under its name: " + std::to_string(text.size()) + " of " +
                   std::to_string(whole.size()) + " bytes");
    // The next start takes a whole image as it is and fetches a missing one.
    TVXOp_NoticeEntry::getImageByURL(imageUrl);
    if (readAll(image) != whole) return bad("the notice image is not whole after the next start");
    std::printf("%s%s\n", found ? "image kept" : "image fetched", half ? ", a half .part left aside" : "");
    return 0;
}

// ---- settings stores --------------------------------------------------------------------

void writeSettings(bool scrambled)
{
    bool told = false;
    for (int round = 1;; ++round) {
        const std::string state = std::to_string(round) + ":" + killtest::settingsText(round);
        if (scrambled) {
            CCUserDefaultEx* store = CCUserDefaultEx::sharedUserDefault();
            store->setStringForKey("state", state);
            store->setIntegerForKey("n", round);
        } else {
            engine::UserDefault* store = engine::UserDefault::getInstance();
            store->setStringForKey("state", state);
            store->setIntegerForKey("n", round);
            if (!store->flush()) std::abort();
        }
        ready(told);
    }
}

int checkSettings(bool scrambled)
{
    std::string state;
    int n = 0;
    if (scrambled) {
        state = CCUserDefaultEx::sharedUserDefault()->getStringForKey("state");
        n = CCUserDefaultEx::sharedUserDefault()->getIntegerForKey("n", -1);
    } else {
        state = engine::UserDefault::getInstance()->getStringForKey("state");
        n = engine::UserDefault::getInstance()->getIntegerForKey("n", -1);
    }
    const std::size_t colon = state.find(':');
    if (colon == std::string::npos) return bad("no state: \"" + state.substr(0, 40) + "\"");
    const int round = std::atoi(state.substr(0, colon).c_str());
    if (round < 1 || state.substr(colon + 1) != killtest::settingsText(round))
        return bad("a state of no round: \"" + state.substr(0, 40) + "\"");
    // The scrambled store writes "state" before "n", each on its own.
    if (n != round && !(scrambled && n == round - 1))
        return bad("state of round " + std::to_string(round) + " with n " + std::to_string(n));
    std::printf("%s\n", n == round ? "both keys of one round" : "state one set ahead of n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s write|check pack|download|settings|engine DIR [BASE_URL]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1], kind = argv[2];
    std::string dir = argv[3];
    if (dir.back() != '/') dir += '/';
    const std::string base = argc > 4 ? argv[4] : "";
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::ResourceLog::setEcho(false);
    engine::FileUtils::getInstance()->setWritablePath(dir);
    const bool write = mode == "write";
    if (kind == "pack") {
        if (write) writePacks();
        return checkPacks();
    }
    if (kind == "download") {
        if (write) writeDownloads(base);
        return checkDownloads(base);
    }
    if (kind == "settings" || kind == "engine") {
        if (write) writeSettings(kind == "settings");
        return checkSettings(kind == "settings");
    }
    return bad("unknown kind " + kind);
}
