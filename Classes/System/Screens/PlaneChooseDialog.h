#pragma once
// The explorer plane choice ("uic/PlaneChooseDialog"): one row of
// "ui/explorer_planemodel.ExportJson" in "listView_plane" per plane of
// ExploreModel's plane list, with its icon, name and, while it cools down, a
// count-down redrawn every 0.5 s. A free plane's "button_choose" sends the
// begin request (20301) for the planet given to show(); on its reply the
// dialog removes itself and calls the begin callback. A count-down that runs
// out asks the plane list again (20308, once until its reply) and the reply
// rebuilds every row.
//
// The exploration screen creates the dialog at "world", calls show and sets
// the callback. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"

class PlaneChooseDialog : public UIElement {
public:
    struct cdTime {
        engine::WeakRef<engine::ui::Widget> timeLabel;    // "label_time1"
        engine::WeakRef<engine::ui::Widget> captionLabel; // "label_time2"
        int planeIndex = 0;
    };

    // "%02d:%02d:%02d" of hours, minutes and seconds; a negative time reads
    // as 0.
    static std::string timeintostr(int seconds);

    void show(int starIndex);
    void mutUpdate(float dt);
    void onPlaneChooseSelected(engine::Ref* sender, engine::ui::TouchEventType event);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string&) override {}

    std::function<void()> beginCallback;

    int getStarIndex() const { return starIndex; }
    bool isRefreshPending() const { return refreshPending; }
    const std::vector<cdTime>& getRowTimers() const { return rowTimers; }

private:
    void fillRow(engine::ui::Widget* row, int index);

    UIWrapper<engine::ui::ListView> m_list{this, "listView_plane"};
    std::vector<cdTime> rowTimers;
    bool refreshPending = false;
    int starIndex = 0;
};
