#pragma once
// The upgrade acceleration dialog ("scenes2/mineAccelerateDialog") of a mine
// slot whose level is being raised: the time left and its diamond price
// (every started minute priced by "cd_per_min" and "cd_per_min_diamond"),
// three speed-up items "speed_01" to "speed_03" (each "type_parameter"
// minutes off) with their owned counts, and the button that clears the time
// for diamonds. The completion callback runs once, when the dialog leaves.
//
// The slot record is the mine screen's (not owned); replies after that
// screen freed its slots, or after the dialog went, are dropped.
// Game thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "System/Screens/MineSlotView.h"
#include "engine/ui/Widget.h"

struct MineItem;

class MineAccelerateDialog : public MineSlotView {
public:
    using Callback = std::function<void()>;

    static MineAccelerateDialog* showDialog(MineItem* item, const Callback& callback);
    // Diamonds to clear an upgrade ending at `cdTime` at time `now`: every
    // started minute, priced per `perMin` minutes at `perMinDiamond`; 0 when
    // no time is left or the table gives no minutes.
    static int cdPrice(int cdTime, int now, int perMin, int perMinDiamond);

    void setData(MineItem* item, const Callback& callback);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;
    void onExit() override;

    int getCDPrice() const;
    void updateCDTime(float dt);
    void inflateItemToPanel(int index, engine::ui::Widget* panel);
    void onBtnUseClicked(engine::Ref* sender, engine::ui::TouchEventType event);
    const std::vector<std::string>& speedItems() const { return m_speedItems; }

private:
    void showTime();

    Callback m_callback;
    std::vector<std::string> m_speedItems;
    bool m_iconMade = false;
};
