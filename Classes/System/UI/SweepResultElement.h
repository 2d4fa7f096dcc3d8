#pragma once
// The sweep results ("scenes/sweepResult"): one row per sweep of the last
// sweep reply ("uic/sweepResultItem"), added one every 0.5 s with the list
// scrolled to the newest, and the sweep's extra drops below. The stage info
// screen opens it when it sends the sweep, so it is shown before the reply;
// the reply's notification of stages_model's `sweep_results` rebuilds the
// rows from the start. The row timer ends with the dialog. Game thread only.

#include <vector>

#include "Base/Element/UIElement.h"

class StageResultModel;

class SweepResultElement : public UIElement {
public:
    static const char* const kRowElement;

    ~SweepResultElement() override;

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;

    // Removes the rows and shows the current results again, the first at once.
    void updateSweepItems();
    // Appends the next row, or stops the timer once every row is shown.
    void showNextSweepItem(float dt);

    int getShownCount() const { return m_nextIndex; }
    int getResultCount() const { return static_cast<int>(m_results.size()); }

private:
    void releaseResults();

    std::vector<BaseModel*> m_results; // one reference each
    int m_nextIndex = 0;
};

// One sweep's row ("uic/sweepResultItem"), bound to a StageResultModel.
class SweepResultItemElement : public UIElement {
public:
    void setModel(BaseModel* model) override;
};
