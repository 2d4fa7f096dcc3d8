#pragma once
// The lottery hub: the diamond prices of one and of ten draws, whether the
// single draw is free now or when it is free again, and when the lottery
// cube is restocked, all from one query (10021). The two buy buttons open
// the draw dialog after the diamond check (none for a free single draw).
// The count-downs tick every second; when the free-draw time runs out the
// hub asks again. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class LotteryDrawScene : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;
    void onExit() override;

    void getData();
    void show();
    void refresh(float dt);

    int getCubeTime() const { return m_cubeTime; }
    int getFreeTime() const { return m_freeTime; }
    int getOnePrice() const { return m_onePrice; }
    int getTenPrice() const { return m_tenPrice; }

private:
    int m_cubeTime = 0;
    int m_freeTime = 0;
    int m_onePrice = 0;
    int m_tenPrice = 0;
    bool m_iconsMade = false;
};
