// The static data load of the bundled content pack (every table, the
// settings, the channel files, the group registries as the splash loads them,
// and every element and watcher group), beside its baseline measured in the
// same run: reading the same files from disk and parsing each with a bare
// RapidJSON parse, nothing else. scripts/bench.sh pairs them.
//
// The argument is the row scale: at 10 and 100 every JSON array of the pack
// holds its rows 10 or 100 times over (written once to a temporary folder
// searched before the pack), so the per-row cost shows beside the per-file
// cost.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "engine/platform/FileUtils.h"

namespace {

const std::string kPack = std::string(VIRETH_SOURCE_DIR) + "/assets/";

// Writes the pack's data files with every array's rows repeated `scale`
// times under a temporary folder, once per scale; returns that folder. The
// two group registries keep their entries: a group is one file however many
// rows it holds.
std::string scaledPack(int scale)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("vireth_bench_data_x" + std::to_string(scale));
    for (const char* folder : {"data", "newData"}) {
        fs::create_directories(root / folder);
        for (const auto& entry : fs::directory_iterator(fs::path(kPack) / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            rapidjson::Document doc;
            doc.Parse(text.c_str(), text.size());
            const std::string name = entry.path().filename().string();
            if (doc.IsArray() && name != "data_elementgroup.json" && name != "data_watchergroup.json") {
                rapidjson::Value rows(rapidjson::kArrayType);
                for (int i = 0; i < scale; ++i)
                    for (const auto& row : doc.GetArray())
                        rows.PushBack(rapidjson::Value(row, doc.GetAllocator()), doc.GetAllocator());
                static_cast<rapidjson::Value&>(doc).Swap(rows);
            }
            rapidjson::StringBuffer out;
            rapidjson::Writer<rapidjson::StringBuffer> writer(out);
            doc.Accept(writer);
            std::ofstream(root / folder / entry.path().filename(), std::ios::binary) << out.GetString();
        }
    }
    return root.string() + "/";
}

void usePack(int scale)
{
    static std::map<int, std::string> folders;
    auto* files = engine::FileUtils::getInstance();
    if (scale <= 1) {
        files->setSearchPaths({});
    } else {
        if (!folders.count(scale)) folders[scale] = scaledPack(scale);
        files->setSearchPaths({folders[scale]});
    }
    files->setAssetRoot(kPack);
    files->purgeCachedEntries();
}

void loadOnce()
{
    GameData* data = GameData::getInstance();
    data->reset();
    ConfigData::resetDefaults();
    data->preloadData();
    for (const std::string& group : std::vector<std::string>(data->getElementGroupNames())) data->getElements(group);
    for (const std::string& group : std::vector<std::string>(data->getWatcherGroupNames()))
        data->loadWatcherGroupData(group);
}

// The files one load reads, found by watching the disk look-ups of a load.
std::vector<std::string> filesOfOneLoad(int scale)
{
    usePack(scale);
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

// Freeing the previous iteration's records is not part of a load (the
// splash loads into an empty GameData), so it is left out of the time.
void BM_StaticDataLoad(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    state.counters["tables"] = static_cast<double>(filesOfOneLoad(scale).size());
    usePack(scale);
    for (auto _ : state) {
        state.PauseTiming();
        GameData::getInstance()->reset();
        state.ResumeTiming();
        loadOnce();
        benchmark::DoNotOptimize(GameData::getInstance()->getPlaneTable().count());
    }
    GameData::getInstance()->reset();
}
BENCHMARK(BM_StaticDataLoad)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BareJsonParse(benchmark::State& state)
{
    const std::vector<std::string> paths = filesOfOneLoad(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_BareJsonParse)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
