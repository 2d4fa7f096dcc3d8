// The static data load of the bundled content pack (every table, the
// settings, the channel files and the group registries, as the splash loads
// them), beside its baseline measured in the same run: reading the same files
// from disk and parsing each with a bare RapidJSON parse, nothing else.
// scripts/bench.sh pairs them.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Base/App/ConfigData.h"
#include "Base/App/GameData.h"
#include "engine/platform/FileUtils.h"

namespace {

const std::string kPack = std::string(VIRETH_SOURCE_DIR) + "/assets/";

void usePack()
{
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    files->setAssetRoot(kPack);
}

void loadOnce()
{
    GameData::getInstance()->reset();
    ConfigData::resetDefaults();
    GameData::getInstance()->preloadData();
}

// The files one load reads, found by watching the disk look-ups of a load.
std::vector<std::string> filesOfOneLoad()
{
    usePack();
    std::set<std::string> seen;
    auto* files = engine::FileUtils::getInstance();
    files->setLookupHook([&seen](const std::string& path) {
        std::ifstream probe(path);
        if (probe && path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) seen.insert(path);
        return std::string();
    });
    files->purgeCachedEntries();
    loadOnce();
    files->setLookupHook(nullptr);
    files->purgeCachedEntries();
    return {seen.begin(), seen.end()};
}

void BM_StaticDataLoad(benchmark::State& state)
{
    usePack();
    for (auto _ : state) {
        loadOnce();
        benchmark::DoNotOptimize(GameData::getInstance()->getPlaneTable().count());
    }
    state.counters["tables"] = static_cast<double>(filesOfOneLoad().size());
    GameData::getInstance()->reset();
}
BENCHMARK(BM_StaticDataLoad)->Unit(benchmark::kMicrosecond);

void BM_BareJsonParse(benchmark::State& state)
{
    const std::vector<std::string> paths = filesOfOneLoad();
    for (auto _ : state) {
        size_t members = 0;
        for (const std::string& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            rapidjson::Document doc;
            doc.Parse(text.c_str(), text.size());
            members += doc.IsArray() ? doc.Size() : 1;
        }
        benchmark::DoNotOptimize(members);
    }
    state.counters["tables"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
