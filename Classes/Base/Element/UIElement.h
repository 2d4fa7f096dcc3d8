#pragma once
// The screen element: the class behind every screen, dialog, pop-up and list
// row. Its look is normally a UI layout (the data's "am_file"); on top of
// BaseElement it keeps UI refresh functions, widget bindings to a view model,
// click dispatch (widgets and touch-enabled children to the screen's handlers
// and to its Lua script's "_clicked"), info tips shown while a widget is held,
// the script commands "do", "showDialog", "closeDialog" and "showList", list
// and grid filling, dialog animations, tips and the one waiting tip.
//
// The implementation is split by concern:
//   UIElement.cpp         construction, life cycle, refresh, fields, clicks,
//                         info tips, widget texts, script commands
//   UIElementLists.cpp    list views and grids filled from templates or elements
//   UIElementDialogs.cpp  dialog pop-in and pop-out, tips, the waiting tip,
//                         info-tip placement
//   UIElementServices.cpp the class operations that reach screens and models
//                         of higher layers (confirmations, cost checks,
//                         rewards, purchases, the item-source dialog) through
//                         ScreenServices (ScreenServices.h)
//
// Holding rules: the bindings are owned; info tips, list rows and grid cells
// belong to the node tree (the info-tip map names them weakly); the model is
// only referenced. The waiting tip is retained while s_waiting_tip names it.
// Game thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "engine/base/WeakRef.h"

class BaseModel;
class BaseUIField;
class ConfirmDialog;
class GridElement;
namespace engine {
namespace ui {
class ListView;
} // namespace ui
} // namespace engine

class UIElement : public BaseElement {
public:
    using Func = std::function<void()>;
    using TextFunc = std::function<void(const std::string&)>;
    using InfoTipMaker = std::function<BaseElement*()>;
    // Fills a template row (the row widget and its index).
    using ItemFill = std::function<void(engine::ui::Widget* item, int index)>;
    // Fills an element row (the row's element, maybe none, and its index).
    using ElementFill = std::function<void(BaseElement* element, int index)>;
    using ConfirmFunc = std::function<void(ConfirmDialog* dialog)>;

    static UIElement* create();
    UIElement();
    ~UIElement() override;

    // ---- the screen's own virtual operations, in slot order --------------
    // Runs every refresh function that is not empty, in insertion order.
    virtual void updateUi();
    // A hook for subclasses; nothing here.
    virtual void onWidgetClicked(const std::string& widgetName);
    // The script's "<module>_do" with the name.
    virtual void onDo(const std::string& name);
    // The click listener (or else the widget's click action), then the
    // script's "<module>_clicked" with the name.
    virtual void onClicked(const std::string& widgetName);
    // Keeps the model, then drops every binding and every click action;
    // subclasses call it first and then add theirs.
    virtual void setModel(BaseModel* model);

    // ---- element operations the screen overrides --------------------------
    void cleanup() override;
    void initElement(const ElementData* data) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    void onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget) override;
    void onWidgetTouchMoved(const std::string& name, engine::ui::Widget* widget) override;
    bool onWidgetTouchEnded(const std::string& name, engine::ui::Widget* widget) override;
    void onWidgetTouchCanceled(const std::string& name, engine::ui::Widget* widget) override;

    // ---- refresh -----------------------------------------------------------
    // Scheduler callback: updateUi.
    void updateUiCb(float dt);
    // updateUi once on the next scheduler pass; several calls give one refresh.
    void updateUiAsync();
    // updateUi every `interval` seconds.
    void scheduleUpdateUi(float interval);
    void unscheduleUpdateUi();
    // Ids need not be unique; removing drops the first entry of the id.
    // Bindings use their own address as id, hence intptr_t.
    void addUpdateUiFuncs(const Func& func, intptr_t id);
    void removeUpdateUiFunc(intptr_t id);

    // ---- model and bindings ------------------------------------------------
    BaseModel* getModel() const { return m_model; }
    // The screen owns the field from now on.
    void addUIField(BaseUIField* field, int group);
    // Deletes every binding, then removes every info tip shown.
    void clearUIFields();
    // Deletes the bindings of that group; the others keep their order.
    void clearUIFields(int group);
    const std::vector<BaseUIField*>& getUIFields() const { return m_uiFields; }

    // ---- clicks and UI events ----------------------------------------------
    // Inserts or replaces the click action of the widget name.
    void addUIClickedAction(const char* widgetName, const Func& action);
    // When set, replaces the per-widget click actions (the scripts set it).
    void setClickedListener(const TextFunc& listener) { m_clickedListener = listener; }
    // Calls every UI event listener that is not empty, with the event.
    void notifyUiEvent(const std::string& event);
    void setUiEventListener(int id, const TextFunc& listener);
    void removeUiEventListener(int id);

    // ---- info tips ------------------------------------------------------------
    // Inserts or replaces the info-tip maker of the widget name.
    void setInfoTipTrigerWidget(const std::string& widgetName, const InfoTipMaker& maker);
    // The tip shown for the widget, or none.
    BaseElement* getInfoTip(const std::string& widgetName) const;
    bool hasInfoTipEntry(const std::string& widgetName) const { return m_infoTips.count(widgetName) > 0; }

    // The top element of the owner chain below the world: the element itself
    // when the world owns it, none without an owner.
    BaseElement* getRoot();

    // ---- widget operations -----------------------------------------------------
    // The text of a label, atlas label or bitmap-font label; nothing on any
    // other widget or on none.
    static void setWidgetText(engine::ui::Widget* widget, const std::string& text);
    static void setWidgetNumber(engine::ui::Widget* widget, int n, const char* format = "%d");

    // ---- lists and grids (UIElementLists.cpp) ---------------------------------
    using BaseElement::createElement;
    // An element of that name (or data) added to the widget as a node at the
    // centre of its content size; none when it cannot be made.
    BaseElement* createElement(const std::string& name, engine::ui::Widget* widget);
    BaseElement* createElement(const ElementData* data, engine::ui::Widget* widget);
    // The layout file becomes the list's row template.
    void setListItemModel(engine::ui::ListView* listView, const char* file);
    void addListItem(engine::ui::ListView* listView, const ItemFill& fill);
    void updateList(engine::ui::ListView* listView, int count, const ItemFill& fill);
    // Which element fills the rows of the list (cells of the grid) of that name.
    void setListItemElement(const std::string& listName, const std::string& elementName);
    void setGridItemElement(const std::string& gridName, const std::string& elementName);
    // The registered element name of a list or grid ("" when none).
    std::string getItemElementName(const void* listOrGrid) const;
    BaseElement* addListElement(engine::ui::ListView* listView, const std::string& name);
    BaseElement* addListElement(engine::ui::ListView* listView, BaseModel* model);
    void updateListElement(engine::ui::ListView* listView, const std::vector<BaseModel*>& models);
    void updateListElement(engine::ui::ListView* listView, int count, const ElementFill& fill);
    void updateGridElement(GridElement* grid, const std::vector<BaseModel*>& models);
    // The rows of the list slide in from the right one after another, or none.
    engine::Action* createShowListAction(const std::string& name);
    void showListView(const std::string& name);

    // ---- dialogs, tips (UIElementDialogs.cpp) ---------------------------------
    engine::Action* createShowDialogAction(const std::string& widgetName);
    engine::Action* createCloseDialogAction(const std::string& widgetName);
    void showDialog(const std::string& widgetName);
    void closeDialog(const std::string& widgetName);
    // Class operations: they act on the world of the running scene and do
    // nothing without one.
    static void sendTip(const std::string& text);
    static void sendUpTip(const std::string& text);
    // One after another, 1 s apart, as an action of this element.
    void sendUpTips(const std::vector<std::string>& texts);
    static void showWaitingTip(const std::string& text);
    static void removeWaitingTip();
    static BaseElement* getWaitingTip() { return s_waiting_tip; }
    // Places the tip next to the point (world coordinates), inside the world.
    void autoInfoTipPosition(BaseElement* tip, const engine::Vec2& point);
    void clearAllInfoTips();
    // The world element of the running scene, or none.
    static BaseElement* getRunningWorld();

    // ---- confirmations, cost checks, rewards, purchase (UIElementServices.cpp)
    // Two buttons; OK receives the dialog and must close it.
    static ConfirmDialog* confirm(const std::string& message, const ConfirmFunc& onOk, const Func& onCancel);
    // Two buttons; the dialog closes itself after either.
    static ConfirmDialog* confirmAuto(const std::string& message, const Func& onOk, const Func& onCancel);
    static ConfirmDialog* confirmOne(const std::string& message, const Func& onOk);
    // True when the player can afford it; else a dialog offers more and the
    // answer is false.
    static bool goldCostCheck(int cost, const Func& onCancel = Func());
    static bool diamondCostCheck(int cost);
    static bool tiliEnoughCheck(int cost);
    static bool vipMetCheck(const std::string& funcName);
    static void reward(const Func& onDone);
    static void rewardEx(const std::string& title, const std::string& message, const Func& onDone);
    static void charge(const std::string& chargeId, const std::string& chargeText, const Func& onDone);
    static void queryChargeResult(const std::string& orderId, const std::string& thirdOrderId, int attempt,
                                  const Func& onDone);
    static BaseElement* showItemSourceDlg(const std::string& itemName, const std::string& countText);
    static BaseElement* showItemSourceDlg(const std::string& itemName, int needed);

protected:
    // The info tip's entry goes empty and its tip leaves the scene.
    void dropInfoTip(const std::string& widgetName);

    // ---- fields, in declaration order -----------------------------------
    std::unordered_map<int, TextFunc> m_uiEventListeners;
    TextFunc m_clickedListener;
    std::vector<std::pair<intptr_t, Func>> m_updateUiFuncs;
    std::vector<BaseUIField*> m_uiFields; // owned
    std::unordered_map<const void*, std::string> m_itemElementNames;
    std::unordered_map<std::string, Func> m_clickedActions;
    BaseModel* m_model = nullptr; // not owned
    std::map<std::string, InfoTipMaker> m_infoTipCreators;
    // Tips belong to the node tree; a tip that went away reads as none.
    std::map<std::string, engine::WeakRef<BaseElement>> m_infoTips;

    static BaseElement* s_waiting_tip; // retained
};
