#pragma once
// The speed-up dialog of a resource being mined ("uic/SpeedDialog"): the
// time left, this run's output and a full run's, the price of ending the time
// now (every started block of "cd_per_min" minutes costs
// "cd_per_min_diamond"), and three speed cards "speed_01" to "speed_03". It
// removes itself once the mining or the planet's time has ended.
//
// Replies after the dialog went are dropped. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class Explore_ResourceData;

class SpeedDialog : public UIElement {
public:
    static const char* const kCards[3];

    // ceil(left / (perMin x 60)) x perMinDiamond; 0 when nothing is left or
    // the block is 0.
    static int timePrice(int left, int perMin, int perMinDiamond);

    void setall(int starIndex, int resIndex);
    void setDataByName(const std::string& name);
    void mutUpdate(float dt);
    void onClicked(const std::string& widgetName) override;
    void updateUi() override {}
    static std::string timeintostr(int seconds);

    std::function<void()> finishCallback;
    int getPrice() const { return m_price; }

private:
    // Recomputes the output of this run, the time left and the price.
    void showTime();
    void useCard(int index);
    void buy();

    const Explore_ResourceData* m_resData = nullptr;
    int m_cdPerMin = 0;
    int m_cdPerMinDiamond = 0;
    int m_price = 0;
    int m_starIndex = 0;
    int m_resIndex = 0;
    std::string m_resId;
    std::vector<engine::WeakRef<BaseElement>> m_speedIcons;
};
