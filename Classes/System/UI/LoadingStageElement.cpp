/*
 * Preloads what a stage will need, spread over many frames so that no single update does all the
 * work. update runs a chain of steps: the first four walk the element records of the stage,
 * planes, skills and common effects, following children, watchers and create calls, and gather one
 * record per file. The fifth loads streak images and sorts the files, the sixth caches one file
 * per frame, and the seventh sends "loadingDataDone". Visited records and gathered records are
 * separate lists, and each holds its own reference to a record.
 */
#include "System/UI/LoadingStageElement.h"

#include <algorithm>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/App/Random.h"
#include "Base/App/UserData.h"
#include "Base/App/Util.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/Script.h"
#include "Base/Element/UIElement.h"
#include "Base/Data/WatcherData.h"
#include "System/Model/EndlessStageModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "engine/renderer/TextureCache.h"

namespace {

// Stage modes of stages_model.
constexpr int kModeNormal = 0;
constexpr int kModeEndless = 1;
constexpr int kModeGuildBoss = 2;
constexpr int kIntroStageType = 3;

// Records visited during one loading, shared by every loading screen (retained).
std::vector<ElementData*>& processed()
{
    // Each entry holds one reference, so the list must be emptied through clearProcessed; a plain
    // clear would leak the records.
    static std::vector<ElementData*> list;
    return list;
}

bool contains(const std::vector<ElementData*>& list, const ElementData* data)
{
    return std::find(list.begin(), list.end(), data) != list.end();
}

bool isStageMode(int mode)
{
    return mode == kModeNormal || mode == kModeGuildBoss;
}

bool introStage()
{
    // Other modes do not use the current stage, so its type is not asked there. A missing stage
    // counts as no intro, and the planes are then loaded.
    if (!isStageMode(stages_model.getCurrStageMode())) return false;
    StageModel* stage = stages_model.getCurrStageModel();
    return stage && stage->getType() == kIntroStageType;
}

engine::Action* loadingData(LoadingStageElement& self, const std::vector<Param>&, const std::vector<InitParam>&)
{
    // The cast is sound because the bound element is the loading element passed in as self.
    return commands::bindCall(self, [](BaseElement& e) { static_cast<LoadingStageElement&>(e).startLoading(); });
}

const char* const kFixedList[] = {"loot/weapon_up",       "loot/hpbottle",        "loot/rage",
                                  "effects/weapon_up",    "effects/wild",         "effects/hp_bottle",
                                  "effects/rage_recover", "loot/stone_red",       "loot/stone_green",
                                  "loot/stone_blue",      "bomb/bomb_0",          "stageUI/enemyhp",
                                  "stageUI/bosshp0",      "stageUI/bosshp1",      "stageUI/bosshp0_h",
                                  "stageUI/bosshp1_h",    "effects/active_skill", "effects/active_skill2",
                                  "effects/enemy_hurt_a", "effects/enemy_hurt_b", "effects/enemy_hurt_c"};

const char* const kHurtList[] = {"effects/player_hurt_a",
                                 "effects/player_hurt_b",
                                 "effects/player_hurt_c",
                                 "effects/player_hurt_normal",
                                 "effects/player_hurt_restrain",
                                 "effects/player_hurt_restrained",
                                 "effects/skill_ready",
                                 "effects/sprint",
                                 "effects/use_skill"};

} // namespace

const ScriptTable<LoadingStageElement, engine::Action*>& loadingStageCommands()
{
    static const ScriptTable<LoadingStageElement, engine::Action*> table{
        {"loadingData", 0, &loadingData},
    };
    return table;
}

LoadingStageElement::~LoadingStageElement()
{
    clearCollected();
    // A loading cut short (its screen went first) lets its visited records go
    // too; the next loading starts afresh anyway.
    clearProcessed();
}

void LoadingStageElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    const DataTable<TipsData>& tips = GameData::getInstance()->getTipsTable();
    engine::ui::Widget* label = findWidgetByName("label_tips");
    // The empty table has to be ruled out before the modulo below, which would otherwise divide by
    // zero.
    if (tips.empty() || !label) return;
    const TipsData* row = tips.at(Random::next() % static_cast<long>(tips.count()));
    if (row) UIElement::setWidgetText(label, row->name);
}

engine::Action* LoadingStageElement::createAction(const std::string& command, const std::vector<Param>& params,
                                                  const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // This element's own commands come first; a command not in the table goes to the base class.
    if (loadingStageCommands().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

void LoadingStageElement::update(float dt)
{
    BaseElement::update(dt);
    switch (m_step) {
    case 1:
        Util::clearCacheResources();
        // The visited list must be empty before the walk starts, since a record still in it would
        // be skipped and its file left out.
        clearProcessed();
        // A new loading starts from nothing.
        clearCollected();
        m_preloadIndex = -1;
        UserData::getInstance()->setAutoClearCache(false);
        loadingStageData();
        m_step = 2;
        break;
    case 2:
        loadingPlayerData();
        m_step = 3;
        break;
    case 3:
        loadingSkillData();
        m_step = 4;
        break;
    case 4:
        loadingOtherData();
        m_step = 5;
        break;
    case 5:
        m_step = 6;
        UniqueElements(m_collected);
        // This goes over the visited records, not the gathered ones, because a streak image can
        // belong to a record that has no file or shares its file with another. It must therefore
        // come before clearProcessed.
        for (ElementData* data : processed())
            if (!data->motion_streak.img.empty())
                engine::TextureCache::getInstance()->addImage(data->motion_streak.img);
        clearProcessed();
        break;
    case 6:
        // The index starts at -1 and moves by one per update. With two files the updates see 0, 1
        // and 2; the last is past the end and moves on to step 7. An empty list moves on at the
        // first update.
        m_preloadIndex = m_preloadIndex < 0 ? 0 : m_preloadIndex + 1;
        if (m_preloadIndex < static_cast<int>(m_collected.size())) {
            const ElementData* data = m_collected[m_preloadIndex];
            preloadFile(data->am_file, data->fileType);
        } else {
            m_step = 7;
        }
        break;
    case 7:
        // The step is cleared before the event goes out, so a listener that starts another loading
        // does not have its step overwritten here.
        m_step = 0;
        sendEvent("loadingDataDone");
        break;
    default: break;
    }
}

// Visits a record and everything reachable from it, adding the files not yet gathered. A null
// record is accepted, so callers can pass a failed lookup straight in.
void LoadingStageElement::loadingElementData(ElementData* data, Records& collected)
{
    // A record that refers to another is replaced by it (a loop of references stops).
    std::vector<ElementData*> referring;
    while (data && !data->getReference().empty()) {
        if (contains(referring, data)) return;
        referring.push_back(data);
        data = GameData::getInstance()->getElementDataByCName(data->getReference());
    }
    // The test is made on the record at the end of the references, so two names that lead to the
    // same record visit it once.
    if (!data || contains(processed(), data)) return;
    data->retain();
    // Marked before the children are walked, which ends the recursion when a record creates
    // itself, directly or through others.
    processed().push_back(data);
    if (!data->am_file.empty()) {
        // Another record may already have brought the same file. This one is then not gathered,
        // but its children and watchers are still walked, as they can differ.
        const bool known = std::any_of(collected.begin(), collected.end(),
                                       [data](const ElementData* c) { return c->am_file == data->am_file; });
        if (!known) {
            data->retain();
            collected.push_back(data);
        }
    }
    for (ElementData* child : data->elements) loadingElementData(child, collected);
    for (WatcherData* watcher : data->watchers) loadWatcherData(watcher, collected);
}

void LoadingStageElement::loadWatcherData(WatcherData* watcher, Records& collected)
{
    // A chain of references is followed to its end (a loop stops at its start).
    std::vector<WatcherData*> seen;
    while (watcher && !watcher->getReference().empty()) {
        if (std::find(seen.begin(), seen.end(), watcher) != seen.end()) return;
        seen.push_back(watcher);
        watcher = GameData::getInstance()->getWatcherDataByCName(watcher->getReference());
    }
    if (!watcher) return;
    // Both branches of each script are followed, as the one that will run is not known while
    // loading. Watchers are not marked as visited; a cycle through them ends at the element
    // records, which are.
    for (const ActionData& action : watcher->actions)
        for (const Script& script : action.scripts) {
            parseExp(script.thenExp, collected);
            parseExp(script.elseExp, collected);
        }
}

void LoadingStageElement::parseExp(const Exp& call, Records& collected)
{
    if (!call.isParsed()) return;
    GameData* gd = GameData::getInstance();
    // Only calls that bring in another element matter here: the create calls, with all their
    // names, and transformTo, whose first parameter is the name. Other commands add nothing to the
    // preload.
    if (call.isCreate()) {
        for (const CName& name : call.cnames) loadingElementData(gd->getElementDataByCName(name.key), collected);
    } else if (call.cmdName == "transformTo" && !call.params.empty()) {
        CName name;
        // The parameter is raw text and has to be parsed to get the key the table is searched by.
        name.parse(call.params[0].strValue);
        loadingElementData(gd->getElementDataByCName(name.key), collected);
    }
}

void LoadingStageElement::UniqueElements(Records& list)
{
    // Sorting puts equal files side by side, so comparing with the last one kept is enough. The
    // files b, a, b become a, b, b, and the second b is released because its reference leaves the
    // list with it.
    std::stable_sort(list.begin(), list.end(),
                     [](const ElementData* a, const ElementData* b) { return a->am_file < b->am_file; });
    Records kept;
    for (ElementData* data : list) {
        if (!kept.empty() && kept.back()->am_file == data->am_file)
            data->release();
        else
            kept.push_back(data);
    }
    list.swap(kept);
}

void LoadingStageElement::preloadFile(const std::string& file, int fileType)
{
    FileCache::cacheFile(file, fileType);
}

void LoadingStageElement::clearProcessed()
{
    // The references are given back before the pointers are dropped, matching the retain made on
    // insertion.
    for (ElementData* data : processed()) data->release();
    processed().clear();
}

void LoadingStageElement::clearCollected()
{
    for (ElementData* data : m_collected) data->release();
    m_collected.clear();
}

void LoadingStageElement::collect(const std::string& cname)
{
    if (cname.empty()) return;
    loadingElementData(GameData::getInstance()->getElementDataByCName(cname), m_collected);
}

std::vector<PlaneModel*> LoadingStageElement::planesToFly()
{
    std::vector<PlaneModel*> planes;
    if (isStageMode(stages_model.getCurrStageMode())) {
        // A normal or guild boss stage is flown with the current plane alone; the endless mode
        // below takes up to three, skipping slots without a plane.
        if (PlaneModel* plane = planes_model.getPlane(planes_model.getCurrPlane())) planes.push_back(plane);
        return planes;
    }
    for (int slot = 0; slot < 3; ++slot)
        if (PlaneModel* plane = planes_model.getPlane(planes_model.getSelectedPlanesForEndless(slot)))
            planes.push_back(plane);
    return planes;
}

void LoadingStageElement::loadingStageData()
{
    if (isStageMode(stages_model.getCurrStageMode())) {
        if (StageModel* stage = stages_model.getCurrStageModel()) collect(stage->getCName());
    } else {
        collect(EndlessStageModel::getCName());
    }
}

void LoadingStageElement::loadingPlayerData()
{
    // The intro stage loads neither the player's planes nor their skills; loadingSkillData makes
    // the same test.
    if (introStage()) return;
    for (PlaneModel* plane : planesToFly()) loadingPlaneData(plane);
}

void LoadingStageElement::loadingPlaneData(PlaneModel* plane)
{
    if (!plane) return;
    collect(plane->getCName());
    for (int slot = 0; slot < 2; ++slot)
        if (!plane->getWingman(slot).empty()) collect(plane->getWingmanCName(slot));
}

void LoadingStageElement::loadingSkillData()
{
    if (introStage()) return;
    for (PlaneModel* plane : planesToFly()) loadPlaneSkillData(plane);
    collect("effects/skill_cd_tip");
}

void LoadingStageElement::loadPlaneSkillData(PlaneModel* plane)
{
    if (!plane) return;
    for (int i = 0; i < 3; ++i) {
        PlaneActiveSkillModel* skill = plane->getActiveSkill(i);
        if (!skill) continue;
        // The skill's cname names a watcher, not an element, so it is walked as one; the effects
        // it creates are found through its scripts.
        loadWatcherData(ElementFactory::getWatcherDataByCName(skill->getCName()), m_collected);
        // Effect names are built from the skill's name: a skill called "x" asks for
        // "effects/skill_x" and "effects/skill_x_start". A name without a record is passed over.
        collect("effects/skill_" + skill->getName());
        collect("effects/skill_" + skill->getName() + "_start");
    }
}

void LoadingStageElement::loadingOtherData()
{
    for (const char* name : kFixedList) collect(name);
    const int planes = planes_model.getPlaneCount();
    // Plane numbers in these names start at 1, so with three planes the names run from
    // skill_plane1_start to skill_plane3_start.
    for (int i = 1; i <= planes; ++i) collect(Util::createString("effects/skill_plane%d_start", i));
    for (const char* name : kHurtList) collect(name);
    // What follows is needed in the endless mode only. It covers the dead-skill effect and loot of
    // every plane number, not just of the planes chosen to fly.
    if (stages_model.getCurrStageMode() != kModeEndless) return;
    collect("stageUI/ertuwarning");
    collect(ConfigData::endless_ertu_cname);
    collect("loot/box_boss");
    for (int i = 1; i <= planes; ++i) {
        collect(Util::createString("effects/plane%d_dead_skill_effect", i));
        collect(Util::createString("loot/plane%d_dead_skill", i));
    }
}
