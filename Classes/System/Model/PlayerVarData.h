#pragma once
// The player cache: profile, stamina ("power") and skill-point figures and the
// tutorial paragraphs not finished yet. Its reload is the login itself (10000,
// then the tutorial list 10019). It also sends the stamina, skill-point and
// tutorial requests. A failed request changes nothing. Game thread only.

#include <string>
#include <vector>

#include "System/Model/VarData.h"
#include "System/Model/VarDataBase.h"

class PlayerVarData : public VarDataBase {
public:
    static PlayerVarData* getInstance();

    void reload(Done done) override;
    void reset() override;

    void updateTiliPoints(Done done);                            // 10004
    void buyTiliPoints(Done done);                               // 10005
    void updateSkillPoints(Done done);                           // 10006
    void buySkillPoints(Done done);                              // 10007
    void reloadUnfinishedGuides(Done done);                      // 10019
    void finishGuideParagraph(int paragraph, Done done);         // 10020
    void finishGuideStep(const std::string& guideid, Done done); // 10025

    VarData<int> roleLevel{0};
    VarData<int> currentExp{0};
    VarData<std::string> nickName{""};
    VarData<int> headerIcon{0};
    VarData<int> vipLevel{0};
    VarData<std::string> titleId{""};
    VarData<int> powerCdTime{0};      // server time at which the stamina cool-down ends
    VarData<int> powerBoughtTimes{0}; // stamina purchases made today
    VarData<int> powerBuytimes{0};    // stamina purchases left today
    VarData<int> buyPowerDiamond{0};
    VarData<int> skillPoints{0};
    VarData<int> skillBoughtTimes{0};
    VarData<int> skillBuyTimes{0};
    VarData<int> skillCdTime{0};
    VarData<int> buySkillDiamond{0};
    VarData<int> sumDiamond{0}; // diamonds bought in all
    VarData<int> sumAmount{0};  // money spent in all
    std::vector<int> unfinishedGuides;

private:
    PlayerVarData() = default;
};
