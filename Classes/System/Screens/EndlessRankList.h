#pragma once
// The staged fill that every endless ranking list with slide-in shares: the
// main screen's overall ranking and the league screen's ranking.
//
// One step (showRankList) adds one row while the list holds fewer than 8
// entries (rows and dividers), marked for the slide-in; from 8 entries on it
// adds up to 4 rows without. A slide-in row is hidden when added and
// showAction (next pass) moves it in from the right in 0.05 s, then schedules
// the next step once after 0.1 s (fewer than 8 entries) or every 0.1 s (from
// 8 on). The step that finds every item shown unschedules itself. After each
// row the screen's divider rule may append divider entries.
//
// The screen owns the records (freed with EndlessModel::clear) and frees them
// only after the list's rows are gone: when a newer reply replaces them (the
// list is emptied first) and when it leaves for good (cleanup, not the onExit
// of a covering scene, since its rows stay and show them). Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/EndlessModel.h"
#include "engine/base/WeakRef.h"

namespace engine {
namespace ui {
class ListView;
} // namespace ui
} // namespace engine

class EndlessRankList : public UIElement {
public:
    static constexpr int kSlideRows = 8;
    static constexpr int kBatchRows = 4;

    // A divider row from "ui/endlessRankDivide.ExportJson": kind 0 a blank
    // gap, 1 the caption band "panel_divide_1" with the text, 2 the plain band
    // "panel_divide_2"; other kinds leave the layout as loaded. None when the
    // layout cannot be loaded.
    static engine::ui::Widget* getDivideWidget(int kind, const std::string& text);

    ~EndlessRankList() override;
    void cleanup() override;

    // Scheduler callbacks of the staged fill.
    void showRankList(float dt);
    void showAction(float dt);

    const ServiceList<EndlessRankItem>& getRankItems() const { return m_rankItems; }

protected:
    // The list view the fill works on.
    virtual engine::ui::ListView* rankListView() = 0;
    // Appends the dividers that follow item row i (not the last item).
    virtual void appendDividers(engine::ui::ListView* list, int i) = 0;

    // Empties the list, stops a running fill, frees the previous records and
    // takes the new ones.
    void replaceRankItems(ServiceList<EndlessRankItem>& items);
    // Stops a running fill and forgets the rows still to come.
    void stopFill();
    // Starts the staged fill with the first step.
    void startFill();

    ServiceList<EndlessRankItem> m_rankItems;

private:
    void addItemRow(engine::ui::ListView* list, bool slide);

    size_t m_shownItems = 0;
    engine::WeakRef<engine::ui::Widget> m_slideRow;
};
