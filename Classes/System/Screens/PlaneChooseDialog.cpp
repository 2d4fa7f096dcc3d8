/*
 * Lists the planes that can be sent exploring and starts the exploration with the one tapped.
 * show() builds the rows, and fillRow() notes each row's labels in rowTimers for mutUpdate(),
 * which redraws the count-downs. When one runs out, mutUpdate() requests the plane list and the
 * reply calls show() again, so a row turns from waiting to free by being rebuilt. A tap on a free
 * row goes to onPlaneChooseSelected(), whose reply closes the dialog.
 */
#include "System/Screens/PlaneChooseDialog.h"

#include "Base/App/Util.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/UI/MaterialIcon.h"

namespace {

const char* const kRowLayout = "ui/explorer_planemodel.ExportJson";
const char* const kPlaneIcon = "uic/materialIconPlane";
const float kTick = 0.5f;
const char* const kTimerKey = "mutUpdate";

// Accepts a null root and then finds nothing, so callers need to test only the result.
engine::ui::Widget* find(engine::ui::Widget* root, const char* name)
{
    return root ? engine::ui::Widget::seekWidgetByName(root, name) : nullptr;
}

// The labels are held weakly, so an entry whose row has been removed is skipped here.
void showLabels(const PlaneChooseDialog::cdTime& row, bool on)
{
    if (engine::ui::Widget* w = row.timeLabel.get()) w->setVisible(on);
    if (engine::ui::Widget* w = row.captionLabel.get()) w->setVisible(on);
}

} // namespace

// Hours are not wrapped into days: 3725 gives "01:02:05" and 90000 gives "25:00:00". The clamp
// matters for fillRow(), which passes the bare difference even when the cooldown has just passed.
std::string PlaneChooseDialog::timeintostr(int seconds)
{
    if (seconds < 0) seconds = 0;
    return Util::createString("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

void PlaneChooseDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void PlaneChooseDialog::updateUi()
{
    m_list.get();
}

// Used for the first display and for every rebuild after a plane reply, which passes the stored
// starIndex again.
void PlaneChooseDialog::show(int s)
{
    starIndex = s;
    engine::ui::ListView* list = m_list.get();
    setListItemModel(list, kRowLayout);
    // fillRow() appends one entry per row, so the entries of the former rows must go first.
    rowTimers.clear();
    const int count = static_cast<int>(ExploreModel::getInstance()->planes.size());
    updateList(list, count, [this](engine::ui::Widget* row, int i) { fillRow(row, i); });
    schedule([this](float dt) { mutUpdate(dt); }, kTick, kTimerKey);
}

void PlaneChooseDialog::fillRow(engine::ui::Widget* row, int i)
{
    const ExploreModel::Planes& planes = ExploreModel::getInstance()->planes;
    if (!row || i < 0 || static_cast<size_t>(i) >= planes.size()) return;
    const ExploreModel::Plane& plane = planes[static_cast<size_t>(i)];
    cdTime timer;
    timer.timeLabel = find(row, "label_time1");
    timer.captionLabel = find(row, "label_time2");
    timer.planeIndex = i;
    // Free planes are entered as well; mutUpdate() then keeps their labels hidden.
    rowTimers.push_back(timer);

    if (engine::ui::Widget* name = find(row, "label_planeName")) {
        if (PlaneModel* model = planes_model.getPlane(plane.planeid)) {
            setWidgetText(name, model->getDisplayName());
            name->setColor(model->getDisplayNameColor());
        }
    }
    engine::ui::Widget* button = find(row, "button_choose");
    // A cdTime of 0 means the plane is free. Any other value is the moment the cooldown ends, on
    // the clock of Util::getCurrTime().
    if (plane.cdTime == 0) {
        showLabels(timer, false);
        if (button) {
            // The tag carries the row's index to onPlaneChooseSelected(), which receives only the
            // tapped widget.
            button->setTag(i);
            engine::WeakRef<BaseElement> self(this);
            button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
                if (auto* dialog = static_cast<PlaneChooseDialog*>(self.get()))
                    dialog->onPlaneChooseSelected(sender, event);
            });
        }
    } else {
        showLabels(timer, true);
        setWidgetText(timer.timeLabel.get(), timeintostr(plane.cdTime - Util::getCurrTime()));
        if (button) {
            button->setTouchEnabled(false);
            Util::setGrayScaleCascade(button, false);
        }
    }
    // Renamed only after the lookup above, which needs the name "button_choose".
    if (button) button->setName(plane.planeid);
    if (auto* icon = dynamic_cast<MaterialIcon*>(createElement(kPlaneIcon, find(row, "panel_planeIcon"))))
        icon->setItemName(plane.planeid, 0);
}

// Redraws the rows that are still cooling down. With cdTime 1000 the label reads 00:00:01 at 999,
// and at 1000 left is 0 and the list is requested.
void PlaneChooseDialog::mutUpdate(float)
{
    const ExploreModel::Planes& planes = ExploreModel::getInstance()->planes;
    // Works on a copy because show(), called from the reply, clears rowTimers; a reply delivered
    // during the request would otherwise break this loop.
    const std::vector<cdTime> rows = rowTimers;
    for (const cdTime& row : rows) {
        // The index was noted when the row was built, and the plane list may have become shorter
        // since.
        if (row.planeIndex < 0 || static_cast<size_t>(row.planeIndex) >= planes.size()) continue;
        const ExploreModel::Plane& plane = planes[static_cast<size_t>(row.planeIndex)];
        if (plane.cdTime == 0) {
            showLabels(row, false);
            continue;
        }
        const int left = plane.cdTime - Util::getCurrTime();
        if (left < 1) {
            // One reply refreshes all rows, so planes that run out together, or stay at 0 for
            // several ticks, share a single request.
            if (refreshPending) continue;
            refreshPending = true;
            engine::WeakRef<BaseElement> self(this);
            ExploreModel::PlaneInfoRequest(ExploreModel::getInstance()->planes, [self] {
                auto* dialog = static_cast<PlaneChooseDialog*>(self.get());
                if (!dialog) return;
                dialog->show(dialog->starIndex);
                dialog->refreshPending = false;
            });
            continue;
        }
        showLabels(row, true);
        setWidgetText(row.timeLabel.get(), timeintostr(left));
    }
}

// Acts when the finger is lifted on the button, not on the press or a move. The index from the tag
// is checked against the present list, which may have changed since the row was filled.
void PlaneChooseDialog::onPlaneChooseSelected(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    const auto index = button->getTag();
    ExploreModel* model = ExploreModel::getInstance();
    if (index < 0 || static_cast<size_t>(index) >= model->planes.size()) return;
    engine::WeakRef<BaseElement> self(this);
    ExploreModel::BeginExplore(starIndex, model->planes[static_cast<size_t>(index)].planeid, model->stars, [self] {
        auto* dialog = static_cast<PlaneChooseDialog*>(self.get());
        if (!dialog) return;
        // RemoveSelf() may drop the last reference to the dialog, so it is retained until the
        // callback has run. The callback is copied first for the same reason, and the timer stops
        // before the removal.
        dialog->retain();
        dialog->unschedule(kTimerKey);
        const std::function<void()> callback = dialog->beginCallback;
        dialog->RemoveSelf();
        if (callback) callback();
        dialog->release();
    });
}
