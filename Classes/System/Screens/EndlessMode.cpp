/*
 * Runs the endless mode's entry screen and its help page. Opening the main screen starts two
 * requests in sequence: the player's state sets the red dots and unlocks the league button, and
 * only then is the overall ranking asked for and handed to the staged fill of EndlessRankList. The
 * help page needs no request and fills itself from fixed text.
 */
#include "System/Screens/EndlessMode.h"

#include "System/Model/RedDotModel.h"
#include "engine/base/WeakRef.h"

namespace {

const char* const kRowLayout = "ui/endlessRankPanel.ExportJson";
const char* const kHelpRowLayout = "ui/endlessHelpItem.ExportJson";

} // namespace

// ---- EndlessMode ------------------------------------------------------------------

void EndlessMode::initElement(const ElementData* data)
{
    stopFill();
    EndlessModel::getInstance()->clear(m_rankItems);
    // With the bits at 0, an updateUi before the reply switches both red dots off.
    m_redDotBits = 0;
    EndlessRankList::initElement(data);
    getData();
}

void EndlessMode::updateUi()
{
    showReddot();
    setListItemModel(m_list.get(), kRowLayout);
}

void EndlessMode::getData()
{
    engine::WeakRef<BaseElement> self(this);
    EndlessModel::getInstance()->getPlayerInfo([self](EndlessPlayerInfo& info) {
        auto* screen = static_cast<EndlessMode*>(self.get());
        if (!screen) return;
        screen->m_redDotBits = info.reddot;
        screen->showReddot();
        screen->m_leagueButton.setTouchEnabled(true);
        // The screen can also vanish between the two replies, so the inner callback checks the
        // weak reference again and frees the records itself if nobody is left to own them.
        EndlessModel::getInstance()->getRank([self](ServiceList<EndlessRankItem>& items) {
            auto* screen = static_cast<EndlessMode*>(self.get());
            if (!screen) {
                EndlessModel::getInstance()->clear(items);
                return;
            }
            screen->replaceRankItems(items);
            screen->startFill();
        });
    });
}

void EndlessMode::showReddot()
{
    // Bit 0 is the daily dot and bit 1 the league dot: a value of 2 lights only the league, 3
    // lights both.
    RedDotModel::setRedDot("endless_daily", (m_redDotBits & 1) != 0);
    RedDotModel::setRedDot("endless_league", (m_redDotBits & 2) != 0);
}

void EndlessMode::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_league") {
        pushScene("endlessUI/endlessLeague");
    } else if (widgetName == "btn_challenge") {
        if (tiliEnoughCheck(1)) pushScene("endlessUI/endlessSelectProps");
    }
}

void EndlessMode::appendDividers(engine::ui::ListView* list, int i)
{
    const EndlessRankItem* item = m_rankItems[static_cast<size_t>(i)];
    const EndlessRankItem* next = m_rankItems[static_cast<size_t>(i) + 1];
    // Only the ranking counts here, not the zone: 10 followed by 11 gets nothing, 10 followed by
    // 25 a blank gap.
    if (!item || !next || next->ranking == item->ranking + 1) return;
    if (engine::ui::Widget* gap = getDivideWidget(0, std::string())) list->pushBackCustomItem(gap);
}

// ---- EndlessHelp ------------------------------------------------------------------

void EndlessHelp::initElement(const ElementData* data)
{
    initData();
    UIElement::initElement(data);
}

void EndlessHelp::initData()
{
    const std::string line = "无尽模式简介无尽模式简介无尽模式简介";
    m_introduce = line + "\n" + line + "\n" + line + "\n\n" + line;
}

void EndlessHelp::updateUi()
{
    setWidgetText(findWidgetByName("text_introduce"), m_introduce);
    auto* list = dynamic_cast<engine::ui::ListView*>(findWidgetByName("list_daily_reward"));
    if (!list) return;
    setListItemModel(list, kHelpRowLayout);
    // No fill function is passed, so nothing here writes into the five rows.
    updateList(list, kHelpRows, nullptr);
}
