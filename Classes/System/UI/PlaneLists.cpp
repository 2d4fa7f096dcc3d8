/*
 * Binds the plane collection to three list screens, binds single planes to their rows, and runs
 * the button that feeds a plane while it is held. A list takes planes_model in initElement, and
 * its setModel names the row element and binds the list value through bindList; a row's setModel
 * then binds one plane's values. The hangar's list also puts a divider after the owned planes,
 * again after each redraw. In the feeding row the touch, the timer and the reply meet in feed,
 * which shares m_inFlight and m_queued so that the row sends one feed at a time.
 */
#include "System/UI/PlaneLists.h"

#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/SourceStoneModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/PlaneSelectElement.h"
#include "System/UI/UIField.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ImageView;
using engine::ui::ListView;
using engine::ui::LoadingBar;
using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;
const char* const kList = "ListView_planes";
// The divider's name in the list, so a redraw never shows two.
const char* const kDividerName = "plane_list_divider";
// The timer is started and stopped by this key, so both places must use the same one.
const char* const kFeedKey = "PlaneListItemForUp::doUpPlaneExp";

// The list of the collection's planes in that list value, rows of that data.
void bindList(UIElement* list, BaseModel* model, ModelValue<ModelList::Models*> PlanesModel::*value, const char* row)
{
    auto* planes = dynamic_cast<PlanesModel*>(model);
    if (!planes) return;
    // The row element is named before the field is added, so it is known by the time the field
    // fills the list. The member pointer lets one helper serve planes_owned and
    // planes_owned_first.
    list->setListItemElement(kList, row);
    list->addUIField(new UIField<ListView, ModelList::Models*, FieldPropData>(list, kList, planes->*value), kGroup);
}

void bindName(UIElement* row, PlaneModel* plane, const char* label)
{
    // Two fields drive the one label, so its text and its colour follow the plane independently.
    row->addUIField(new UIField<Text, std::string, FieldPropData>(row, label, plane->display_name), kGroup);
    row->addUIField(new UIField<Text, engine::Color3B, FieldPropColor>(row, label, plane->display_name_color), kGroup);
}

} // namespace

// Ties an update function to the life of a field: it is registered under this object's address,
// and the object then joins the owner's fields. When the field is deleted, the function goes with
// it.
UIFieldUpdate::UIFieldUpdate(UIElement* owner, std::function<void()> func) : m_owner(owner)
{
    m_owner->addUpdateUiFuncs(std::move(func), reinterpret_cast<intptr_t>(this));
    m_owner->addUIField(this, kGroup);
}

UIFieldUpdate::~UIFieldUpdate()
{
    // Uses the owner, which therefore has to be alive still when the field is deleted. The address
    // is the same key as in the constructor.
    m_owner->removeUpdateUiFunc(reinterpret_cast<intptr_t>(this));
}

// ---- the hangar's plane list -------------------------------------------------

const char* const PlaneSelectListElement::kDividerLayout = "ui/piane_unlock.ExportJson";

// The list fetches the shared collection itself, so whoever creates the screen need not give it a
// model. updateUi follows setModel because it works on the fields bound there.
void PlaneSelectListElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&planes_model);
    updateUi();
}

void PlaneSelectListElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* planes = dynamic_cast<PlanesModel*>(model);
    if (!planes) return;
    bindList(this, model, &PlanesModel::planes_owned_first, "uic/plane_list_item");
    // Not stored, because the constructor hands the object to this element's fields.
    new UIFieldUpdate(this, [this] { insertDivider(); });
    // A rebuild of the list by its value alone (a reply that changed the
    // planes) puts the divider back too.
    addUIField(new UIFieldModel<ModelList::Models*>(
                   this, planes->planes_owned_first, [this] { insertDivider(); }, false),
               kGroup);
}

// Safe to run repeatedly: the old divider is taken out first and a new one is put in where it now
// belongs. This matters because a full redraw and a change of the list value both call it.
void PlaneSelectListElement::insertDivider()
{
    ListView* list = m_list.get();
    if (!list) return;
    const std::vector<Widget*>& items = list->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->getName() != kDividerName) continue;
        list->removeItem(static_cast<int>(i));
        // items refers to the live list, which the removal has just changed, so the loop must not
        // go on. One removal is enough, as no call leaves two dividers.
        break;
    }
    const int owned = planes_model.getOwnedPlaneCount();
    // With the whole collection owned there is nothing to divide. The check follows the removal,
    // so gaining the last plane also takes the divider away.
    if (owned >= planes_model.getPlaneCount()) return;
    Widget* divider = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kDividerLayout);
    if (!divider) return;
    divider->setName(kDividerName);
    // With 3 of 8 planes owned the divider goes to index 3, behind rows 0 to 2. If the list holds
    // just 2 rows so far, the limit puts it at the end instead of past it.
    list->insertCustomItem(divider, std::min(owned, static_cast<int>(list->getItems().size())));
}

void PlaneListElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&planes_model);
    updateUi();
}

void PlaneListElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // Owned planes alone are listed here, so no divider is needed.
    bindList(this, model, &PlanesModel::planes_owned, "uic/planeSelectItemForRefine");
}

void PlaneUpListElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&planes_model);
    updateUi();
}

void PlaneUpListElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    bindList(this, model, &PlanesModel::planes_owned, "uic/planeListItemForUp");
}

// ---- rows -----------------------------------------------------------------------

PlaneModel* PlaneSelectListItemElement::plane() const
{
    return dynamic_cast<PlaneModel*>(getModel());
}

void PlaneSelectListItemElement::setModel(BaseModel* model)
{
    auto* p = dynamic_cast<PlaneModel*>(model);
    // The row takes the plane's name as its own element name, which lets it be looked up by plane.
    if (p) setIName(p->getName());
    UIElement::setModel(model);
    if (!p) return;
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon", p->name), kGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "wingman1", p->wingman1name), kGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "wingman2", p->wingman2name), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "wingman1", p->isWingman1Exist), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "wingman2", p->isWingman2Exist), kGroup);
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon_debris", p->debris_item), kGroup);
    addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "Image_country", p->country_icon), kGroup);
    // A plane without a stone gets no field, and the panel keeps the look its layout gave it.
    if (SourceStoneModel* stone = p->getSourceStone())
        addUIField(new UIField<Widget, std::string, FieldPropData>(this, "Panel_stone", stone->icon), kGroup);
    bindName(this, p, "Label_name");
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_lv", p->display_grade), kGroup);
    addUIField(new UIField<LoadingBar, int, FieldPropData>(this, "ProgressBar_debris", p->debris_percent), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_debris_status", p->debris_status), kGroup);
    ModelValue<BaseModel*>* equips[] = {&p->equip0, &p->equip1, &p->equip2, &p->equip3, &p->equip4, &p->equip5};
    // The elements count from 1 and the model from 0: i = 0 puts equip0 into "equip1".
    for (int i = 0; i < 6; ++i)
        addUIField(new UIField<UIElement, BaseModel*, FieldPropData>(this, Util::createString("equip%d", i + 1).c_str(),
                                                                     *equips[i]),
                   kGroup);
    // The two panels get opposite values for both visibility and touch, so one of them shows and
    // reacts while the other is hidden and disabled. "Button_bg" merely turns grey for a plane not
    // owned; its enabled state is not bound here.
    addUIField(new UIField<Widget, bool, FieldPropEnable, ValueConvNot>(this, "Panel_not_owned", p->isOwned), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible, ValueConvNot>(this, "Panel_not_owned", p->isOwned), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropEnable>(this, "Panel_owned", p->isOwned), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Panel_owned", p->isOwned), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropGray, ValueConvNot>(this, "Button_bg", p->isOwned), kGroup);
    addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, "redDot", p->isRedDotShow), kGroup);
}

void PlaneSelectListItemElement::onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget)
{
    UIElement::onWidgetTouchBegan(name, widget);
    PlaneModel* p = plane();
    // The press look of the button drops the grey; a plane not owned keeps it.
    if (name == "Button_bg" && widget && p && !p->getIsOwned()) Util::setGrayScaleCascade(widget, false);
}

void PlaneSelectListItemElement::onClicked(const std::string& name)
{
    PlaneModel* p = plane();
    if (!p) return;
    if (name == "Button_bg") {
        const std::string planeName = p->getName();
        // The index is static, so it is cleared before pushScene builds the hangar; setPlane then
        // selects by name.
        PlaneSelectElement::m_planeIndex = -1;
        // The cast gives null if the scene's element is of another class, and no plane is selected
        // then.
        if (auto* hangar = dynamic_cast<PlaneSelectElement*>(pushScene("scenes/planeSelect")))
            hangar->setPlane(planeName);
    } else if (name == "Button_add") {
        PlaneSelectElement::addFragment(getRoot(), p);
    }
}

void PlaneListItemForRefine::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* p = dynamic_cast<PlaneModel*>(model);
    if (!p) return;
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon", p->name), kGroup);
    bindName(this, p, "plane_name");
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "plane_level", p->display_grade), kGroup);
    const char* const stats[] = {"attack", "defence", "hp"};
    ModelValue<int>* values[] = {&p->attack, &p->defence, &p->hp};
    ModelValue<std::string>* could[] = {&p->attack_could_refined, &p->defence_could_refined, &p->hp_could_refined};
    ModelValue<int>* percents[] = {&p->attack_refined_percent, &p->defence_refined_percent, &p->hp_refined_percent};
    // The arrays run in parallel, so their order must match. For i = 0 the widgets are "attack",
    // "attack_refine" and "ProgressBar_attack", fed by the three attack values.
    for (int i = 0; i < 3; ++i) {
        const std::string stat = stats[i];
        addUIField(new UIField<Text, int, FieldPropData>(this, stats[i], *values[i]), kGroup);
        addUIField(new UIField<Text, std::string, FieldPropData>(this, (stat + "_refine").c_str(), *could[i]), kGroup);
        addUIField(new UIField<LoadingBar, int, FieldPropData>(this, ("ProgressBar_" + stat).c_str(), *percents[i]),
                   kGroup);
    }
}

void PlaneListItemForRefine::onClicked(const std::string& name)
{
    auto* p = dynamic_cast<PlaneModel*>(getModel());
    if (name != "btn_sel" || !p) return;
    // The row belongs to the picker list: the owner goes, and the row with it.
    BaseElement* picker = getOwner();
    // Must come before RemoveSelf, which can destroy this row; no member may be used after that.
    planes_model.setRefinePlane(p);
    if (picker) picker->RemoveSelf();
}

void PlaneListItemForUp::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* p = dynamic_cast<PlaneModel*>(model);
    if (!p) return;
    addUIField(new UIField<MaterialIcon, std::string, FieldPropData>(this, "icon", p->name), kGroup);
    addUIField(new UIField<ImageView, std::string, FieldPropData>(this, "Image_country", p->country_icon), kGroup);
    bindName(this, p, "Label_name");
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "Label_lv", p->display_grade), kGroup);
    addUIField(new UIField<LoadingBar, int, FieldPropData>(this, "ProgressBar_exp", p->exp_percent), kGroup);
}

void PlaneListItemForUp::onWidgetTouchBegan(const std::string& name, engine::ui::Widget*)
{
    if (name != "Button_bg") return;
    // Touching down sends nothing yet. Holding feeds once per kFeedInterval, while a shorter tap
    // gets its single feed from onClicked.
    schedule([this](float dt) { doUpPlaneExp(dt); }, kFeedInterval, kFeedKey);
}

void PlaneListItemForUp::onWidgetTouchCanceled(const std::string& name, engine::ui::Widget*)
{
    // Stops the timer alone; feeds already counted in m_queued still go out as the replies come
    // in.
    if (name == "Button_bg") stopFeeding();
}

void PlaneListItemForUp::onClicked(const std::string& name)
{
    if (name != "Button_bg") return;
    stopFeeding();
    // Only this row's feeds not yet sent are dropped; other requests stay.
    m_queued = 0;
    // The 0 marks a call from a click and skips the focus check, which a released button might
    // fail. With one feed in flight and three queued, the three are dropped and this one is queued
    // in their place.
    doUpPlaneExp(0);
}

void PlaneListItemForUp::stopFeeding()
{
    unschedule(kFeedKey);
}

void PlaneListItemForUp::doUpPlaneExp(float dt)
{
    engine::ui::Widget* button = m_button.get();
    // A positive dt means the timer called. If the button has lost its focus, the hold is over
    // even though no click or cancel came.
    if (dt > 0 && (!button || !button->isFocused())) {
        stopFeeding();
        return;
    }
    feed();
}

void PlaneListItemForUp::feed()
{
    auto* p = dynamic_cast<PlaneModel*>(getModel());
    if (!p) return;
    // Tested again for each feed, since the feeds before it may have used up what it needs.
    const std::string test = p->testUpExp();
    if (!test.empty()) {
        sendTip(test);
        // Without the stop, the timer would bring up the same tip on its next tick. The queue is
        // dropped too, as its feeds would meet the same test.
        stopFeeding();
        m_queued = 0;
        return;
    }
    // While this row's last feed is still on its way, the next one waits in
    // the row, so a release can drop it without touching other requests. A
    // feed that failed leaves the connection idle, which frees the row.
    if (m_inFlight && NetworkManager::getInstance()->isBusy()) {
        // Just counted; the reply to the feed in flight sends it.
        ++m_queued;
        return;
    }
    // Set before the request, so that a reply arriving at once can clear it and is not
    // overwritten.
    m_inFlight = true;
    engine::WeakRef<BaseElement> self(this);
    p->upExp([self] {
        auto* row = dynamic_cast<PlaneListItemForUp*>(self.get());
        // The row may have been removed before the reply; its queued feeds are then lost with it.
        if (!row) return;
        // Must be cleared before feed is called below. Otherwise a connection still busy would
        // make feed count the request again instead of sending it.
        row->m_inFlight = false;
        if (row->m_queued <= 0) return;
        // Taken off before sending. With two queued, this reply leaves 1 and sends one, and the
        // next reply leaves 0 and sends the last.
        --row->m_queued;
        row->feed();
    });
}
