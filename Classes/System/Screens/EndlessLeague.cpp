/*
 * Shows the league rankings with the player's own standing, the overall ranking and a rank-rise
 * dialog. On the league screen the replies drive the flow: getRankData stores the player's state
 * and calls requestLeagueRank, whose reply replaces the records and starts the staged fill of
 * EndlessRankList. A tap joins that path at showLeague, and the count-down tick re-enters it at
 * getRankData. EndlessRank instead builds its rows in one pass from records it owns. In both lists
 * the rows must go before the records they point to are freed.
 */
#include "System/Screens/EndlessLeague.h"

#include "Base/App/Util.h"
#include "System/Screens/EndlessRankElement.h"
#include "System/UI/MaterialIcon.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Text.h"

namespace {

const char* const kRowLayout = "ui/endlessRankPanel.ExportJson";
// In the order of the leagues: entry i shows league i + 1.
const char* const kLeagueButtons[EndlessLeague::kLeagueCount] = {"btn_league_5", "btn_league_4", "btn_league_3",
                                                                 "btn_league_2", "btn_league_1"};

} // namespace

// ---- names ---------------------------------------------------------------------

std::string EndlessLeague::getLeagueStr(int league)
{
    // Values outside 1 to 4 fall to the bronze cup, so 5 gets its name there, and so does an
    // unexpected 0.
    switch (league) {
    case 1: return "冠军杯赛";
    case 2: return "水晶杯赛";
    case 3: return "金杯赛";
    case 4: return "银杯赛";
    default: return "铜杯赛";
    }
}

std::string EndlessLeague::getRankStatusStr(int zone)
{
    // Zones rise from 0 (relegation) over 1 (safe) to promotion for any other value.
    // getRankStatusColor splits the values the same way, so a change here belongs there too.
    if (zone == 0) return "降级区";
    if (zone == 1) return "安全区";
    return "升级区";
}

engine::Color3B EndlessLeague::getRankStatusColor(int zone)
{
    if (zone == 0) return engine::Color3B(255, 0, 0);
    if (zone == 1) return engine::Color3B(255, 255, 255);
    return engine::Color3B(0, 255, 0);
}

std::string EndlessLeague::getZoneDivideText(int zone, int nextZone)
{
    // Relegation is announced from above, other borders from below. From zone 2 to 1 the text says
    // that the promotion zone lies above; from 1 to 0 it says that the relegation zone lies below.
    if (nextZone == 0) return Util::createString("以下是本联赛内%s", getRankStatusStr(nextZone).c_str());
    return Util::createString("以上是本联赛内%s", getRankStatusStr(zone).c_str());
}

// ---- EndlessLeague ----------------------------------------------------------------

void EndlessLeague::initElement(const ElementData* data)
{
    // A fill still scheduled reads the records, so it stops before they are freed.
    stopFill();
    EndlessModel::getInstance()->clear(m_rankItems);
    m_league = 5;
    m_rank = 0;
    m_status = 0;
    m_refreshTime = 0;
    m_leagueStatus = 1;
    m_requeries = 0;
    // League 0 matches no button, so showButton leaves them all dim until the reply names the
    // player's league.
    m_shownLeague = 0;
    EndlessRankList::initElement(data);
    m_leagueButtons.clear();
    // A button that is not found keeps its slot as null, because the index stands for the league:
    // slot 2 must remain league 3.
    for (const char* name : kLeagueButtons) m_leagueButtons.push_back(findWidgetByName(name));
    showButton();
    getRankData();
}

void EndlessLeague::updateUi()
{
    showMyRank();
    setListItemModel(m_list.get(), kRowLayout);
}

void EndlessLeague::getRankData()
{
    // The reply may come after the screen is gone, so the callback holds it weakly and gives up
    // when it no longer exists.
    engine::WeakRef<BaseElement> self(this);
    EndlessModel::getInstance()->getPlayerInfo([self](EndlessPlayerInfo& info) {
        auto* screen = static_cast<EndlessLeague*>(self.get());
        if (!screen) return;
        screen->m_league = info.league;
        screen->m_rank = info.rank;
        screen->m_status = info.status;
        screen->m_refreshTime = info.refreshtime;
        screen->m_leagueStatus = info.leaguestatus;
        // Each reply returns the view to the player's own league, also after a repeated query made
        // while another league was on show.
        screen->m_shownLeague = screen->m_league;
        screen->showButton();
        screen->showMyRank();
        screen->requestLeagueRank();
    });
}

void EndlessLeague::requestLeagueRank()
{
    engine::WeakRef<BaseElement> self(this);
    // The records arrive owned by the receiver: either they are freed at once or replaceRankItems
    // takes them over.
    EndlessModel::getInstance()->getLeagueRank(m_shownLeague, 1, [self](int, ServiceList<EndlessRankItem>& items) {
        auto* screen = static_cast<EndlessLeague*>(self.get());
        if (!screen) {
            EndlessModel::getInstance()->clear(items);
            return;
        }
        screen->replaceRankItems(items);
        screen->startFill();
    });
}

void EndlessLeague::showMyRank()
{
    setWidgetNumber(findWidgetByName("text_my_rank"), m_rank);
    setWidgetText(findWidgetByName("text_my_league"), getLeagueStr(m_league));
    if (engine::ui::Widget* zone = findWidgetByName("text_my_status")) {
        setWidgetText(zone, getRankStatusStr(m_status));
        zone->setColor(getRankStatusColor(m_status));
    }
    setWidgetText(findWidgetByName("label_refresh_time"), m_leagueStatus == 1 ? "离联赛结束：" : "离联赛开始：");
    // Scheduled with each reply, since showRefreshTime removes its own tick before it asks again.
    schedule([this](float dt) { showRefreshTime(dt); }, 1.0f, "showRefreshTime");
}

void EndlessLeague::showRefreshTime(float)
{
    // While the refresh time lies ahead, or once three repeated queries are used up, the tick only
    // rewrites the remaining time. The counter returns to 0 in initElement alone, so a refresh
    // time that stays in the past cannot cause endless requests.
    if (m_refreshTime >= Util::getCurrTime() || m_requeries >= kMaxRequeries) {
        setWidgetText(findWidgetByName("text_refresh_time"), Util::getRemainTime(m_refreshTime));
        return;
    }
    // The tick goes before the request, as the reply schedules it anew through showMyRank;
    // removing it afterwards could cancel the new one.
    unschedule("showRefreshTime");
    getRankData();
    ++m_requeries;
}

void EndlessLeague::showButton()
{
    for (size_t i = 0; i < m_leagueButtons.size(); ++i) {
        engine::ui::Widget* button = m_leagueButtons[i];
        if (!button) continue;
        // Slot i holds league i + 1, so with league 4 shown only slot 3 is bright and enlarged.
        const bool shown = static_cast<int>(i) + 1 == m_shownLeague;
        button->setBright(shown);
        button->setScale(shown ? 1.2f : 1.0f);
    }
}

void EndlessLeague::onClicked(const std::string& widgetName)
{
    for (int i = 0; i < kLeagueCount; ++i)
        if (widgetName == kLeagueButtons[i]) showLeague(i + 1);
}

void EndlessLeague::showLeague(int league)
{
    // A tap on the league already on show neither empties the list nor sends a request.
    if (league == m_shownLeague) return;
    m_shownLeague = league;
    showButton();
    // The rows of the league shown before stop coming.
    stopFill();
    // The old rows leave now, while their records stay in m_rankItems until the reply replaces
    // them.
    if (engine::ui::ListView* list = m_list.get()) list->removeAllItems();
    requestLeagueRank();
}

void EndlessLeague::appendDividers(engine::ui::ListView* list, int i)
{
    // Reading i + 1 is in range because addItemRow does not call this for the last record.
    const EndlessRankItem* item = m_rankItems[static_cast<size_t>(i)];
    const EndlessRankItem* next = m_rankItems[static_cast<size_t>(i) + 1];
    if (!item || !next) return;
    engine::ui::Widget* divider = nullptr;
    // A zone change wins over a rank gap, so two neighbours get at most one divider. Within a
    // zone, rank 3 followed by 8 gets the plain band because 8 is not 4; two equal ranks get it as
    // well.
    if (next->status != item->status)
        divider = getDivideWidget(1, getZoneDivideText(item->status, next->status));
    else if (next->ranking != item->ranking + 1)
        divider = getDivideWidget(2, std::string());
    if (divider) list->pushBackCustomItem(divider);
}

// ---- EndlessRank ------------------------------------------------------------------

EndlessRank::~EndlessRank()
{
    EndlessModel::getInstance()->clear(m_items);
}

void EndlessRank::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    initData();
}

void EndlessRank::cleanup()
{
    // The row elements keep plain pointers into m_items, so the list is emptied before the records
    // are freed.
    if (engine::ui::ListView* list = m_list.get()) list->removeAllItems();
    EndlessModel::getInstance()->clear(m_items);
    UIElement::cleanup();
}

void EndlessRank::initData()
{
    engine::WeakRef<BaseElement> self(this);
    EndlessModel::getInstance()->getRank([self](ServiceList<EndlessRankItem>& items) {
        auto* screen = static_cast<EndlessRank*>(self.get());
        if (!screen) {
            EndlessModel::getInstance()->clear(items);
            return;
        }
        // The rows showing the previous records go before the records.
        if (engine::ui::ListView* list = screen->m_list.get()) list->removeAllItems();
        EndlessModel::getInstance()->clear(screen->m_items);
        // The pointers are taken over, not the records duplicated, so the received list must not
        // be cleared here as well.
        screen->m_items = items;
        screen->showRank();
    });
}

void EndlessRank::updateUi()
{
    showRank();
}

void EndlessRank::showRank()
{
    setWidgetText(findWidgetByName("text_reward_hint2"), "XXXXXXX");
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    // Unlike the league screen, this builds a row for every record at once, with neither slide-in
    // nor dividers. With no records yet, the count is 0.
    updateList(list, static_cast<int>(m_items.size()), [this](engine::ui::Widget* row, int i) {
        engine::ui::Widget* panel = row ? engine::ui::Widget::seekWidgetByName(row, "panel_root") : nullptr;
        if (EndlessRankElement* element = EndlessRankElement::create(this, panel))
            element->setRankData(m_items[static_cast<size_t>(i)]);
    });
}

// ---- EndlessRankUpDialog ----------------------------------------------------------

void EndlessRankUpDialog::initElement(const ElementData* data)
{
    // The values are set before the base class initialises, so they are ready for any updateUi
    // that follows.
    initData();
    UIElement::initElement(data);
}

void EndlessRankUpDialog::initData()
{
    m_rank = 150;
    m_item = "gold";
    m_count = 30;
}

void EndlessRankUpDialog::updateUi()
{
    setWidgetNumber(findWidgetByName("text_rank_up"), m_rank);
    setWidgetNumber(findWidgetByName("text_props_num"), m_count);
    // The icon is made once and reused by later updates; the weak reference turns null if it is
    // removed, and then a new one is made.
    if (!m_icon.get()) m_icon = MaterialIcon::create(this, findWidgetByName("panel_props_icon"));
    if (MaterialIcon* icon = m_icon.get()) {
        icon->setItemName(m_item, 1);
        // The amount already stands in "text_props_num", so the icon's own count is switched off.
        icon->setCountEnabled(false);
        icon->setBackgroundEnabled(false);
        icon->setDetailsEnabled(false);
    }
}
