// Elements created by elements: their data, owner, inherited stats and place;
// the child elements of the data; init params; the change into other data.
#include <cstdio>

#include "Base/App/Random.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Data/WatcherData.h"
#include "engine/armature/Armature.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"

namespace {

// A plain argument holding a number (the text a script would have written).
Param numberParam(float v)
{
    // Nine significant digits are enough for a float to survive the trip through text unchanged:
    // 0.1f is written as "0.100000001". The longest such text, with sign and exponent, is about
    // fifteen characters, so it fits the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    Param p;
    p.valid = p.parse(text);
    return p;
}

InitParam initParam(const char* name, InitParam::Op op, float v)
{
    InitParam ip;
    ip.name = name;
    ip.op = op;
    ip.value = numberParam(v);
    ip.valid = true;
    return ip;
}

// The value an init param applies: one item of a list, picked at random, or
// the plain (or dynamic) number. An empty list ("[]": no items and no text)
// picks nothing.
bool isEmptyList(const Param& value)
{
    // A number set without its text would count as empty here, so a Param made in code has to go
    // through parse, as numberParam does.
    return value.floatArray.empty() && value.strValue.empty() && !value.isDynamic();
}

// `items` is the value's list in the wanted type; `plain` its plain number.
template <typename T>
bool pick(const Param& value, const std::vector<T>& items, T plain, T& out)
{
    if (!items.empty()) {
        // The cast to unsigned keeps the remainder within the list even for a negative random
        // number.
        out = items[static_cast<unsigned long>(Random::next()) % items.size()];
        return true;
    }
    // `out` is written even when the result is false, so callers must check the result before they
    // use it.
    out = plain;
    return !isEmptyList(value);
}

bool pickNumber(const Param& value, float& out)
{
    return pick(value, value.floatArray, value.value, out);
}
bool pickInt(const Param& value, int& out)
{
    return pick(value, value.intArray, value.intValue, out);
}

// The origin counts only for a plain "=": with current 30, v 10 and origin 50, ADD gives 40, SUB
// gives 20 and SET gives 60. An op that is neither ADD nor SUB is treated as SET.
float applyOp(float current, int op, float v, float origin)
{
    switch (op) {
    case InitParam::ADD: return current + v;
    case InitParam::SUB: return current - v;
    default: return v + origin;
    }
}

} // namespace

// An element that is itself a world creates into itself, even when another world is the live one.
// The result can be null, and createElement copes with that.
World* BaseElement::getCreationWorld()
{
    const ElementWorldHooks& hooks = elementWorldHooks();
    if (hooks.asWorld)
        if (World* own = hooks.asWorld(this)) return own;
    return liveWorld();
}

// parseNames splits `names` into the data's cname and the instance name; an empty instance name
// falls back to the data's own i_name in the overload below.
BaseElement* BaseElement::createElement(const std::string& names, const std::string& place)
{
    std::vector<std::string> parts;
    parseNames(names, parts);
    const ElementData* data = ElementFactory::getElementDataByCName(parts[0]);
    if (!data) {
        engine::logError("element %s: no element data named \"%s\" to create", m_cName.c_str(), parts[0].c_str());
        return nullptr;
    }
    return createElement(data, place, parts[1], nullptr);
}

BaseElement* BaseElement::createElement(const ElementData* data, const std::string& place, const std::string& iname,
                                        engine::Ref* userData)
{
    if (!data) return nullptr;
    // The name is taken before the reference is followed, so it comes from the referring data
    // while everything after this uses the referenced data. Only one reference is followed.
    std::string name = iname.empty() ? data->i_name : iname;
    if (!data->reference.empty()) {
        data = ElementFactory::getElementDataByCName(data->reference);
        if (!data) return nullptr;
    }
    World* world = getCreationWorld();
    const ElementWorldHooks& hooks = elementWorldHooks();
    BaseElement* worldElement = (world && hooks.asElement) ? hooks.asElement(world) : nullptr;

    BaseElement* host = nullptr; // the element a "target" or "contact" place puts it in
    // Both hosts are looked up before the factory runs, so a missing target or contact returns
    // null without leaving a half-placed element behind.
    if (place == "target" && !(host = getTargetForUse())) return nullptr;
    if (place == "contact" && !(host = m_contactTarget.get())) return nullptr;

    BaseElement* element = ElementFactory::create(data, world);
    if (!element) return nullptr;

    // The owned list holds a reference, released in clearElement, so an element that ends up with
    // no parent below still lives as long as it stays in that list.
    addOwnedElement(element);
    element->m_iName = name.empty() ? element->m_classType + "_i" : name;
    element->setUserObject(userData);
    element->setOwner(this);
    // The mask passes down only if this element hands it on and the new data accepts it. The flag
    // is copied too, so the new element can hand the mask on to what it creates.
    if (m_propMaskInherit && data->prop_mask_from_owner) {
        element->m_propMaskInherit = true;
        element->setPropMask(m_propMask);
    }
    // Rates multiply and critical adds up: an owner with attack rate 1.5 and an element with 2
    // give 3, while criticals of 0.1 and 0.2 give 0.3.
    element->setAttackRate(element->getAttackRate() * m_attackRate);
    element->setHpRate(element->getHpRate() * m_hpRate);
    element->setCritical(element->getCritical() + m_critical);

    engine::Node* uiLayer = (world && hooks.getUILayer) ? hooks.getUILayer(world) : nullptr;
    const bool thisIsWorld = worldElement == this;
    if (place == "world" || (place == "ui" && !uiLayer)) {
        if (worldElement) worldElement->addChild(element);
        // For the world element itself the new child starts at its local origin; for others the
        // position in the world is already in the world element's coordinates.
        element->setPosition(thisIsWorld ? engine::Vec2::ZERO : getPositionInWorld());
        element->setTimeScale(worldElement ? worldElement->getTimeScale() : m_timeScale);
    } else if (place == "parent") {
        if (getParent()) getParent()->addChild(element);
        // The new element becomes a sibling, so this element's own position is valid in the shared
        // parent without conversion.
        element->setPosition(thisIsWorld ? engine::Vec2::ZERO : getPosition());
        element->setTimeScale(m_timeScale);
    } else if (place == "this") {
        addChild(element);
        element->setPosition(m_anchorInPoints);
        element->setTimeScale(m_timeScale);
    } else if (place == "ui") {
        uiLayer->addChild(element);
        // The shift turns a world position into the layer's coordinates. With the layer's origin
        // at 0 and the world element scrolled to -300, it is 300, so an element at world x 500 is
        // put at 200 in the layer and appears in the same spot on screen.
        engine::Vec2 shift = worldElement ? uiLayer->convertToWorldSpace(engine::Vec2::ZERO) -
                                                worldElement->convertToWorldSpace(engine::Vec2::ZERO)
                                          : engine::Vec2::ZERO;
        element->setPosition(getPositionInWorld() - shift);
        element->setTimeScale(m_timeScale);
    } else if (host) {
        host->addChild(element);
        element->setPosition(host->m_anchorInPoints);
        element->setTimeScale(host->m_timeScale);
    } else if (!place.empty()) {
        // Any other place is a name, tried in order as a widget of the layout, an element and an
        // armature bone; each search is skipped once an earlier one has matched. An empty place
        // adds the element nowhere and leaves that to the caller.
        auto* widget = dynamic_cast<engine::ui::Widget*>(m_widget ? findWidgetByName(place) : nullptr);
        BaseElement* named = widget ? nullptr : findElementByIName(place);
        engine::Node* bone = (widget || named || !m_armature) ? nullptr : m_armature->getBone(place);
        if (widget) {
            widget->addNode(element);
            const engine::Size& size = widget->getSize();
            element->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            element->setTimeScale(m_timeScale);
        } else if (named) {
            named->addChild(element);
            element->setPosition(named->m_anchorInPoints);
            element->setTimeScale(named->m_timeScale);
        } else if (auto* b = dynamic_cast<engine::Bone*>(bone)) {
            // The display count before the call is the first free index: with two displays the
            // element becomes number 2, and the next line switches the bone to it. The bone places
            // it, so no position is set.
            b->addDisplay(element, static_cast<int>(b->getDisplayCount()));
            b->changeDisplayByIndex(static_cast<int>(b->getDisplayCount()) - 1, true);
        } else if (worldElement) {
            // A name that matches nothing puts the element in the middle of the world element.
            worldElement->addChild(element);
            const engine::Size& size = worldElement->getContentSize();
            element->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        }
    }

    if (m_inheritDirection) element->setDirection(m_direction);
    if (m_listener && m_listener->elementCreated) {
        // The callback is copied first, so it may replace or clear the listener while it runs.
        auto created = m_listener->elementCreated;
        created(this, element);
    }
    return element;
}

// Creates the child elements listed in the data and places them through init params. A child in
// "this" sets its offset from the anchor; one created elsewhere adds it to the position
// createElement gave it: from an owner at world x 200, a child with x 10 in "world" lands at 210.
void BaseElement::createChildElements(const ElementData* data)
{
    for (const ElementData* child : data->elements) {
        if (!child) continue;
        // A copy, because the data is shared and must not grow. The data's own params come first,
        // so for a child in "this" the x, y and d added below override them.
        std::vector<InitParam> params = child->initParams;
        const bool inThis = child->createIn == "this";
        const InitParam::Op op = inThis ? InitParam::SET : InitParam::ADD;
        params.push_back(initParam("x", op, child->x));
        params.push_back(initParam("y", op, child->y));
        params.push_back(initParam("d", InitParam::SET, static_cast<float>(child->direction)));
        // A child outside this element's subtree is bound to its owner, so that it dies and is
        // cleared along with it.
        if (!inThis) params.push_back(initParam("bto", InitParam::SET, 1.0f));
        // Must stay behind x and y: "spwo" measures the offset from the owner at the moment it is
        // applied.
        if (child->createIn == "world") params.push_back(initParam("spwo", InitParam::SET, 1.0f));
        BaseElement* element = createElement(child, child->createIn, std::string(), nullptr);
        if (!element) continue;
        element->applyInitParams(params);
        element->setVisible(child->visible);
        element->setLocalZOrder(child->z_order);
    }
}

void BaseElement::applyInitParams(const std::vector<InitParam>& params)
{
    for (const InitParam& p : params) onApplyInitParam(p.name, p.op, p.value);
}

// Returns the index of the first param with that name, not its value, or -1 if there is none.
int BaseElement::getInitParamValue(const std::vector<InitParam>& params, const std::string& name)
{
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

// Applies one param by name. Unknown names are ignored, and an empty list leaves the property as
// it was. "wtr", "bto", "spwo" and "pos" disregard the op.
void BaseElement::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    // The origin of "=" on positions: the parent element's anchor in points,
    // unless the parent is the world's UI layer (or not an element).
    auto origin = [this]() {
        auto* parent = dynamic_cast<BaseElement*>(getParent());
        const ElementWorldHooks& hooks = elementWorldHooks();
        engine::Node* ui = (liveWorld() && hooks.getUILayer) ? hooks.getUILayer(liveWorld()) : nullptr;
        return (parent && parent != ui) ? parent->m_anchorInPoints : engine::Vec2::ZERO;
    };
    auto parentSize = [this]() { return getParent() ? getParent()->getContentSize() : engine::Size(); };

    float v = 0.0f;
    int i = 0;
    if (name == "x" || name == "px") {
        if (!pickNumber(value, v)) return;
        // "px" and "py" are fractions of the parent's size: 0.5 in a parent 400 wide is 200, to
        // which "=" then adds the origin.
        if (name == "px") v *= parentSize().width;
        setPositionX(applyOp(getPositionX(), op, v, origin().x));
    } else if (name == "y" || name == "py") {
        if (!pickNumber(value, v)) return;
        if (name == "py") v *= parentSize().height;
        setPositionY(applyOp(getPositionY(), op, v, origin().y));
    } else if (name == "d") {
        if (!pickInt(value, i)) return;
        setDirection(applyOp(m_direction, op, static_cast<float>(i), 0.0f));
    } else if (name == "rx") {
        if (!pickNumber(value, v)) return;
        setRotationX(applyOp(getRotationX(), op, v, 0.0f));
    } else if (name == "ry") {
        if (!pickNumber(value, v)) return;
        setRotationY(applyOp(getRotationY(), op, v, 0.0f));
    } else if (name == "wtr") {
        if (WatcherData* watcher = ElementFactory::getWatcherDataByCName(value.strValue)) addWatchByData(watcher);
    } else if (name == "bto") {
        // Only the value 1 acts; 0 does not undo an earlier binding.
        if (pickInt(value, i) && i == 1) bindToOwner();
    } else if (name == "spwo") {
        if (!pickInt(value, i) || i != 1 || !m_owner) return;
        // Kept at the present offset from the owner, for ever.
        engine::Vec2 offset = getPositionInWorld() - m_owner->getPositionInWorld();
        std::vector<Param> args{numberParam(-1.0f), numberParam(1.0f), numberParam(offset.x), numberParam(offset.y)};
        if (engine::Action* sync = createAction("syncOffsetPosWithOwner", args, std::vector<InitParam>()))
            runAction(sync);
    } else if (name == "pos") {
        // Copies the position of a named element under the parent or, failing that, of a widget in
        // the parent's layout; if neither is found the element stays where it is.
        auto* parent = dynamic_cast<BaseElement*>(getParent());
        if (!parent) return;
        if (BaseElement* e = parent->findElementByIName(value.strValue))
            setPosition(e->getPosition());
        else if (engine::Node* w = parent->m_widget ? parent->findWidgetByName(value.strValue) : nullptr)
            setPosition(w->getPosition());
    }
}

void BaseElement::transformTo(const std::string& cname)
{
    const ElementData* data = ElementFactory::getElementDataByCName(cname);
    if (!data) {
        engine::logError("element %s: no element data named \"%s\" to transform into", m_cName.c_str(), cname.c_str());
        return;
    }
    transformTo(data);
}

// Rebuilds this same object from other data. The partial clear keeps the owner, target and
// on-remove listeners, so references to the element stay valid.
void BaseElement::transformTo(const ElementData* data)
{
    if (!data) return;
    clearElement(true);
    engine::Vec2 position = getPosition();
    initElement(data);
    // Puts back the position saved before initElement, which may have moved the element. The
    // update and the motion streak follow because clearElement stopped the one and removed the
    // other.
    setPosition(position);
    scheduleUpdate();
    if (data->motion_streak.enable) createMotionStreak();
    const ElementWorldHooks& hooks = elementWorldHooks();
    if (liveWorld() && hooks.batchAm) hooks.batchAm(liveWorld(), this);
}
