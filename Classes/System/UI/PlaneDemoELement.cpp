/*
 * Stages a plane or a lone wingman in a private world and gives it a target to fire at. A show
 * call empties that world with clearShown, builds the main element with showInWorld, which keeps
 * it in m_plane, and then, where the call has them, hangs wingmen on it and places the dummy. The
 * order matters, because addShooter and addFakeEnemy work from m_plane and do nothing without it.
 * initElement has to run first: until it has found the subworld, showInWorld builds nothing.
 */
#include "System/UI/PlaneDemoELement.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Battle/PlayerPlane.h"
#include "System/Battle/World.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/UI/StarLevelElement.h"
#include "engine/ui/Layout.h"

namespace {

using DemoCommandTable = ScriptTable<PlaneDemoELement, engine::Action*>;

const char* const kWingmen = "wingmansModel";
const char* const kFakeEnemy = "uic/fake_enemy";
// Places inside the private world.
const engine::Vec2 kPlaneAt(275, 80);
const engine::Vec2 kWingmanAt(275, 30);
const float kEnemyAbove = 400;

engine::Action* setPlaneCNameCommand(PlaneDemoELement& self, const commands::Params& params, const commands::Named&)
{
    // Copied into the action by value, so the action does not depend on params when it runs.
    const std::string cname = commands::argS(params, 0);
    return commands::bindCall(self,
                              [cname](BaseElement& e) { static_cast<PlaneDemoELement&>(e).setPlaneCName(cname); });
}

engine::Action* addWingmansCommand(PlaneDemoELement& self, const commands::Params&, const commands::Named&)
{
    return commands::bindCall(self, [](BaseElement& e) { static_cast<PlaneDemoELement&>(e).addWingmans(); });
}

} // namespace

const DemoCommandTable& PlaneDemoELement::commandTable()
{
    // Built on the first call and shared by the instances; the element a command acts on is passed
    // in as self.
    static const DemoCommandTable table{
        {"setPlaneCName", 1, &setPlaneCNameCommand},
        {"addWingmans", 0, &addWingmansCommand},
    };
    return table;
}

PlaneDemoELement::~PlaneDemoELement()
{
    // Gives back the reference taken in showInWorld.
    if (m_plane) m_plane->release();
}

void PlaneDemoELement::initElement(const ElementData* data)
{
    // Comes before the lookups below, which need the widgets and child elements in place. Either
    // lookup may yield null, so the users of both pointers check them.
    BaseElement::initElement(data);
    if (auto* panel = dynamic_cast<engine::ui::Layout*>(findWidgetByName("Panel_8"))) panel->setClippingEnabled(true);
    m_subworld = dynamic_cast<World*>(findElementByIName("subworld"));
    m_starLevel = dynamic_cast<StarLevelElement*>(findElementByIName("starLevel"));
}

engine::Action* PlaneDemoELement::createAction(const std::string& command, const std::vector<Param>& params,
                                               const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // A true result ends the search even if action is still null; a command the table does not
    // take goes to the base class.
    if (commandTable().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

void PlaneDemoELement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    // These two parameters are swallowed here, so the base class does not get to see them.
    if (name == "shoot" || name == "demo") return;
    BaseElement::onApplyInitParam(name, op, value);
}

void PlaneDemoELement::clearShown()
{
    if (m_plane) {
        // The reference held in m_plane keeps the element alive through RemoveSelf, so release has
        // to follow it. The null afterwards makes a second call harmless.
        m_plane->RemoveSelf();
        m_plane->release();
        m_plane = nullptr;
    }
    if (m_subworld) m_subworld->removeAllElements();
}

// Overwrites m_plane without releasing it, so clearShown must have run before. On null data or a
// failed creation it returns null and leaves m_plane as it was.
BaseElement* PlaneDemoELement::showInWorld(const ElementData* data, const engine::Vec2& at)
{
    if (!m_subworld || !data) return nullptr;
    BaseElement* shown = m_subworld->createElement(data, "this", std::string(), nullptr);
    if (!shown) return nullptr;
    shown->setPosition(at);
    shown->retain();
    m_plane = shown;
    return shown;
}

void PlaneDemoELement::addShooter(const std::string& cname)
{
    if (!m_plane || cname.empty()) return;
    if (BaseElement* wingman = m_plane->createElement(cname, "this")) wingman->postEvent("start_shoot");
}

void PlaneDemoELement::addFakeEnemy()
{
    if (!m_subworld || !m_plane) return;
    // Placed from the shown element's position, in the same world: a plane at (275, 80) gets its
    // enemy at (275, 480), a lone wingman at (275, 30) gets it at (275, 430).
    if (BaseElement* enemy = m_subworld->createElement(kFakeEnemy, "this"))
        enemy->setPosition(m_plane->getPosition() + engine::Vec2(0, kEnemyAbove));
}

void PlaneDemoELement::setPlaneName(const std::string& name)
{
    setPlaneData(GameData::getInstance()->getPlaneDataByName(name));
}

void PlaneDemoELement::setPlaneData(const PlaneData* plane)
{
    // Null data returns before clearShown, so the present scene stays. A plane that has data but
    // no model leaves the world empty instead.
    if (!plane) return;
    clearShown();
    PlaneModel* model = planes_model.getPlane(plane->name);
    if (!model) return;
    BaseElement* shown = showInWorld(GameData::getInstance()->getElementDataByCName(model->getCName()), kPlaneAt);
    if (!shown) return;
    if (auto* player = dynamic_cast<PlayerPlane*>(shown)) player->startDemo();
    if (m_starLevel) m_starLevel->setPlane(plane->name);
    for (int slot = 0; slot < 2; ++slot)
        if (!model->getWingman(slot).empty()) addShooter(model->getWingmanCName(slot));
    addFakeEnemy();
}

void PlaneDemoELement::setPlanePreview(const std::string& planeName, int breakLevel, const std::string& starName,
                                       const std::string& upWingman, int upParam, const std::string& downWingman,
                                       int downParam)
{
    GameData* gd = GameData::getInstance();
    if (!gd->getPlaneDataByName(planeName)) return;
    clearShown();
    // The element comes from the break table and not from the player's model, so a plane or level
    // the player does not have can be shown. A missing row leaves the world empty.
    const BreakData* row = PlaneModel::getBreakData(planeName, breakLevel);
    if (!row) return;
    BaseElement* shown = showInWorld(gd->getElementDataByCName(row->plane_c_name), kPlaneAt);
    if (!shown) return;
    if (auto* player = dynamic_cast<PlayerPlane*>(shown)) player->startDemo();
    if (m_starLevel) m_starLevel->setStarLevel(starName);
    // An empty name spares the script call. If the script answers with an empty name, addShooter
    // drops it.
    if (!upWingman.empty())
        addShooter(LuaCaller::callLuaModuleFunc<std::string>(kWingmen, "getUpCname", upWingman, upParam));
    if (!downWingman.empty())
        addShooter(LuaCaller::callLuaModuleFunc<std::string>(kWingmen, "getDownCname", downWingman, downParam));
    addFakeEnemy();
}

void PlaneDemoELement::setWingmanName(const std::string& name)
{
    clearShown();
    const std::string cname = LuaCaller::callLuaModuleFunc<std::string>(kWingmen, "getUpCname", name);
    BaseElement* shown = showInWorld(GameData::getInstance()->getElementDataByCName(cname), kWingmanAt);
    if (!shown) return;
    // Here the wingman is itself the main element, so it gets the event directly instead of
    // through addShooter.
    shown->postEvent("start_shoot");
    if (m_starLevel)
        m_starLevel->setStarLevel_wingman(LuaCaller::callLuaModuleFunc<std::string>(kWingmen, "getStar", name));
    addFakeEnemy();
}

void PlaneDemoELement::setPlaneCName(const std::string& cname)
{
    // A repeated name returns before clearShown, so the running scene is not restarted. An empty
    // name on the first call returns too, as m_cName starts empty.
    if (cname == m_cName) return;
    m_cName = cname;
    clearShown();
    showInWorld(GameData::getInstance()->getElementDataByCName(cname), kPlaneAt);
}
