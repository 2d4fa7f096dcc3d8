#pragma once
// The endless league screen ("endlessUI/endlessLeague"), the plain overall
// ranking ("endlessUI/endlessRank") and the rank-rise notice
// ("endlessUI/endlessRankUp").
//
// EndlessLeague asks the player's endless state (60000), shows the own
// league, rank and zone and the season count-down (every 1 s; when the
// refresh time has passed it asks again, at most three times), then the
// ranking of the own league (60001, type 1), filled in stages with a caption
// band where the zone changes and a plain band at a rank gap. The five league
// buttons ("btn_league_5" league 1 ... "btn_league_1" league 5) switch the
// shown league. Game thread only.

#include <string>
#include <vector>

#include "System/Screens/EndlessRankList.h"
#include "System/UI/UIWrapper.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Color.h"
#include "engine/ui/ScrollView.h"

class MaterialIcon;

class EndlessLeague : public EndlessRankList {
public:
    static constexpr int kLeagueCount = 5;
    static constexpr int kMaxRequeries = 3;

    static std::string getLeagueStr(int league);
    static std::string getRankStatusStr(int zone);
    static engine::Color3B getRankStatusColor(int zone);
    // The caption band's text between two neighbouring rows of other zones.
    static std::string getZoneDivideText(int zone, int nextZone);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void getRankData();
    void showMyRank();
    void showRefreshTime(float dt);
    void showButton();
    void showLeague(int league);

    int getLeague() const { return m_league; }
    int getShownLeague() const { return m_shownLeague; }
    int getRequeryCount() const { return m_requeries; }

protected:
    engine::ui::ListView* rankListView() override { return m_list.get(); }
    void appendDividers(engine::ui::ListView* list, int i) override;

private:
    void requestLeagueRank();

    int m_league = 5;
    int m_rank = 0;
    int m_status = 0;
    int m_refreshTime = 0;
    int m_leagueStatus = 1;
    int m_requeries = 0;
    int m_shownLeague = 0;
    std::vector<engine::ui::Widget*> m_leagueButtons; // in the layout's tree
    UIWrapper<engine::ui::ListView> m_list{this, "rank_list"};
};

class EndlessRank : public UIElement {
public:
    ~EndlessRank() override;
    void initElement(const ElementData* data) override;
    void cleanup() override;
    void initData();
    void updateUi() override;
    void onClicked(const std::string&) override {}
    void showRank();
    const ServiceList<EndlessRankItem>& getRankItems() const { return m_items; }

private:
    ServiceList<EndlessRankItem> m_items;
    UIWrapper<engine::ui::ListView> m_list{this, "rank_list"};
};

class EndlessRankUpDialog : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void initData();
    void updateUi() override;
    void onClicked(const std::string&) override {}

private:
    int m_rank = 0;
    std::string m_item;
    int m_count = 0;
    engine::WeakRef<MaterialIcon> m_icon;
};
