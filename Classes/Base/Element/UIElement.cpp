// The screen element: construction, life cycle, refresh functions, bindings,
// click dispatch, info tips while a widget is held, widget texts and the
// screen's script commands.
#include "Base/Element/UIElement.h"

#include "Base/App/Util.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/BaseUIField.h"
#include "Base/Element/ElementCommands.h"
#include "Base/Data/ScriptTable.h"
#include "Base/Element/UIElementCommands.h"
#include "Base/Element/LuaCallerElement.h"
#include "engine/ui/Text.h"

BaseElement* UIElement::s_waiting_tip = nullptr;

namespace {

// One key for both the one-shot and the repeating refresh, so starting either replaces the other.
const char* const kUpdateUiKey = "UIElement::updateUiCb";

// "do(name)": onDo(name) on the element when the action runs.
engine::Action* doCommand(UIElement& self, const std::vector<Param>& params, const std::vector<InitParam>&)
{
    const std::string name = BaseElement::parseParam(params, 0, std::string());
    engine::WeakRef<BaseElement> handle(&self);
    return CCCallElementFunc::create([handle, name]() {
        // The cast holds because the handle was made from a UIElement.
        auto* e = static_cast<UIElement*>(handle.get());
        if (!e) return;
        // The script called by onDo may remove this element; the extra reference keeps it alive
        // until the call returns.
        e->retain();
        e->onDo(name);
        e->release();
    });
}

engine::Action* showDialogCommand(UIElement& self, const std::vector<Param>& params, const std::vector<InitParam>&)
{
    return self.createShowDialogAction(BaseElement::parseParam(params, 0, std::string()));
}

engine::Action* closeDialogCommand(UIElement& self, const std::vector<Param>& params, const std::vector<InitParam>&)
{
    return self.createCloseDialogAction(BaseElement::parseParam(params, 0, std::string()));
}

engine::Action* showListCommand(UIElement& self, const std::vector<Param>& params, const std::vector<InitParam>&)
{
    return self.createShowListAction(BaseElement::parseParam(params, 0, std::string()));
}

} // namespace

const UIElementCommandTable& uiElementCommands()
{
    static const UIElementCommandTable table{
        {"do", 0, &doCommand},
        {"showDialog", 0, &showDialogCommand},
        {"closeDialog", 0, &closeDialogCommand},
        {"showList", 0, &showListCommand},
    };
    return table;
}

UIElement* UIElement::create()
{
    // The autorelease pool takes over the initial reference, so a caller that wants to keep the
    // element must retain it or give it a parent.
    auto* e = new UIElement();
    e->autorelease();
    return e;
}

UIElement::UIElement() = default;

UIElement::~UIElement()
{
    // Covers an element destroyed without cleanup; after a cleanup the list is empty and nothing
    // is deleted twice.
    clearUIFields();
}

void UIElement::cleanup()
{
    BaseElement::cleanup();
    clearUIFields();
}

void UIElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    // Touch-enabled children tap through to onClicked with their instance
    // name. The listener is set whole: a child's other callbacks go.
    if (const std::vector<BaseElement*>* owned = getOwnedElements()) {
        // Iterates over a copy, so the loop does not depend on the element's own list staying
        // unchanged.
        const std::vector<BaseElement*> children = *owned;
        // A child may outlive the screen, and a strong reference in its listener would make the
        // two keep each other alive.
        engine::WeakRef<BaseElement> self(this);
        for (BaseElement* child : children) {
            // Decided once, here: a child made touchable later gets no listener from this loop.
            if (!child || !child->isTouchEnable()) continue;
            Listener listener;
            listener.touchEnded = [self](BaseElement* sender, const engine::Vec2&) {
                auto* screen = static_cast<UIElement*>(self.get());
                if (!screen) return;
                // A click handler may close the screen, and onClicked still uses it afterwards for
                // the script hook.
                screen->retain();
                screen->onClicked(sender->getIName());
                screen->release();
            };
            child->setListener(listener);
        }
    }
    // The first refresh reaches only functions registered before this call; later ones wait for
    // the next updateUi.
    updateUi();
}

engine::Action* UIElement::createAction(const std::string& command, const std::vector<Param>& params,
                                        const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // True means that the name was recognised, even if the resulting action is null, so the base
    // commands are not tried then. A name in this table also hides a base command of the same
    // name.
    if (uiElementCommands().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

// ---- refresh ---------------------------------------------------------------

void UIElement::updateUi()
{
    // From a copy: a refresh function may add or remove others.
    const std::vector<std::pair<intptr_t, Func>> funcs = m_updateUiFuncs;
    // Because of the copy, a function removed during this pass still runs once more, and one added
    // during it waits for the next.
    for (const auto& entry : funcs)
        if (entry.second) entry.second();
}

void UIElement::updateUiCb(float)
{
    updateUi();
}

void UIElement::updateUiAsync()
{
    // Dropping the pending timer first merges several calls into one refresh. It also ends a
    // repeating refresh begun by scheduleUpdateUi.
    unschedule(kUpdateUiKey);
    scheduleOnce([this](float dt) { updateUiCb(dt); }, 0.0f, kUpdateUiKey);
}

void UIElement::scheduleUpdateUi(float interval)
{
    unschedule(kUpdateUiKey);
    schedule([this](float dt) { updateUiCb(dt); }, interval, kUpdateUiKey);
}

void UIElement::unscheduleUpdateUi()
{
    unschedule(kUpdateUiKey);
}

void UIElement::addUpdateUiFuncs(const Func& func, intptr_t id)
{
    // Ids are not checked for duplicates: the same id added twice runs both functions, in the
    // order they were added.
    m_updateUiFuncs.emplace_back(id, func);
}

void UIElement::removeUpdateUiFunc(intptr_t id)
{
    // Only the first match goes, so an id added twice needs two removals.
    for (auto it = m_updateUiFuncs.begin(); it != m_updateUiFuncs.end(); ++it)
        if (it->first == id) {
            m_updateUiFuncs.erase(it);
            return;
        }
}

// ---- model and bindings ----------------------------------------------------

void UIElement::setModel(BaseModel* model)
{
    m_model = model;
    // Bindings and click actions were made for the previous model and go with it, as do open info
    // tips. Refresh functions and the click listener stay. No refresh happens here, so callers
    // bind again and then call updateUi.
    clearUIFields();
    m_clickedActions.clear();
}

void UIElement::addUIField(BaseUIField* field, int group)
{
    if (!field) return;
    field->group = group;
    // The element owns the field from here on and deletes it, so it must come from `new` and be
    // added only once.
    m_uiFields.push_back(field);
}

void UIElement::clearUIFields()
{
    std::vector<BaseUIField*> fields;
    // The list is emptied before any field is deleted, so a field's destructor that reaches back
    // to this screen never meets a deleted entry.
    fields.swap(m_uiFields);
    for (BaseUIField* field : fields) delete field;
    clearAllInfoTips();
}

void UIElement::clearUIFields(int group)
{
    std::vector<BaseUIField*> kept;
    std::vector<BaseUIField*> dropped;
    // Both lists keep their order: with groups 0, 1, 0, clearing group 1 leaves the two fields of
    // group 0 as they were. Info tips stay, unlike in the overload that clears everything.
    for (BaseUIField* field : m_uiFields) (field->group == group ? dropped : kept).push_back(field);
    m_uiFields.swap(kept);
    for (BaseUIField* field : dropped) delete field;
}

// ---- clicks and UI events --------------------------------------------------

void UIElement::addUIClickedAction(const char* widgetName, const Func& action)
{
    // One action per name, a later one replacing the earlier; a null name is stored as the empty
    // text.
    m_clickedActions[widgetName ? widgetName : ""] = action;
}

// Does nothing here. It is called just before onClicked for layout widgets, but not for taps on
// child elements, which go straight to onClicked.
void UIElement::onWidgetClicked(const std::string&) {}

void UIElement::onClicked(const std::string& widgetName)
{
    // A click listener takes the place of all per-widget actions; the script hook below runs in
    // both cases.
    if (m_clickedListener) {
        // Called through a copy, since the handler may replace the listener and so destroy the
        // function being run.
        const TextFunc listener = m_clickedListener;
        listener(widgetName);
    } else {
        // Copied for the same reason: an action that calls setModel clears this map. Looking up an
        // unknown name adds an empty entry, which the test below skips.
        const Func action = m_clickedActions[widgetName];
        if (action) action();
    }
    LuaCaller::callLuaFunc(this, "_clicked", widgetName);
}

void UIElement::onDo(const std::string& name)
{
    LuaCaller::callLuaFunc(this, "_do", name);
}

void UIElement::notifyUiEvent(const std::string& event)
{
    // Collected first, so listeners may add or remove others while being told; one removed midway
    // still hears this event.
    std::vector<TextFunc> listeners;
    for (const auto& entry : m_uiEventListeners)
        if (entry.second) listeners.push_back(entry.second);
    for (const TextFunc& listener : listeners) listener(event);
}

void UIElement::setUiEventListener(int id, const TextFunc& listener)
{
    m_uiEventListeners[id] = listener;
}

void UIElement::removeUiEventListener(int id)
{
    m_uiEventListeners.erase(id);
}

// ---- info tips -------------------------------------------------------------

void UIElement::setInfoTipTrigerWidget(const std::string& widgetName, const InfoTipMaker& maker)
{
    m_infoTipCreators[widgetName] = maker;
}

BaseElement* UIElement::getInfoTip(const std::string& widgetName) const
{
    auto it = m_infoTips.find(widgetName);
    // An entry that is found may still hold null, as dropInfoTip empties entries without erasing
    // them.
    return it == m_infoTips.end() ? nullptr : it->second.get();
}

void UIElement::dropInfoTip(const std::string& widgetName)
{
    auto it = m_infoTips.find(widgetName);
    if (it == m_infoTips.end()) return;
    BaseElement* tip = it->second.get();
    // Emptied before the removal, so a nested call caused by it finds no tip to remove again.
    it->second = nullptr;
    if (tip) tip->removeFromParentAndCleanup(true);
}

void UIElement::onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget)
{
    BaseElement::onWidgetTouchBegan(name, widget);
    auto it = m_infoTipCreators.find(name);
    if (it == m_infoTipCreators.end() || !it->second) return;
    const InfoTipMaker maker = it->second;
    BaseElement* tip = maker();
    m_infoTips[name] = tip;
    if (tip && widget) autoInfoTipPosition(tip, widget->getWorldPosition());
}

void UIElement::onWidgetTouchMoved(const std::string& name, engine::ui::Widget* widget)
{
    BaseElement::onWidgetTouchMoved(name, widget);
    BaseElement* tip = getInfoTip(name);
    // Placed by the widget's position, not the finger's, so the tip follows a widget that moves
    // while held.
    if (tip && widget) autoInfoTipPosition(tip, widget->getWorldPosition());
}

bool UIElement::onWidgetTouchEnded(const std::string& name, engine::ui::Widget* widget)
{
    // Click handlers run while the tip is still up; it is dropped after them, and the base class
    // decides the result.
    onWidgetClicked(name);
    onClicked(name);
    dropInfoTip(name);
    return BaseElement::onWidgetTouchEnded(name, widget);
}

void UIElement::onWidgetTouchCanceled(const std::string& name, engine::ui::Widget* widget)
{
    BaseElement::onWidgetTouchCanceled(name, widget);
    // A cancelled touch only takes the tip away; no click is reported.
    dropInfoTip(name);
}

void UIElement::clearAllInfoTips()
{
    // Entries are emptied and not erased, which keeps the iteration valid.
    for (auto& entry : m_infoTips) {
        BaseElement* tip = entry.second.get();
        entry.second = nullptr;
        if (tip) tip->removeFromParentAndCleanup(true);
    }
}

// ---- owner chain and widget texts ---------------------------------------------

BaseElement* UIElement::getRoot()
{
    BaseElement* worldElement = getWorldElement();
    BaseElement* element = this;
    BaseElement* owner = getOwner();
    if (!owner) return nullptr;
    // Climbs until the next owner is the world element or there is none. For this -> panel -> page
    // -> world the answer is the page; an element owned directly by the world is its own root, and
    // one without an owner gives null.
    while (owner && owner != worldElement) {
        element = owner;
        owner = owner->getOwner();
    }
    return element;
}

void UIElement::setWidgetText(engine::ui::Widget* widget, const std::string& text)
{
    // The setter depends on the widget's actual class. A null widget or one of another kind fails
    // all three casts and is left unchanged.
    if (auto* label = dynamic_cast<engine::ui::Text*>(widget)) {
        label->setText(text);
    } else if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(widget)) {
        atlas->setStringValue(text);
    } else if (auto* bmFont = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        bmFont->setText(text);
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
void UIElement::setWidgetNumber(engine::ui::Widget* widget, int n, const char* format)
{
    // The format must take exactly one int: 7 with "x%d" shows "x7". A null format shows the bare
    // number.
    setWidgetText(widget, Util::createString(format ? format : "%d", n));
}
#pragma GCC diagnostic pop
