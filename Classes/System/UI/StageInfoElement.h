#pragma once
// From a chosen stage into a battle or a sweep.
//
// StageSlot ("uic/stageSlot"): the stage node of a chapter page, bound to a
// StageModel: a normal or boss node with up to three stars, grey while
// locked, the boss's enemy icon; a tap on "btn" makes its stage the current
// one and goes to the stage info screen.
//
// StageInfoElement ("uic/stageInfo"): the current stage of stages_model (read
// when it is set up): title, number, description, stamina, challenges left,
// power, drops, enemies, preferred planes, stars and a guild stage's boss
// health; attack (into the sortie "scenes/planeSelectForAttack") and sweep
// once or several times (results in "scenes/sweepResult"), buying challenges
// or sweep tickets when they run out. The screen holds the purchase
// question it opened until the purchase reply arrives. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class StageModel;

class StageSlot : public UIElement {
public:
    static const char* const kStageInfo;

    void setModel(BaseModel* model) override;
    void onClicked(const std::string& widgetName) override;

private:
    StageModel* stage() const;
    // The guild-boss mode shows a stage whose boss is dead without its boss.
    bool bossKilled() const;
    void showBoss();
};

class ConfirmDialog;

class StageInfoElement : public UIElement {
public:
    static const char* const kSortie;
    static const char* const kSweepResult;
    // The sweep ticket item and the number one offer buys.
    static const char* const kSweepTicket;
    static const int kTicketsPerOffer = 10;

    ~StageInfoElement() override;

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void onClicked(const std::string& widgetName) override;

    // True when the player may challenge now; else a refusal or the purchase
    // question.
    bool checkChallengeTimes();
    // True when enough sweep tickets are held (n <= 0: the stage's multi-sweep
    // count); else the ticket offer.
    bool checkSweepTicket(int n);

    StageModel* stage() const;
    ConfirmDialog* getPendingPurchase() const { return m_purchase; }

private:
    void attack();
    void sweep(int n);
    // Keeps the question until the purchase reply closes it.
    void holdPurchase(ConfirmDialog* dialog);
    void closePurchase();

    ConfirmDialog* m_purchase = nullptr; // retained while the purchase is open
};
