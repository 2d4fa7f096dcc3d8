/*
 * Drives the speed-up dialog for one mining slot. setall binds the slot, reads the price settings,
 * fills the card icons and starts a half-second timer that refreshes the time and price or removes
 * the dialog. Buying and using a card both ask first and then send a request; the replies reach
 * the dialog through weak handles and run finishCallback, for a card only if the mining has ended.
 * The slot is looked up in the model each time, never stored.
 */
#include "System/Screens/SpeedDialog.h"

#include <algorithm>

#include "Base/Data/Tables/SideTables.h"
#include "Base/App/Util.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Screens/ExploreShared.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/MaterialIcon.h"

namespace {

const char* const kTimerKey = "SpeedDialog::mutUpdate";

// The slot of (planet, resource) and its planet's end, or none.
ExploreModel::StarResource* slotOf(int starIndex, int resIndex, int* destroyTime)
{
    // destroyTime is written only when the slot is found, so callers test the returned pointer
    // before they use it.
    ExploreModel::StarResource* res = explore::resourceAt(starIndex, resIndex);
    if (res && destroyTime) *destroyTime = explore::starAt(starIndex)->destroyTime;
    return res;
}

} // namespace

const char* const SpeedDialog::kCards[3] = {"speed_01", "speed_02", "speed_03"};

// Adding block - 1 rounds up to started blocks. With perMin 10 and perMinDiamond 5, 600 s left
// give 1199 / 600 = 1 block, price 5; 601 s give 1200 / 600 = 2 blocks, price 10. The 64-bit block
// keeps the sum from overflowing an int.
int SpeedDialog::timePrice(int left, int perMin, int perMinDiamond)
{
    const long long block = static_cast<long long>(perMin) * 60;
    if (left <= 0 || block <= 0) return 0;
    return static_cast<int>((left + block - 1) / block * perMinDiamond);
}

std::string SpeedDialog::timeintostr(int seconds)
{
    return explore::timeIntoStr(seconds);
}

void SpeedDialog::setDataByName(const std::string& name)
{
    m_resData = explore::findResource(name, "SpeedDialog");
}

void SpeedDialog::setall(int starIndex, int resIndex)
{
    m_starIndex = starIndex;
    m_resIndex = resIndex;
    const ExploreModel::StarResource* res = slotOf(starIndex, resIndex, nullptr);
    if (!res) return;
    m_resId = res->resID;
    setDataByName(m_resId);
    // Both settings must be read before showTime, which computes the price from them.
    m_cdPerMin = feature::valueInt("cd_per_min");
    m_cdPerMinDiamond = feature::valueInt("cd_per_min_diamond");
    if (m_resData && m_resData->prod_time > 0)
        setWidgetNumber(findWidgetByName("label_speedupOutput"), m_resData->total_time / m_resData->prod_time);
    if (m_resData) setWidgetText(findWidgetByName("label_resName"), m_resData->item_name);
    showTime();
    m_speedIcons.clear();
    for (int i = 0; i < 3; ++i) {
        MaterialIcon* icon = MaterialIcon::create(this, findWidgetByName(Util::createString("panel_speed%d", i + 1)));
        if (icon) icon->setItemName(kCards[i], 0);
        // A failed icon is stored too, as an empty handle, so that position i stays card i for
        // useCard.
        m_speedIcons.emplace_back(icon);
    }
    schedule([this](float dt) { mutUpdate(dt); }, 0.5f, kTimerKey);
    for (int i = 0; i < 3; ++i) {
        engine::ui::Widget* button = findWidgetByName(Util::createString("button_use%d", i + 1));
        if (!button) continue;
        button->setTouchEnabled(true);
        if (items_model.getItem(kCards[i])->getCount() == 0) {
            button->setTouchEnabled(false);
            Util::setGrayScaleCascade(button, false);
        }
    }
}

// Also sets m_price, the figure buy uses, so price and displayed time come from the same clock
// reading.
void SpeedDialog::showTime()
{
    int destroyTime = 0;
    const ExploreModel::StarResource* res = slotOf(m_starIndex, m_resIndex, &destroyTime);
    if (!res) return;
    const int now = Util::getCurrTime();
    if (m_resData && m_resData->prod_time > 0) {
        // A run ends at its full length or with the planet, whichever is sooner. With total_time
        // 60, prod_time 10 and the planet ending 1500 s after mineTime, the output is min(3600,
        // 1500) / 600 = 2.
        const long long run = std::min(static_cast<long long>(m_resData->total_time) * 60,
                                       static_cast<long long>(destroyTime) - res->mineTime);
        setWidgetNumber(findWidgetByName("label_preOutput"),
                        static_cast<int>(run / (static_cast<long long>(m_resData->prod_time) * 60)));
    }
    const int left = res->collectTime - now;
    setWidgetText(findWidgetByName("label_curTime"), timeintostr(left));
    m_price = timePrice(left, m_cdPerMin, m_cdPerMinDiamond);
    setWidgetNumber(findWidgetByName("label_masonryNum"), m_price);
}

void SpeedDialog::mutUpdate(float)
{
    int destroyTime = 0;
    const ExploreModel::StarResource* res = slotOf(m_starIndex, m_resIndex, &destroyTime);
    const int now = Util::getCurrTime();
    // Less than one second left, of the mining or of the planet, counts as ended. The null test
    // comes first because destroyTime is still 0 without a slot.
    if (!res || res->collectTime - now < 1 || destroyTime - now < 1) {
        // The timer is stopped before the dialog removes itself, and the return keeps showTime
        // from running afterwards.
        unschedule(kTimerKey);
        RemoveSelf();
        return;
    }
    showTime();
}

void SpeedDialog::onClicked(const std::string& widgetName)
{
    if (widgetName == "button_buy") {
        buy();
        return;
    }
    // Button names count from 1 and card indexes from 0: "button_use2" uses kCards[1].
    for (int i = 0; i < 3; ++i)
        if (widgetName == Util::createString("button_use%d", i + 1)) useCard(i);
}

void SpeedDialog::buy()
{
    // The timer keeps changing m_price, so one copy serves both the diamond check and the
    // question.
    const int price = m_price;
    if (!diamondCostCheck(price)) return;
    engine::WeakRef<BaseElement> self(this);
    confirmAuto(
        Util::createString("是否花费%d钻石清除采矿时间?", price),
        [self] {
            auto* dialog = static_cast<SpeedDialog*>(self.get());
            if (!dialog) return;
            // The slot is read from the dialog when the player confirms. The inner reply checks
            // the weak handle again, since the dialog may remove itself while the request is under
            // way.
            ExploreModel::TimeClearing(dialog->m_starIndex, dialog->m_resIndex, ExploreModel::getInstance()->stars,
                                       [self] {
                                           auto* open = static_cast<SpeedDialog*>(self.get());
                                           if (open && open->finishCallback) open->finishCallback();
                                       });
        },
        Func());
}

void SpeedDialog::useCard(int index)
{
    engine::WeakRef<BaseElement> self(this);
    // Copied by value, because the question and the reply both outlast this call.
    const std::string card = kCards[index];
    confirm(
        "是否使用该加速卡?",
        [self, card, index](ConfirmDialog* question) {
            auto* dialog = static_cast<SpeedDialog*>(self.get());
            if (!dialog) {
                // With the speed dialog gone there is nothing to speed up, but the question still
                // has to be closed here.
                if (question) question->close();
                return;
            }
            // The question stays open until the reply, so it gets a weak handle of its own in case
            // it is closed earlier.
            engine::WeakRef<BaseElement> asked(question);
            ExploreModel::SpeedUp(dialog->m_starIndex, dialog->m_resIndex, card, ExploreModel::getInstance()->stars,
                                  [self, asked, card, index] {
                                      auto* open = static_cast<SpeedDialog*>(self.get());
                                      if (!open) return;
                                      int destroyTime = 0;
                                      const ExploreModel::StarResource* res =
                                          slotOf(open->m_starIndex, open->m_resIndex, &destroyTime);
                                      const int now = Util::getCurrTime();
                                      // The same test as in mutUpdate, made on the slot after the
                                      // speed-up: a card that leaves time on the clock does not
                                      // run finishCallback.
                                      const bool ended = !res || res->collectTime - now < 1 || destroyTime - now < 1;
                                      if (ended && open->finishCallback) open->finishCallback();
                                      if (auto* q = dynamic_cast<ConfirmDialog*>(asked.get())) q->close();
                                      if (index < static_cast<int>(open->m_speedIcons.size()))
                                          if (auto* icon = static_cast<MaterialIcon*>(
                                                  open->m_speedIcons[static_cast<size_t>(index)].get()))
                                              icon->setItemName(card, 0);
                                  });
        },
        Func());
}
