#pragma once
// The endless mode's main screen ("endlessUI/endlessMain") and its help
// ("endlessUI/endlessHelp").
//
// EndlessMode asks the player's endless state (60000) when it opens, shows
// the two endless red dots from it, makes "btn_league" touchable and then
// asks the overall ranking (60002), which fills "listview_rank" in stages
// (EndlessRankList) with a blank gap after a row whose next ranking does not
// follow it. "btn_league" pushes "endlessUI/endlessLeague"; "btn_challenge"
// pushes "endlessUI/endlessSelectProps" when the player has 1 energy (else
// the energy offer). Game thread only.

#include <string>

#include "System/Screens/EndlessRankList.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class EndlessMode : public EndlessRankList {
public:
    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void getData();
    void showReddot();
    int getRedDotBits() const { return m_redDotBits; }

protected:
    engine::ui::ListView* rankListView() override { return m_list.get(); }
    void appendDividers(engine::ui::ListView* list, int i) override;

private:
    int m_redDotBits = 0;
    UIWrapper<engine::ui::ListView> m_list{this, "listview_rank"};
    UIWrapper<> m_leagueButton{this, "btn_league"};
};

class EndlessHelp : public UIElement {
public:
    static constexpr int kHelpRows = 5;

    void initElement(const ElementData* data) override;
    void initData();
    void updateUi() override;
    void onClicked(const std::string&) override {}
    const std::string& getIntroduce() const { return m_introduce; }

private:
    std::string m_introduce;
};
