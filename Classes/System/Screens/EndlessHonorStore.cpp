/*
 * Shows a shop whose offers are paid for in honour points and sends purchases. Both the first
 * fetch and each purchase return a list of offers, which takeOffers stores in place of the old
 * one; updateUi then draws the points and lays the offers out in rows of cells. A buy button
 * carries its offer's index as its tag, and onButtonClicked uses it to find the offer again. The
 * screen owns the offer records and frees them when they are replaced or when it ends.
 */
#include "System/Screens/EndlessHonorStore.h"

#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/UI/MaterialIcon.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/LayoutReader.h"

namespace {

const char* const kRowLayout = "ui/endlessHonorList.ExportJson";
const char* const kOfferLayout = "ui/endlessHonorItem.ExportJson";
const char* const kHonor = "rongyao";

// The honour points' icon: no count, background, grade frame or details tip.
void showHonorIcon(UIElement* owner, engine::ui::Widget* placeholder)
{
    MaterialIcon* icon = MaterialIcon::create(owner, placeholder);
    if (!icon) return;
    icon->setItemName(kHonor, 0);
    icon->setCountEnabled(false);
    icon->setBackgroundEnabled(false);
    icon->setGradeFrame(false);
    icon->setDetailsEnabled(false);
}

engine::ui::Widget* find(engine::ui::Widget* root, const char* name)
{
    return engine::ui::Widget::seekWidgetByName(root, name);
}

} // namespace

// Limit type 1 means a single purchase and has a note even before buying. For other types, 3
// purchases give "已购买3次" and none gives an empty text.
std::string EndlessHonorStore::getBuyNote(const EndlessPropItem& offer)
{
    if (offer.limit_type == 1) return offer.buy_times > 0 ? "已购买1次" : "仅限1次";
    if (offer.buy_times > 0) return Util::createString("已购买%d次", offer.buy_times);
    return std::string();
}

EndlessHonorStore::~EndlessHonorStore()
{
    EndlessModel::getInstance()->clear(m_offers);
}

void EndlessHonorStore::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    getData();
}

void EndlessHonorStore::cleanup()
{
    EndlessModel::getInstance()->clear(m_offers);
    UIElement::cleanup();
}

// Takes over the records in offers, so the caller must not free them afterwards. The previous
// records are freed here, and a reference to one of them must not be used after this call.
void EndlessHonorStore::takeOffers(ServiceList<EndlessPropItem>& offers)
{
    EndlessModel::getInstance()->clear(m_offers);
    m_offers = offers;
}

void EndlessHonorStore::getData()
{
    engine::WeakRef<BaseElement> self(this);
    EndlessModel::getInstance()->getHonorStoreList([self](ServiceList<EndlessPropItem>& offers) {
        auto* screen = static_cast<EndlessHonorStore*>(self.get());
        // With the screen gone nobody would take these records over, so they are freed here.
        if (!screen) {
            EndlessModel::getInstance()->clear(offers);
            return;
        }
        screen->takeOffers(offers);
        screen->updateUi();
    });
}

void EndlessHonorStore::updateUi()
{
    // Drawn before the list is looked up, so the points are refreshed even without a list widget.
    showHonorPoint();
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    // Rounds up so that a partly filled last row still counts. With 3 cells a row, 7 offers would
    // give (7 + 2) / 3 = 3 rows; no offers give 0.
    const int rows = (static_cast<int>(m_offers.size()) + kCellsPerRow - 1) / kCellsPerRow;
    updateList(list, rows, [this](engine::ui::Widget* row, int r) {
        if (!row) return;
        for (int c = 0; c < kCellsPerRow; ++c) {
            // The cell names count from 1 while the offer index counts from 0, so row 0, column 0
            // is "panel_grid_1" and offer 0.
            const std::string cell = "panel_grid_" + std::to_string(c + 1);
            inflateItemToPanel(r * kCellsPerRow + c, find(row, cell.c_str()));
        }
    });
}

void EndlessHonorStore::showHonorPoint()
{
    setWidgetNumber(findWidgetByName("text_my_honor"), ItemsModel::getCount(kHonor));
    engine::ui::Widget* panel = findWidgetByName("panel_honor_icon");
    if (!panel) return;
    // updateUi runs again after purchases; without this each run would stack another icon on the
    // panel.
    panel->removeAllChildren();
    showHonorIcon(this, panel);
}

void EndlessHonorStore::inflateItemToPanel(int index, engine::ui::Widget* cell)
{
    if (!cell) return;
    // Empties the cell before a new offer view is added, so filling it twice does not leave two
    // views in it.
    cell->removeAllChildren();
    engine::ui::Widget* offerView = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kOfferLayout);
    if (!offerView) return;
    cell->addChild(offerView);
    engine::ui::Widget* button = find(offerView, "btn_buy");
    // The last row can have more cells than offers are left: 7 offers in 3 rows of 3 leave indices
    // 7 and 8. Such a cell keeps a hidden view with its button disabled.
    if (index < 0 || static_cast<size_t>(index) >= m_offers.size() || !m_offers[static_cast<size_t>(index)]) {
        offerView->setVisible(false);
        for (const char* name : {"text_props_name", "text_props_buy_times", "panel_props"})
            if (engine::ui::Widget* w = find(offerView, name)) w->setVisible(false);
        if (button) button->setEnabled(false);
        return;
    }
    const EndlessPropItem& offer = *m_offers[static_cast<size_t>(index)];
    setWidgetText(find(offerView, "text_props_name"), ItemsModel::getDisplayName(offer.propid));
    setWidgetNumber(find(offerView, "text_price"), offer.propPrice);
    setWidgetText(find(offerView, "text_props_buy_times"), getBuyNote(offer));
    if (MaterialIcon* icon = MaterialIcon::create(this, find(offerView, "panel_props"))) {
        icon->setItemName(offer.propid, offer.propNum);
        icon->setBackgroundEnabled(true);
        icon->setDetailsEnabled(true);
    }
    showHonorIcon(this, find(offerView, "panel_icon_honor"));
    if (!button) return;
    button->setTag(index);
    engine::WeakRef<BaseElement> self(this);
    button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
        if (auto* screen = static_cast<EndlessHonorStore*>(self.get())) screen->onButtonClicked(sender, event);
    });
    // A single-purchase offer that was already bought stays in view, but dimmed and with its
    // button disabled.
    if (offer.limit_type == 1 && offer.buy_times > 0) {
        button->setEnabled(false);
        offerView->setBright(false);
    }
}

void EndlessHonorStore::onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    const auto tag = button->getTag();
    // The tag was set when the row was drawn and m_offers may have changed since, so it is checked
    // against the present list.
    if (tag < 0 || static_cast<size_t>(tag) >= m_offers.size() || !m_offers[static_cast<size_t>(tag)]) return;
    const EndlessPropItem& offer = *m_offers[static_cast<size_t>(tag)];
    // Stops a purchase the player cannot pay for before any request is sent. Exactly enough
    // passes: 50 points buy an offer at 50.
    if (ItemsModel::getCount(kHonor) < offer.propPrice) {
        sendTip("荣誉值不足！");
        return;
    }
    engine::WeakRef<BaseElement> self(this);
    // The completion captures only the weak reference and not the offer, because takeOffers frees
    // the record that offer refers to.
    EndlessModel::getInstance()->buyHonorStoreProps(
        offer.propid, offer.propNum, [self](ServiceList<EndlessPropItem>& offers) {
            auto* screen = static_cast<EndlessHonorStore*>(self.get());
            if (!screen) {
                EndlessModel::getInstance()->clear(offers);
                return;
            }
            // The rows hold no records; the new shop shows after the reward dialog.
            screen->takeOffers(offers);
            // The screen can also go while the reward dialog is open, so it is looked up once more
            // before drawing.
            UIElement::reward([self] {
                if (auto* screen = static_cast<EndlessHonorStore*>(self.get())) screen->updateUi();
            });
        });
}
