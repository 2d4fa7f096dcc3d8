/*
 * Loads the static JSON tables and answers lookups by name or index with pointers into them.
 * preloadData drives the loading in a fixed order: value table, configuration, the remaining
 * tables, overrides, element and watcher groups, then the steps that pass results on to the
 * display and the damage rule. A table file that cannot be read is logged and leaves its table
 * empty while loading carries on, so callers must expect null from a lookup. Pointers handed out
 * stay valid until their table is loaded again or reset runs.
 */
#include "Base/Data/Tables/GameData.h"

#include "engine/platform/Log.h"

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"

#include "Base/Data/TextUtil.h"

namespace {

// Scans in file order and returns the first match, so an earlier row hides later ones of the same
// name. The cost grows with the table, which matters to callers that look up often.
template <class T>
T* findByName(const DataTable<T>& table, const std::string& name)
{
    if (name.empty()) return nullptr; // rows without a "name" match nothing
    for (T& row : table)
        if (row.name == name) return &row;
    return nullptr;
}

} // namespace

GameData* GameData::getInstance()
{
    // Never deleted, so pointers into the tables do not dangle while other statics are destroyed
    // at exit.
    static GameData* instance = new GameData();
    return instance;
}

std::string GameData::getDataFileName(const std::string& name)
{
    return "data/data_" + name + ".json";
}

std::string GameData::groupFileName(const std::string& shortname)
{
    return "newData/data_" + shortname + ".json";
}

bool GameData::readJsonFile(const std::string& file, rapidjson::Document& doc)
{
    // Parsed aside, so that `doc` keeps what it held when the file fails.
    rapidjson::Document parsed;
    std::string error;
    if (!TextUtil::readJson(file.c_str(), parsed, &error)) {
        engine::logError("GameData: %s", error.c_str());
        return false;
    }
    // Swap exchanges the two trees without copying them; what doc held before is freed with parsed
    // on return.
    doc.Swap(parsed);
    return true;
}

bool GameData::readJsonFile(const std::string& file, rapidjson::Document& doc, std::string& text)
{
    std::string error;
    if (!TextUtil::readJsonInPlace(file.c_str(), doc, text, &error)) {
        engine::logError("GameData: %s", error.c_str());
        return false;
    }
    return true;
}

template <class T>
void GameData::loadTable(const char* file, DataTable<T>& table)
{
    // Cleared before reading, so a failed load leaves an empty table instead of the old rows. Row
    // pointers obtained earlier become invalid here.
    table.clear();
    // Declared before doc so that it is destroyed after it: an in-place parse leaves the
    // document's strings pointing into this buffer.
    std::string text;
    rapidjson::Document doc;
    if (!readJsonFile(file, doc, text)) return;
    if (!doc.IsArray()) {
        engine::logError("GameData: %s is not a JSON array; the table stays empty", file);
        return;
    }
    loadData(doc, table);
}

template <>
void GameData::loadData<ConfigData>(const char* file, ConfigData*& config)
{
    // Releasing the object does not undo its settings, which are static members. If the file then
    // fails to load, config stays null and the settings keep their values.
    if (config) {
        config->release();
        config = nullptr;
    }
    std::string text;
    rapidjson::Document doc;
    if (!readJsonFile(file, doc, text)) return;
    config = new ConfigData();
    config->Load(doc);
}

void GameData::loadChannelData(const char* file)
{
    std::string text;
    rapidjson::Document doc;
    // Tested first so that an absent file passes silently, while one that exists but cannot be
    // parsed is still logged.
    if (!engine::FileUtils::getInstance()->isFileExist(file)) return; // optional file
    if (!readJsonFile(file, doc, text)) return;
    const rapidjson::Value* overrides = ConfData::member(doc, "data_config");
    if (!overrides) return;
    // Without a configuration file the overrides still apply, to a fresh object.
    if (!m_config) m_config = new ConfigData();
    m_config->Load(*overrides);
}

// Gives each property its own bit. The results fit in one byte, as the key packing in
// buildRestrainMap needs, and an unknown name gives 0.
int GameData::propMaskOf(const std::string& prop)
{
    if (prop == "a") return 1;
    if (prop == "b") return 2;
    if (prop == "c") return 4;
    return 0;
}

void GameData::buildRestrainMap()
{
    m_restrainMap.clear();
    for (const RestrainData& row : m_restrainTable) {
        // The attacker's mask goes in the high byte and the defender's in the low one: atk "b"
        // against def "c" gives 2 * 256 + 4 = 516.
        unsigned key =
            ((static_cast<unsigned>(propMaskOf(row.atk)) * 256u) | static_cast<unsigned>(propMaskOf(row.def))) &
            0xFFFFu;
        // The effect is a percentage, so 150 is stored as 1.5. A later row with the same pair
        // replaces the earlier one.
        m_restrainMap[static_cast<unsigned short>(key)] = row.effect / 100.0f;
    }
}

void GameData::preloadData()
{
    // Repeated calls do nothing until reset clears the flag.
    if (m_dataLoaded) return;

    // Must precede the configuration, whose Load copies rows from this table; with the table still
    // empty those settings would keep their previous values.
    loadTable("data/data_value.json", m_valueTable);
    loadData<ConfigData>("data/data_config.json", m_config);
    loadTable("data/data_restrain.json", m_restrainTable);
    loadTable("data/data_role.json", m_roleTable);
    loadTable("data/data_skill.json", m_skillTable);
    loadTable("data/data_star.json", m_starTable);
    loadTable("data/data_plane.json", m_planeTable);
    loadTable("data/data_equip.json", m_equipTable);
    loadTable("data/data_refine.json", m_refineTable);
    loadTable("data/data_break.json", m_breakTable);
    loadTable("data/data_weapon.json", m_weaponTable);
    loadTable("data/data_item.json", m_itemTable);
    loadTable("data/data_item_label.json", m_itemLabelTable);
    loadTable("data/data_item_source.json", m_itemSourceTable);
    loadTable("data/data_stage.json", m_stageTable);
    loadTable("data/data_star_reward.json", m_starRewardTable);
    loadTable("data/data_level_item.json", m_levelItemTable);
    loadTable("data/data_push.json", m_pushTable);
    loadTable("data/data_Newbie_guide.json", m_guideTable);
    loadTable("data/data_tips.json", m_tipsTable);
    loadTable("data/data_Endless.json", m_endlessTable);
    loadTable("data/data_vip.json", m_vipTable);
    loadTable("data/data_vip_money.json", m_vipMoneyTable);
    loadTable("data/data_help.json", m_helpTable);
    loadTable("data/data_compound.json", m_compoundTable);
    loadTable("data/data_enemy.json", m_enemyTable);
    loadTable("data/data_source.json", m_sourceTable);
    loadTable("data/data_mine.json", m_mineTable);
    loadTable("data/data_explore_resource.json", m_exploreResourceTable);

    // Both files write the same settings, so where they share a key the customer file, loaded
    // second, wins.
    loadChannelData("data/data_channel.json");
    loadChannelData("data/data_customer.json");

    if (m_elemGroupNames.empty()) {
        loadElementGroup("newData/data_elementgroup.json");
        loadWatcherGroup("newData/data_watchergroup.json");
    }

    // Placed after the override files because they may still change dbg_show_fps.
    applyFrameRateDisplay();
    buildRestrainMap();
    applyRestrainMap();

    // Set even when some files failed, so a table left empty is not tried again until reset and
    // another preloadData.
    m_dataLoaded = true;
}

// Returns the object to its unloaded state so that preloadData can run again; row pointers held
// elsewhere dangle afterwards. The settings survive, being static members of ConfigData, and need
// ConfigData::resetDefaults. The restrain sink stays installed and is not told of the emptied map.
void GameData::reset()
{
    clearElementGroupData();
    clearWatcherGroupData();
    m_elemGroups.clear();
    m_elemGroupNames.clear();
    m_elemFileNames.clear();
    m_elemGroupDoc.SetNull();
    m_watcherFiles.clear();
    m_watcherGroups.clear();
    m_watcherGroupNames.clear();
    m_watcherFileNames.clear();
    m_watcherGroupDoc.SetNull();

    m_valueTable.clear();
    m_restrainTable.clear();
    m_roleTable.clear();
    m_skillTable.clear();
    m_starTable.clear();
    m_planeTable.clear();
    m_equipTable.clear();
    m_refineTable.clear();
    m_breakTable.clear();
    m_weaponTable.clear();
    m_itemTable.clear();
    m_itemLabelTable.clear();
    m_itemSourceTable.clear();
    m_stageTable.clear();
    m_starRewardTable.clear();
    m_levelItemTable.clear();
    m_pushTable.clear();
    m_guideTable.clear();
    m_tipsTable.clear();
    m_endlessTable.clear();
    m_vipTable.clear();
    m_vipMoneyTable.clear();
    m_helpTable.clear();
    m_compoundTable.clear();
    m_enemyTable.clear();
    m_sourceTable.clear();
    m_mineTable.clear();
    m_exploreResourceTable.clear();

    if (m_config) {
        m_config->release();
        m_config = nullptr;
    }
    m_restrainMap.clear();
    m_dataLoaded = false;
}

namespace {

GameData::RestrainMapSink& restrainMapSink()
{
    // A function-local static is built on first use, so a sink can be installed from any point of
    // start-up.
    static GameData::RestrainMapSink sink;
    return sink;
}

} // namespace

void GameData::setRestrainMapSink(RestrainMapSink sink)
{
    // Installing a sink does not send it the current map. One installed after preloadData receives
    // nothing until applyRestrainMap runs again.
    restrainMapSink() = std::move(sink);
}

void GameData::applyRestrainMap()
{
    // The damage rule reads its own copy.
    if (restrainMapSink()) restrainMapSink()(m_restrainMap);
}

void GameData::applyFrameRateDisplay()
{
    engine::Director::getInstance()->setDisplayStats(ConfigData::dbg_show_fps);
}

ValueData* GameData::getValueDataByName(const std::string& name) const
{
    return findByName(m_valueTable, name);
}
PlaneData* GameData::getPlaneDataByName(const std::string& name) const
{
    return findByName(m_planeTable, name);
}
StarData* GameData::getStarDataByName(const std::string& name) const
{
    return findByName(m_starTable, name);
}
EquipData* GameData::getEquipDataByName(const std::string& name) const
{
    return findByName(m_equipTable, name);
}
ItemData* GameData::getItemDataByName(const std::string& name) const
{
    return findByName(m_itemTable, name);
}
Item_SourceData* GameData::getItem_SourceDataByName(const std::string& name) const
{
    return findByName(m_itemSourceTable, name);
}
StageData* GameData::getStageDataByName(const std::string& name) const
{
    return findByName(m_stageTable, name);
}
CompoundData* GameData::getCompoundDataByName(const std::string& name) const
{
    return findByName(m_compoundTable, name);
}
MineData* GameData::getMineDataByName(const std::string& name) const
{
    return findByName(m_mineTable, name);
}

// A row is identified by name and wave together, so one name may appear once per wave. Both must
// match exactly; there is no fallback to a nearby wave.
Level_ItemData* GameData::getLevel_ItemDataByName(const std::string& name, int n) const
{
    if (name.empty()) return nullptr;
    for (Level_ItemData& row : m_levelItemTable)
        if (row.name == name && row.wave == n) return &row;
    return nullptr;
}

RoleData* GameData::getRoleData(int i) const
{
    // The index is the row's 0-based position in the role file; a negative or too large one gives
    // null.
    return m_roleTable.at(i);
}
