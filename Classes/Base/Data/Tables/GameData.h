#pragma once
// Process-wide store of everything the game reads from data files rather
// than from the server: one table per static data file under "data/", the
// settings object, the element and watcher group registries (group records
// are read from "newData/" on first use) and the restrain map.
//
// Game thread only.

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/DataTable.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/Data/Tables/SideTables.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ElementData;
class WatcherData;

class GameData {
public:
    struct ElemGroupInfo {
        std::string name;
        std::string file;
        // The group's records in file order; null while the group is not loaded.
        std::unique_ptr<std::vector<ElementData*>> elements;
    };

    using RestrainMap = std::map<unsigned short, float>;
    // Where a loaded restrain map goes: the damage rule of the element runtime
    // (BaseElement::setPropMaskAttackRateMap), installed at start-up
    // (GameSetup::installSeams). The default keeps it in the loader only;
    // nullptr restores the default.
    using RestrainMapSink = std::function<void(const RestrainMap& map)>;
    static void setRestrainMapSink(RestrainMapSink sink);

    static GameData* getInstance();

    // Loads every table, the settings and the group registries; returns at
    // once when the data-loaded flag is set.
    void preloadData();
    bool isDataLoaded() const { return m_dataLoaded; }
    // A reload after a data update clears the flag and calls preloadData.
    void setDataLoaded(bool loaded) { m_dataLoaded = loaded; }
    // Forgets every table, the settings object and both group registries and
    // clears the data-loaded flag.
    void reset();

    // Table loader: replaces `table` with one record per element of the
    // document's top-level array (empty when it is not an array).
    template <class T>
    void loadData(const rapidjson::Value& doc, DataTable<T>& table);
    // Settings loaders: loadData<ConfigData> drops the previous object and,
    // when the file reads, makes a new one loaded from the whole document.
    template <class T>
    void loadData(const char* file, T*& record);
    void loadChannelData(const char* file);

    static std::string getDataFileName(const std::string& name);

    // Reads and parses a data file; false (and a log line naming the file)
    // when it is missing, empty or not valid JSON.
    static bool readJsonFile(const std::string& file, rapidjson::Document& doc);
    // The same, parsed in place in `text`, for a document dropped after its
    // records are read: `text` must outlive `doc`.
    static bool readJsonFile(const std::string& file, rapidjson::Document& doc, std::string& text);

    // --- Look-ups: the first record in table order whose "name" equals; an
    // empty name matches no row (not even one without a "name"). ---
    ValueData* getValueDataByName(const std::string& name) const;
    PlaneData* getPlaneDataByName(const std::string& name) const;
    StarData* getStarDataByName(const std::string& name) const;
    EquipData* getEquipDataByName(const std::string& name) const;
    ItemData* getItemDataByName(const std::string& name) const;
    Item_SourceData* getItem_SourceDataByName(const std::string& name) const;
    StageData* getStageDataByName(const std::string& name) const;
    CompoundData* getCompoundDataByName(const std::string& name) const;
    MineData* getMineDataByName(const std::string& name) const;
    // The first row whose "name" equals and whose "wave" equals n.
    Level_ItemData* getLevel_ItemDataByName(const std::string& name, int n) const;
    // The row at 0-based index i (callers pass player level - 1), or null.
    RoleData* getRoleData(int i) const;

    // --- Tables, by index in file order. ---
    const DataTable<ValueData>& getValueTable() const { return m_valueTable; }
    const DataTable<RestrainData>& getRestrainTable() const { return m_restrainTable; }
    const DataTable<RoleData>& getRoleTable() const { return m_roleTable; }
    const DataTable<SkillData>& getSkillTable() const { return m_skillTable; }
    const DataTable<StarData>& getStarTable() const { return m_starTable; }
    const DataTable<PlaneData>& getPlaneTable() const { return m_planeTable; }
    const DataTable<EquipData>& getEquipTable() const { return m_equipTable; }
    const DataTable<RefineData>& getRefineTable() const { return m_refineTable; }
    const DataTable<BreakData>& getBreakTable() const { return m_breakTable; }
    const DataTable<WeaponData>& getWeaponTable() const { return m_weaponTable; }
    const DataTable<ItemData>& getItemTable() const { return m_itemTable; }
    const DataTable<Item_LabelData>& getItem_LabelTable() const { return m_itemLabelTable; }
    const DataTable<Item_SourceData>& getItem_SourceTable() const { return m_itemSourceTable; }
    const DataTable<StageData>& getStageTable() const { return m_stageTable; }
    const DataTable<Star_RewardData>& getStar_RewardTable() const { return m_starRewardTable; }
    const DataTable<Level_ItemData>& getLevel_ItemTable() const { return m_levelItemTable; }
    const DataTable<PushData>& getPushTable() const { return m_pushTable; }
    const DataTable<Newbie_GuideData>& getNewbie_GuideTable() const { return m_guideTable; }
    const DataTable<TipsData>& getTipsTable() const { return m_tipsTable; }
    const DataTable<EndlessData>& getEndlessTable() const { return m_endlessTable; }
    const DataTable<VipData>& getVipTable() const { return m_vipTable; }
    const DataTable<Vip_MoneyData>& getVip_MoneyTable() const { return m_vipMoneyTable; }
    const DataTable<HelpData>& getHelpTable() const { return m_helpTable; }
    const DataTable<CompoundData>& getCompoundTable() const { return m_compoundTable; }
    const DataTable<EnemyData>& getEnemyTable() const { return m_enemyTable; }
    const DataTable<SourceData>& getSourceTable() const { return m_sourceTable; }
    const DataTable<MineData>& getMineTable() const { return m_mineTable; }
    const DataTable<Explore_ResourceData>& getExplore_ResourceTable() const { return m_exploreResourceTable; }

    // The settings object, or null when "data/data_config.json" could not be read.
    ConfigData* getConfigData() const { return m_config; }

    // Restrain map: key (attacker mask << 8 | defender mask) -> damage factor.
    const RestrainMap& getRestrainMap() const { return m_restrainMap; }
    // Mask of a property name: "a" 1, "b" 2, "c" 4, anything else 0.
    static int propMaskOf(const std::string& prop);

    // --- Element groups. ---
    void loadElementGroup(const char* file);
    ElemGroupInfo* getElementGroup(const std::string& group);
    void loadElementGroupData(ElemGroupInfo* info);
    // The group's records, or null when no group has that name.
    std::vector<ElementData*>* getElements(const std::string& group);
    ElementData* getElementDataByCName(const std::string& cname);
    ElementData* getElementDataByCName(const std::string& name, const std::string& group);
    std::vector<ElementData*> getElementDataByContactGroup(int contactGroup);
    void clearElementGroupData();
    void reloadElementData();
    std::string getElementFileName(const std::string& group) const;
    const std::vector<std::string>& getElementGroupNames() const { return m_elemGroupNames; }
    const std::vector<std::string>& getElementFileNames() const { return m_elemFileNames; }

    // --- Watcher groups. ---
    void loadWatcherGroup(const char* file);
    std::vector<WatcherData*>* loadWatcherGroupData(const std::string& group);
    WatcherData* getWatcherDataByCName(const std::string& cname);
    void clearWatcherGroupData();
    std::string getWatcherFileName(const std::string& group) const;
    const std::vector<std::string>& getWatcherGroupNames() const { return m_watcherGroupNames; }
    const std::vector<std::string>& getWatcherFileNames() const { return m_watcherFileNames; }

    // --- Editing the group registries (tools; the game does not use them). ---
    void addElementGroup(const std::string& name, const std::string& shortname, const rapidjson::Value& array);
    void reloadElementGroup(const std::string& name, const rapidjson::Value& array);
    ElementData* appendElement(const std::string& group, const rapidjson::Value& object);
    ElementData* updateElement(const std::string& group, ElementData* record, const rapidjson::Value& object);
    void removeElement(const std::string& group, ElementData* record);
    void addWatcherGroup(const std::string& name, const std::string& shortname, const rapidjson::Value& array);
    void reloadWatcherGroup(const std::string& name, const rapidjson::Value& array);
    WatcherData* appendWatcher(const std::string& group, const rapidjson::Value& object);
    WatcherData* updateWatcher(const std::string& group, WatcherData* record, const rapidjson::Value& object);
    void removeWatcher(const std::string& group, WatcherData* record);
    void saveElementGroup() {}
    void saveElementInfo() {}
    void saveWatcherGroup() {}
    void saveWatcherInfo() {}

    // Where a group's records live: "newData/data_<shortname>.json".
    static std::string groupFileName(const std::string& shortname);

private:
    GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    template <class T>
    void loadTable(const char* file, DataTable<T>& table);
    void buildRestrainMap();
    // Hands the restrain map to the damage rule.
    void applyRestrainMap();
    // Turns the engine's frame-rate display on or off from the settings.
    void applyFrameRateDisplay();

    DataTable<ValueData> m_valueTable;
    DataTable<RestrainData> m_restrainTable;
    DataTable<RoleData> m_roleTable;
    DataTable<SkillData> m_skillTable;
    DataTable<StarData> m_starTable;
    DataTable<PlaneData> m_planeTable;
    DataTable<EquipData> m_equipTable;
    DataTable<RefineData> m_refineTable;
    DataTable<BreakData> m_breakTable;
    DataTable<WeaponData> m_weaponTable;
    DataTable<ItemData> m_itemTable;
    DataTable<Item_LabelData> m_itemLabelTable;
    DataTable<Item_SourceData> m_itemSourceTable;
    DataTable<StageData> m_stageTable;
    DataTable<Star_RewardData> m_starRewardTable;
    DataTable<Level_ItemData> m_levelItemTable;
    DataTable<PushData> m_pushTable;
    DataTable<Newbie_GuideData> m_guideTable;
    DataTable<TipsData> m_tipsTable;
    DataTable<EndlessData> m_endlessTable;
    DataTable<VipData> m_vipTable;
    DataTable<Vip_MoneyData> m_vipMoneyTable;
    DataTable<HelpData> m_helpTable;
    DataTable<CompoundData> m_compoundTable;
    DataTable<EnemyData> m_enemyTable;
    DataTable<SourceData> m_sourceTable;
    DataTable<MineData> m_mineTable;
    DataTable<Explore_ResourceData> m_exploreResourceTable;

    ConfigData* m_config = nullptr;
    RestrainMap m_restrainMap;

    std::vector<std::unique_ptr<ElemGroupInfo>> m_elemGroups;
    std::vector<std::string> m_elemGroupNames;
    std::vector<std::string> m_elemFileNames;
    rapidjson::Document m_elemGroupDoc;

    std::map<std::string, std::string> m_watcherFiles;
    std::map<std::string, std::unique_ptr<std::vector<WatcherData*>>> m_watcherGroups;
    std::vector<std::string> m_watcherGroupNames;
    std::vector<std::string> m_watcherFileNames;
    rapidjson::Document m_watcherGroupDoc;

    bool m_dataLoaded = false;
};

template <>
void GameData::loadData<ConfigData>(const char* file, ConfigData*& config);

template <class T>
void GameData::loadData(const rapidjson::Value& doc, DataTable<T>& table)
{
    table.clear();
    if (!doc.IsArray()) return;
    table.allocate(doc.Size());
    for (unsigned i = 0; i < table.count(); ++i) {
        table[i].setIndex(static_cast<int>(i));
        table[i].Load(doc[i]);
    }
}
