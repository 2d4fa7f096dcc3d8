/*
 * Fetches the top-up offers, draws a row for each and buys the one whose button is tapped.
 * initElement starts getData; its reply replaces m_offers and calls showChargeInfo, which ties
 * each button to an offer by index. onButtonClicked turns the index back into an offer for charge,
 * and a completed purchase leads to getData again and then to the host's callback.
 */
#include "System/Screens/ChargeElement.h"

#include "System/UI/IconFrames.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ImageView.h"

namespace {

const char* const kRowLayout = "ui/charge_item.ExportJson";
const char* const kSheet = "ui/vip.plist";

} // namespace

// Each bound belongs to the smaller picture: 99 gives vip_ZuanShi1, 100 gives vip_ZuanShi2, and
// 3000 or more gives vip_ZuanShi4.
const char* ChargeElement::getChargeIcon(int baseDiamond)
{
    if (baseDiamond <= 99) return "vip_ZuanShi1.png";
    if (baseDiamond <= 999) return "vip_ZuanShi2.png";
    if (baseDiamond <= 2999) return "vip_ZuanShi3.png";
    return "vip_ZuanShi4.png";
}

ChargeElement::~ChargeElement()
{
    ChargeModel::getInstance()->clear(m_offers);
}

void ChargeElement::initElement(const ElementData* data)
{
    // A host has to set its callback after this has run, or it is lost here.
    m_callback = nullptr;
    UIElement::initElement(data);
    getData();
}

void ChargeElement::cleanup()
{
    ChargeModel::getInstance()->clear(m_offers);
    UIElement::cleanup();
}

void ChargeElement::getData()
{
    engine::WeakRef<BaseElement> self(this);
    ChargeModel::getInstance()->getChargeList([self](ServiceList<ChargeItem>& offers) {
        auto* element = static_cast<ChargeElement*>(self.get());
        if (!element) {
            ChargeModel::getInstance()->clear(offers);
            return;
        }
        // The old records are freed before the assignment overwrites the list that holds them.
        // From then on the new ones belong to m_offers, and the rows are redrawn at once so that
        // their tags match the new list.
        ChargeModel::getInstance()->clear(element->m_offers);
        element->m_offers = offers;
        element->showChargeInfo();
    });
}

void ChargeElement::showChargeInfo()
{
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    IconFrames::addSheets({kSheet});
    setListItemModel(list, kRowLayout);
    engine::WeakRef<BaseElement> self(this);
    updateList(list, static_cast<int>(m_offers.size()), [this, self](engine::ui::Widget* row, int i) {
        const ChargeItem* offer = m_offers[static_cast<size_t>(i)];
        if (!row || !offer) return;
        if (engine::ui::Widget* button = row->findWidgetByName("btn_charge")) {
            button->setTag(i);
            // The listener stays with the button, so it goes through the weak reference and not
            // through the this captured by the row builder.
            button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
                if (auto* element = static_cast<ChargeElement*>(self.get())) element->onButtonClicked(sender, event);
            });
        }
        if (engine::ui::Widget* first = row->findWidgetByName("image_charge_first")) first->setVisible(offer->first);
        setWidgetText(row->findWidgetByName("text_charge_title"), offer->baseDiamondDesc);
        setWidgetText(row->findWidgetByName("text_charge_desc"), offer->presentDiamondDesc);
        setWidgetText(row->findWidgetByName("text_charge_price"), offer->moneyDesc);
        IconFrames::loadFrame(dynamic_cast<engine::ui::ImageView*>(row->findWidgetByName("image_charge_icon")),
                              getChargeIcon(offer->baseDiamond));
    });
    showListView(list->getName());
}

void ChargeElement::onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    // The tag is checked whole: a tag past int's range must not wrap onto an offer.
    const auto tag = button->getTag();
    if (tag < 0 || static_cast<size_t>(tag) >= m_offers.size() || !m_offers[static_cast<size_t>(tag)]) return;
    const ChargeItem* offer = m_offers[static_cast<size_t>(tag)];
    charge(offer->chargeId, offer->baseDiamondDesc);
}

void ChargeElement::charge(const std::string& chargeId, const std::string& productText)
{
    engine::WeakRef<BaseElement> self(this);
    // The base is named outright because this class's two-argument charge hides it.
    UIElement::charge(chargeId, productText, [self] {
        auto* element = static_cast<ChargeElement*>(self.get());
        if (!element) return;
        // The host's callback may remove this element, so it is held until the end.
        element->retain();
        element->getData();
        if (element->m_callback) {
            // Copied because the callback may replace m_callback while it runs, for instance
            // through setCallback.
            const Callback callback = element->m_callback;
            callback();
        }
        element->release();
    });
}
