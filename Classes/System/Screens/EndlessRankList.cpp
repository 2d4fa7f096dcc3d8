/*
 * Fills a ranking list step by step, so that the first rows slide in one after another and the
 * rest follow in batches. startFill runs the first step; while rows slide, showRankList and
 * showAction schedule each other in turn, and later showRankList repeats alone until the records
 * run out. The position in m_shownItems, the records and the list belong together, so
 * replaceRankItems resets all three before a new fill.
 */
#include "System/Screens/EndlessRankList.h"

#include <cmath>

#include "System/Screens/EndlessRankElement.h"
#include "engine/actions/ActionInterval.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"

namespace {

const char* const kDivideLayout = "ui/endlessRankDivide.ExportJson";
// Shorter than kStepTime, so a row has normally arrived before the next one is added.
const float kSlideTime = 0.05f;
const float kStepTime = 0.1f;

} // namespace

engine::ui::Widget* EndlessRankList::getDivideWidget(int kind, const std::string& text)
{
    engine::ui::Widget* divider = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kDivideLayout);
    if (!divider) return nullptr;
    engine::ui::Widget* caption = engine::ui::Widget::seekWidgetByName(divider, "panel_divide_1");
    engine::ui::Widget* band = engine::ui::Widget::seekWidgetByName(divider, "panel_divide_2");
    auto show = [](engine::ui::Widget* w, bool on) {
        if (w) w->setVisible(on);
    };
    switch (kind) {
    case 0:
        show(caption, false);
        show(band, false);
        break;
    case 1:
        show(caption, true);
        show(band, false);
        if (caption) setWidgetText(engine::ui::Widget::seekWidgetByName(caption, "text_divide"), text);
        break;
    case 2:
        show(caption, false);
        show(band, true);
        break;
    default: break;
    }
    return divider;
}

EndlessRankList::~EndlessRankList()
{
    // Only the records are freed here: rankListView belongs to the derived class, which is already
    // destroyed, so the rows must have gone in cleanup.
    EndlessModel::getInstance()->clear(m_rankItems);
}

void EndlessRankList::cleanup()
{
    stopFill();
    if (engine::ui::ListView* list = rankListView()) list->removeAllItems();
    EndlessModel::getInstance()->clear(m_rankItems);
    UIElement::cleanup();
}

void EndlessRankList::replaceRankItems(ServiceList<EndlessRankItem>& items)
{
    stopFill();
    if (engine::ui::ListView* list = rankListView()) list->removeAllItems();
    EndlessModel::getInstance()->clear(m_rankItems);
    // Ownership passes to this screen with the pointers; the caller must not free them afterwards.
    m_rankItems = items;
}

void EndlessRankList::stopFill()
{
    unschedule("showRankList");
    unschedule("showAction");
    m_shownItems = 0;
    // Forgotten as well, so that a later fill does not slide a row of the old one.
    m_slideRow = nullptr;
}

void EndlessRankList::startFill()
{
    m_shownItems = 0;
    showRankList(0);
}

void EndlessRankList::showRankList(float)
{
    engine::ui::ListView* list = rankListView();
    if (!list) {
        unschedule("showRankList");
        return;
    }
    // Decided once per step, with dividers counted. 20 records without dividers take eight single
    // steps, then three batches of four, and one more step that finds the end and stops.
    const bool slide = list->getItemCount() < kSlideRows;
    const int rows = slide ? 1 : kBatchRows;
    for (int k = 0; k < rows; ++k) {
        if (m_shownItems >= m_rankItems.size()) {
            unschedule("showRankList");
            return;
        }
        addItemRow(list, slide);
    }
}

void EndlessRankList::addItemRow(engine::ui::ListView* list, bool slide)
{
    // The index is fixed before the counter moves on, so the row reads its own record.
    const int i = static_cast<int>(m_shownItems++);
    addListItem(list, [this, i](engine::ui::Widget* row, int) {
        engine::ui::Widget* panel = row ? engine::ui::Widget::seekWidgetByName(row, "panel_root") : nullptr;
        if (EndlessRankElement* element = EndlessRankElement::create(this, panel))
            element->setRankData(m_rankItems[static_cast<size_t>(i)]);
    });
    // Fetched before the dividers are appended, since afterwards the last entry may be a divider.
    engine::ui::Widget* row = list->getItemCount() > 0 ? list->getItem(list->getItemCount() - 1) : nullptr;
    if (static_cast<size_t>(i) + 1 < m_rankItems.size()) appendDividers(list, i);
    if (slide && row) {
        // Hidden until showAction places it, or it would flash at its final position first.
        row->setVisible(false);
        m_slideRow = row;
        scheduleOnce([this](float dt) { showAction(dt); }, 0, "showAction");
    }
}

void EndlessRankList::showAction(float)
{
    engine::ui::ListView* list = rankListView();
    engine::ui::Widget* row = m_slideRow.get();
    m_slideRow = nullptr;
    // A list emptied meanwhile (a newer reply on its way) takes no step.
    if (!list || list->getItemCount() == 0) return;
    if (row && row->getParent()) {
        // The list is laid out first, so that the position read next is the row's final one, to
        // which it slides back from one list width to the right.
        list->refreshView();
        const engine::Vec2 place = row->getPosition();
        const float shift = std::floor(list->getSize().width);
        row->setPosition(place + engine::Vec2(shift, 0.0f));
        row->setVisible(true);
        row->runAction(engine::MoveTo::create(kSlideTime, place));
    }
    // A sliding step is followed by another showAction, so one call is enough; batch steps do not
    // come back here and need the repeating schedule.
    if (list->getItemCount() < kSlideRows)
        scheduleOnce([this](float dt) { showRankList(dt); }, kStepTime, "showRankList");
    else
        schedule([this](float dt) { showRankList(dt); }, kStepTime, "showRankList");
}
