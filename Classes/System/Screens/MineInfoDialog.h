#pragma once
// The factory info dialog ("scenes2/mineInfoDialog") of a built mine slot:
// level, star, production and production time now and after the next level,
// the next level's gold price and the next star's diamond price, and the
// upgrade time or the time left of a running upgrade. Its buttons upgrade
// the level or the star (both stop at 10), rebuild (MineBuildDialog) or
// shorten a running upgrade (MineAccelerateDialog). The completion callback
// runs once, when the dialog leaves the scene.
//
// The slot record is the mine screen's (not owned); replies that arrive after
// that screen freed its slots, or after the dialog went, are dropped.
// Game thread only.

#include <functional>
#include <memory>
#include <string>

#include "System/Screens/MineSlotView.h"
#include "engine/base/WeakRef.h"

struct MineItem;
class MaterialIcon;

class MineInfoDialog : public MineSlotView {
public:
    using Callback = std::function<void()>;
    static constexpr int kMaxLevel = 10;
    static constexpr int kMaxStar = 10;

    static MineInfoDialog* showDialog(MineItem* item, const Callback& callback);
    // The five star panels "panel_star_1" ... "panel_star_5" of `host` show
    // `star` half-steps (10 fills five stars), each a fresh
    // "ui/mineStarItem.ExportJson".
    static void showStar(UIElement* host, int star);
    // "%d%%" input: (rate - 1) x 100 rounded, halves up.
    static int starRatePercent(float rate);

    void setData(MineItem* item, const Callback& callback);

    void initElement(const ElementData* data) override;
    void updateUi() override { showInfo(); }
    void onClicked(const std::string& widgetName) override;
    void onExit() override;

    void showInfo();
    void showStar(int star) { showStar(this, star); }
    void showUpgradeTime(float dt);
    void showPrice1(bool on);
    void showPrice2(bool on);

private:
    MaterialIcon* createPropIcon(engine::WeakRef<BaseElement>& held, const char* panel, const std::string& item);
    void upgradeLevel();
    void upgradeStar();

    Callback m_callback;
    engine::WeakRef<BaseElement> m_goldIcon;
    engine::WeakRef<BaseElement> m_diamondIcon;
    engine::WeakRef<BaseElement> m_productIcon1;
    engine::WeakRef<BaseElement> m_productIcon2;
};
