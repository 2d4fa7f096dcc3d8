/*
 * Offers the factory kinds for a mine slot, either to build on an empty slot or to change the kind
 * of a built one; m_rebuild selects the layout, prices and request. setData stores the slot,
 * callback and mode, then updateUi fills one panel per kind. A button press goes through
 * onBuildBtnClicked, which turns the tag into a kind and hands it to build or rebuild. Both end in
 * finish after a successful reply, which closes the dialog and informs the caller.
 */
#include "System/Screens/MineBuildDialog.h"

#include "Base/App/FileCache.h"
#include "Base/App/Util.h"
#include "System/Model/MineModel.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/UI/OpenInWorld.h"
#include "engine/ui/ImageView.h"

namespace {

const char* const kBuildDialog = "scenes2/MineBuildDialog";
const char* const kRebuildDialog = "scenes2/MineRebuildDialog";
const char* const kItemLayout = "ui/mineBuildItem.ExportJson";
const char* const kPanels[] = {"panel_mine_1", "panel_mine_2", "panel_mine_3"};

} // namespace

MineBuildDialog* MineBuildDialog::showDialog(MineItem* item, const Callback& callback, bool rebuild)
{
    auto* dialog =
        openInRunningWorld<MineBuildDialog>(rebuild ? kRebuildDialog : kBuildDialog, "this", "MineBuildDialog");
    if (dialog) dialog->setData(item, callback, rebuild);
    return dialog;
}

void MineBuildDialog::setData(MineItem* item, const Callback& callback, bool rebuild)
{
    holdSlot(item);
    m_callback = callback;
    // The mode must be set before updateUi, since fillPanel takes the level, star, price and
    // button state from it.
    m_rebuild = rebuild;
    updateUi();
}

void MineBuildDialog::initElement(const ElementData* data)
{
    // The order fixes the panel and the button tag of a kind: index 0 is "gold" in "panel_mine_1".
    m_kinds = {"gold", "exp", "tili"};
    UIElement::initElement(data);
}

void MineBuildDialog::onExit()
{
    // The callback is not run here, so closing the dialog without a successful reply leaves the
    // caller uninformed; finish alone runs it.
    UIElement::onExit();
}

std::string MineBuildDialog::kindAt(int index) const
{
    // An empty string stands for a tag outside the list, and onBuildBtnClicked then ignores the
    // press.
    if (index < 0 || index >= static_cast<int>(m_kinds.size())) return std::string();
    return m_kinds[static_cast<size_t>(index)];
}

void MineBuildDialog::updateUi()
{
    // This check also covers fillPanel, which reads m_item directly in rebuild mode.
    if (!liveItem()) return;
    if (!m_rebuild) setWidgetText(findWidgetByName("text_time"), mine_model.getMineTimeStr("gold", 1, 1));
    // The limit of 3 matches kPanels; a fourth kind needs another panel name there as well as a
    // higher limit.
    for (int i = 0; i < static_cast<int>(m_kinds.size()) && i < 3; ++i) fillPanel(i, findWidgetByName(kPanels[i]));
}

void MineBuildDialog::fillPanel(int index, engine::ui::Widget* panel)
{
    if (!panel) return;
    // Refreshing replaces the old row, so rows and their touch listeners do not pile up in the
    // panel.
    panel->removeAllChildren();
    engine::ui::Widget* row = FileCache::createWidget(kItemLayout);
    if (!row) return;
    panel->addChild(row);
    const std::string& kind = m_kinds[static_cast<size_t>(index)];
    // A new factory is shown with its starting values, level 1 and star 0, while a rebuild shows
    // what the other kind would yield at the slot's present level and star.
    const int level = m_rebuild ? m_item->mineLevel : 1;
    const int star = m_rebuild ? m_item->mineStar : 0;
    feature::showFrame(row->findWidgetByName("image_mine_icon"), feature::kMineSheet,
                       MineModel::getImage(kind, level, true, false));
    feature::showFrame(row->findWidgetByName("image_name"), feature::kMineSheet, MineModel::getNameImage(kind));
    feature::plainIcon(this, row->findWidgetByName("panel_icon_mine"), kind);
    feature::plainIcon(this, row->findWidgetByName("panel_icon_price"), m_rebuild ? "diamond" : "gold");
    setWidgetText(row->findWidgetByName("text_production"), mine_model.getProductionStr(kind, level, star));
    engine::ui::Widget* owner = row->findWidgetByName("image_owner");
    engine::ui::Widget* button = row->findWidgetByName("btn_create");
    if (m_rebuild) {
        setWidgetText(row->findWidgetByName("text_price"), mine_model.getRebuildPriceStr(kind, level));
        setWidgetText(row->findWidgetByName("label_btn_create"), "改 建");
        // The kind the slot already has is marked with the owner picture and its button is
        // disabled, so a rebuild has to change the kind.
        const bool present = kind == m_item->mineId;
        if (owner) owner->setVisible(present);
        if (button) button->setEnabled(!present);
    } else {
        setWidgetText(row->findWidgetByName("text_price"), mine_model.getBuildPriceStr(kind, 1));
        setWidgetText(row->findWidgetByName("label_btn_create"), "建 造");
        if (owner) owner->setVisible(false);
    }
    if (!button) return;
    button->setTag(index);
    // The rename comes after the lookup of "btn_create" and gives the buttons distinct names, such
    // as "btn_create_gold". A refresh still finds the plain name because it starts from a new row.
    button->setName(Util::createString("btn_create_%s", kind.c_str()));
    engine::WeakRef<BaseElement> self(this);
    button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
        auto* dialog = static_cast<MineBuildDialog*>(self.get());
        if (!dialog) return;
        // The press can end in finish, which removes the dialog; the extra reference keeps the
        // object valid until the handler returns.
        dialog->retain();
        dialog->onBuildBtnClicked(sender, event);
        dialog->release();
    });
}

void MineBuildDialog::onBuildBtnClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended || !liveItem()) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    const std::string kind = button ? kindAt(static_cast<int>(button->getTag())) : std::string();
    if (kind.empty()) return;
    // This test comes before either path, so a refused stamina factory leads to no cost check,
    // question or request.
    if (kind == "tili" && mine_model.bHasTiliFactory()) {
        confirmOne("你已经拥有一座能量厂了，无法建造更多的能量厂。", Func());
        return;
    }
    if (m_rebuild)
        rebuild(kind);
    else
        build(kind);
}

void MineBuildDialog::build(const std::string& kind)
{
    // Building sends its request without a confirmation question; the gold check is the one step
    // in between.
    if (!goldCostCheck(mine_model.getBuildPrice(kind, 1))) return;
    engine::WeakRef<BaseElement> self(this);
    MineItem* item = m_item;
    ServiceList<MineItem>::Token token = item->list;
    // The kind is captured by value because the caller's string is gone by the time the reply
    // arrives.
    mine_model.build(item->index, kind, [self, item, token, kind](int level, int star, int status, int cdTime) {
        auto* dialog = static_cast<MineBuildDialog*>(self.get());
        if (!dialog || token.expired()) return;
        // The slot record is filled before finish, so the caller's callback already sees the new
        // factory.
        item->mineId = kind;
        item->mineLevel = level;
        item->mineStar = star;
        item->status = status;
        item->cdtime = cdTime;
        dialog->finish(std::string());
    });
}

void MineBuildDialog::rebuild(const std::string& kind)
{
    const int level = m_item->mineLevel;
    if (!diamondCostCheck(mine_model.getRebuildPrice(kind, level))) return;
    engine::WeakRef<BaseElement> self(this);
    const std::string question = Util::createString("是否花费<color=#FF00FFFF>%s<>钻石改建工厂?",
                                                    mine_model.getRebuildPriceStr(kind, level).c_str());
    confirmAuto(
        question,
        [self, kind] {
            auto* dialog = static_cast<MineBuildDialog*>(self.get());
            // The player may have closed the dialog or left the mine screen while the question was
            // open, so both are tested again before m_item is used.
            if (!dialog || !dialog->liveItem()) return;
            mine_model.rebuild(*dialog->m_item, kind, [self] {
                auto* open = static_cast<MineBuildDialog*>(self.get());
                if (open) open->finish("改建成功");
            });
        },
        Func());
}

void MineBuildDialog::finish(const std::string& tip)
{
    // The callback outlives the dialog's removal.
    Callback callback = m_callback;
    // Removal may destroy this object, so the lines below use just the local callback and the
    // caller's tip, no members.
    RemoveSelf();
    if (!tip.empty()) sendTip(tip);
    if (callback) callback();
}
