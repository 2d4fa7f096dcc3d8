#pragma once
// The state label of one resource of an explored planet
// ("uic/ResourceState"): its number, its state in its colour, and the output
// it is expected to give; redrawn from the exploration model every 1.0 s.
// Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class Explore_ResourceData;

class ResourceState : public UIElement {
public:
    static ResourceState* create(UIElement* owner, engine::ui::Widget* widget);
    // The output "label_output" shows for a status (integer divisions; a
    // production time of 0 gives 0).
    static int expectedOutput(int status, const Explore_ResourceData* row, int destroyTime, int mineTime, int now);

    void setall(int starIndex, int resIndex);
    void setDataByName(const std::string& name);
    void show();
    void mutUpdate(float /*dt*/) { show(); }
    void onClicked(const std::string&) override {}
    void updateUi() override {}

private:
    const Explore_ResourceData* m_resData = nullptr;
    int m_starIndex = 0;
    int m_resIndex = 0;
    std::string m_resId;
};
