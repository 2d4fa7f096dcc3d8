/*
 * Shows a star level by switching star images on and off and shifting the root node so that the
 * row stays centred. A level arrives as a plain count, as a star row's name, or from a plane's
 * cached record through a listener. The names are turned into a count and an offset, which
 * placeRoot applies. At most one plane is followed at a time, and m_planeName records which, so
 * that the listener can be found and removed again.
 */
#include "System/UI/StarLevelElement.h"

#include <algorithm>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "Base/Element/CommandArgs.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "engine/ui/Widget.h"

namespace {

const int kStars = 6;
const float kStarStep = 14.0f;

// The count is read when the action is built, 0 if the argument is missing, and is carried in the
// bound call.
engine::Action* setLevelCommand(StarLevelElement& self, const commands::Params& p, const commands::Named&)
{
    const int n = commands::argI(p, 0, 0);
    return commands::bindCall(self, [n](BaseElement& e) { static_cast<StarLevelElement&>(e).setLevel(n); });
}

} // namespace

const ScriptTable<StarLevelElement, engine::Action*>& StarLevelElement::commandTable()
{
    static const ScriptTable<StarLevelElement, engine::Action*> table{
        {"setLevel", 1, &setLevelCommand},
    };
    return table;
}

// The listener holds a raw pointer to this element, so it must be gone before the element is.
StarLevelElement::~StarLevelElement()
{
    stopFollowing();
}

void StarLevelElement::setLevel(int n)
{
    if (!findWidgetByName("star_00")) return;
    n = std::max(0, std::min(n, kStars));
    for (int i = 0; i < kStars; ++i)
        if (engine::ui::Widget* star = findWidgetByName(Util::createString("star_%02d", i))) star->setVisible(i < n);
}

int StarLevelElement::starPosition(const std::string& starName)
{
    const DataTable<StarData>& table = GameData::getInstance()->getStarTable();
    for (unsigned i = 0; i < table.count(); ++i)
        if (table[i].name == starName) return static_cast<int>(i);
    return -1;
}

// The offset is applied to the stored base position and not to the current one, so repeated calls
// do not add up.
void StarLevelElement::placeRoot(int stars, int offsetStars)
{
    setLevel(stars);
    if (engine::Node* root = getAmNode()) root->setPositionX(m_basePosition.x + kStarStep * offsetStars);
}

// A text that names no star row shows no star at the base position.
void StarLevelElement::setStarLevel(const std::string& starName)
{
    const int k = starPosition(starName);
    if (k < 0) return placeRoot(0, 0);
    // Position 2 shows 3 stars moved 2 steps, 28 points, to the right; position 5 shows 6 stars
    // moved 14 points to the left.
    placeRoot(k + 1, 4 - k);
}

// The offset is again five minus the star count. With 5 planes, position 7 gives 7 + 2 - 5 = 4
// stars and an offset of 4 - 7 + 4 = 1 step.
void StarLevelElement::setStarLevel_wingman(const std::string& starName)
{
    const int k = starPosition(starName);
    if (k < 0) return placeRoot(0, 0);
    const int p = planes_model.getPlaneCount();
    placeRoot(k + 2 - p, 4 - k + p - 1);
}

void StarLevelElement::setPlane(const std::string& planeName)
{
    // Has to come before m_planeName changes, since the old name is the way to the old listener.
    stopFollowing();
    m_planeName = planeName;
    VarData<std::string>& star = PlanesVarData::getInstance()->getPlane(planeName).star;
    star.addListener(
        [this](const std::string&) {
            // Looks the record up by name on each change instead of keeping a reference, which
            // would dangle once the record is destroyed.
            auto& planes = PlanesVarData::getInstance()->planes;
            auto it = planes.find(m_planeName);
            if (it != planes.end()) setStarLevel(it->second.star);
        },
        listenerKey(this));
    // Shows the present level at once instead of waiting for the next change.
    setStarLevel(star);
}

void StarLevelElement::stopFollowing()
{
    // An empty name means nothing is followed, so onExit and the destructor can both call this.
    if (m_planeName.empty()) return;
    // A cache reset destroys the records with their listeners; a record made
    // since then holds none of ours.
    auto& planes = PlanesVarData::getInstance()->planes;
    auto it = planes.find(m_planeName);
    if (it != planes.end()) it->second.star.removeListener(listenerKey(this));
    m_planeName.clear();
}

void StarLevelElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    // Taken before any shift, as placeRoot measures from it. Five stars, shown next, is the count
    // that needs no shift.
    if (engine::Node* root = getAmNode()) m_basePosition = root->getPosition();
    setLevel(5);
}

void StarLevelElement::onExit()
{
    BaseElement::onExit();
    stopFollowing();
}

// Commands in this class's own table come first; what the table does not build goes to the base
// class.
engine::Action* StarLevelElement::createAction(const std::string& command, const std::vector<Param>& params,
                                               const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    if (commandTable().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

void StarLevelElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    if (name == "scale") {
        setScale(value.value);
        return;
    }
    BaseElement::onApplyInitParam(name, op, value);
}
