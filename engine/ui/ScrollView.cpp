/*
 * Moves a larger inner container behind a clipped view, by touch drags, direct jumps or timed
 * scrolls, and lays out list items inside it. Children added to the view land in the inner
 * container, whose removeChild reports back so that a list can drop its entry. The top shows when
 * the inner y is minInnerY, the bottom when it is 0. Touch handlers and child reports meet in
 * trackDrag; startAutoScroll sets up a timed scroll and update steps it while m_autoScrolling is
 * set. A list computes its whole layout in refreshView from m_items.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/MakeAutoreleased.h"

#include <algorithm>

namespace engine {
namespace ui {

// ---- ScrollView

namespace {
// The inner container tells its scroll view when a child leaves it.
class InnerContainer : public Layout {
public:
    explicit InnerContainer(ScrollView* owner) : m_owner(owner) {}
    void removeChild(Node* child, bool cleanup) override
    {
        // Parentage is tested before the base call detaches the child. The extra reference keeps
        // the child alive until the owner has been told, even if the container held the last one.
        bool mine = child && child->getParent() == this;
        if (mine) child->retain();
        Layout::removeChild(child, cleanup);
        if (mine) {
            if (m_owner) m_owner->onInnerChildRemoved(child);
            child->release();
        }
    }
    ScrollView* m_owner;
};
} // namespace

ScrollView::ScrollView()
{
    // Clipping hides whatever part of the inner container lies outside the view.
    m_clipping = true;
    m_touchEnabled = true;              // drags between the children scroll too
    m_inner = new InnerContainer(this); // owned; released in the destructor
    Layout::addChild(m_inner, 0, -1);
}

ScrollView::~ScrollView()
{
    // Another holder may keep the container alive after this release, and children may still leave
    // it then, so the pointer back to this view is cut first.
    static_cast<InnerContainer*>(m_inner)->m_owner = nullptr;
    m_inner->release();
}

ScrollView* ScrollView::create()
{
    return autoreleased(new ScrollView());
}

void ScrollView::addChild(Node* child, int localZOrder, intptr_t tag)
{
    // The inner container itself must become a direct child; sending it on would add it to itself.
    if (!m_inner || child == m_inner) {
        Layout::addChild(child, localZOrder, tag);
        return;
    }
    m_inner->addChild(child, localZOrder, tag);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    // Only the contents go. Clearing this view's own children instead would detach the inner
    // container.
    m_inner->removeAllChildrenWithCleanup(cleanup);
}

float ScrollView::minInnerY() const
{
    // Lowest allowed inner y: a view 100 high over an inner container 300 high gives -200. The
    // clamps rely on this being 0 or less, which holds while the inner container is at least as
    // high as the view.
    return getContentSize().height - m_inner->getContentSize().height;
}
float ScrollView::minInnerX() const
{
    return getContentSize().width - m_inner->getContentSize().width;
}

void ScrollView::onSizeChanged()
{
    // The inner container is never smaller than the view.
    Size inner = m_inner->getContentSize();
    Size view = getContentSize();
    m_inner->setContentSize(Size(std::max(inner.width, view.width), std::max(inner.height, view.height)));
    // The limits depend on both sizes, so the old position may no longer fit; the view starts
    // again from the top.
    jumpToTop();
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    Size view = getContentSize();
    // Each axis is raised separately: asking for 50 x 300 in a 100 x 100 view gives 100 x 300.
    m_inner->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    jumpToTop();
}

void ScrollView::setInnerPosition(const Vec2& pos)
{
    // Does no clamping and sends no event; both are left to the callers.
    m_inner->setPosition(pos);
}

// How far a child's touch may move before the view takes it over.
static constexpr float kChildFocusCancelOffset = 7.0f;

void ScrollView::trackDrag(int kind, Widget* sender, const Vec2& worldPoint)
{
    if (kind == 0) {
        m_childTouchStart = worldPoint;
        m_childTouchLast = worldPoint;
        m_childDragging = false;
    } else if (kind == 1) {
        // The step is measured from the previous point, but the threshold from the first one. A
        // touch going from y 100 to 105 and then 108 starts the drag at 108 and scrolls by 3, not
        // 8, so the content does not jump when the drag begins.
        Vec2 delta = worldPoint - m_childTouchLast;
        m_childTouchLast = worldPoint;
        if (!m_childDragging && worldPoint.distance(m_childTouchStart) > kChildFocusCancelOffset) {
            m_childDragging = true;
            // Happens once per drag, since m_childDragging is already set on later moves.
            if (sender) sender->loseTouchFocus();
        }
        if (m_childDragging && m_direction != ScrollViewDirection::None) {
            // The finger wins over a timed scroll; otherwise update would move the container back
            // onto its own path.
            m_autoScrolling = false;
            Vec2 pos = m_inner->getPosition();
            // With limits -200 and 0, a move of +50 from -30 stops at 0. Each axis changes only if
            // the direction includes it.
            if (m_direction == ScrollViewDirection::Vertical || m_direction == ScrollViewDirection::Both)
                pos.y = std::min(0.0f, std::max(minInnerY(), pos.y + delta.y));
            if (m_direction == ScrollViewDirection::Horizontal || m_direction == ScrollViewDirection::Both)
                pos.x = std::max(minInnerX(), std::min(0.0f, pos.x + delta.x));
            setInnerPosition(pos);
            // Sent for each dragged move, even when the clamp left the position as it was.
            sendScrollEvent(ScrollViewEventType::Scrolling);
        }
    } else {
        m_childDragging = false;
    }
}

void ScrollView::checkChildInfo(int kind, Widget* sender, const Vec2& worldPoint)
{
    // This view follows the touch first, then the base call passes the report on, so an enclosing
    // scroll view can follow the same touch.
    trackDrag(kind, sender, worldPoint);
    Widget::checkChildInfo(kind, sender, worldPoint);
}

// A touch on the view itself (between its children) drags it the same way.
bool ScrollView::onTouchBegan(const Vec2& worldPoint)
{
    retain(); // a listener may remove the view
    bool taken = Layout::onTouchBegan(worldPoint);
    trackDrag(0, this, worldPoint);
    release();
    return taken;
}

void ScrollView::onTouchMoved(const Vec2& worldPoint)
{
    retain();
    // Runs before the base handler, so when this move crosses the threshold the press is already
    // lost by the time Layout handles the move.
    trackDrag(1, this, worldPoint);
    Layout::onTouchMoved(worldPoint);
    release();
}

void ScrollView::onTouchEnded(const Vec2& worldPoint)
{
    retain();
    // Ends the drag first, so isDraggedByChild is already false while the base handler runs.
    trackDrag(2, this, worldPoint);
    Layout::onTouchEnded(worldPoint);
    release();
}

void ScrollView::onTouchCancelled(const Vec2& worldPoint)
{
    retain();
    trackDrag(3, this, worldPoint);
    Layout::onTouchCancelled(worldPoint);
    release();
}

void ScrollView::jumpToTop()
{
    m_autoScrolling = false;
    // Keeps x and changes only y. Like the other jumps, it stops a timed scroll and sends no
    // event.
    setInnerPosition(Vec2(m_inner->getPositionX(), minInnerY()));
}

void ScrollView::jumpToBottom()
{
    m_autoScrolling = false;
    setInnerPosition(Vec2(m_inner->getPositionX(), 0));
}

void ScrollView::jumpToLeft()
{
    m_autoScrolling = false;
    setInnerPosition(Vec2(0, m_inner->getPositionY()));
}

void ScrollView::jumpToRight()
{
    m_autoScrolling = false;
    setInnerPosition(Vec2(minInnerX(), m_inner->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent)
{
    m_autoScrolling = false;
    float minY = minInnerY();
    // Runs from minY at 0 percent to 0 at 100 percent: with minY at -200, 25 percent gives -200 +
    // 50 = -150.
    setInnerPosition(Vec2(m_inner->getPositionX(), minY + percent * (-minY) / 100.0f));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    m_autoScrolling = false;
    float minX = minInnerX();
    // Horizontally the start is x = 0 and the end is minX, so no offset is added: with minX at
    // -200, 25 percent gives -50.
    setInnerPosition(Vec2(percent * minX / 100.0f, m_inner->getPositionY()));
}

void ScrollView::sendScrollEvent(ScrollViewEventType type)
{
    if (!m_scrollListener) return;
    // The listener may replace itself or drop the last reference to the view while it runs. The
    // copy keeps the function alive and the retain keeps the view alive until the call returns.
    ScrollListener cb = m_scrollListener;
    retain();
    cb(this, type);
    release();
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated, ScrollViewEventType endEvent)
{
    // Without a duration the move is finished at once with the same two kinds of event. It also
    // keeps m_scrollTime above zero, which update divides by.
    if (seconds <= 0) {
        setInnerPosition(target);
        sendScrollEvent(ScrollViewEventType::Scrolling);
        sendScrollEvent(endEvent);
        return;
    }
    m_scrollFrom = m_inner->getPosition();
    m_scrollTo = target;
    m_scrollTime = seconds;
    m_scrollElapsed = 0;
    m_attenuated = attenuated;
    m_scrollEndEvent = endEvent;
    m_autoScrolling = true;
    scheduleUpdate();
}

void ScrollView::scrollToTop(float seconds, bool attenuated)
{
    startAutoScroll(Vec2(m_inner->getPositionX(), minInnerY()), seconds, attenuated, ScrollViewEventType::ScrollToTop);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated)
{
    startAutoScroll(Vec2(m_inner->getPositionX(), 0), seconds, attenuated, ScrollViewEventType::ScrollToBottom);
}

// Has no edge event of its own, so the end is reported as one more Scrolling after that of the
// last step.
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated)
{
    float minY = minInnerY();
    startAutoScroll(Vec2(m_inner->getPositionX(), minY + percent * (-minY) / 100.0f), seconds, attenuated,
                    ScrollViewEventType::Scrolling);
}

void ScrollView::update(float dt)
{
    if (!m_autoScrolling) {
        unscheduleUpdate();
        return;
    }
    m_scrollElapsed += dt;
    // Capped at 1 so a long frame cannot overshoot: 0.6 s elapsed of 0.5 s still ends on the
    // target.
    float t = std::min(1.0f, m_scrollElapsed / m_scrollTime);
    // Attenuated: ease out (quadratic), so the scroll slows to a stop.
    float k = m_attenuated ? t * (2.0f - t) : t;
    // Interpolates from the stored start instead of adding steps, so rounding does not build up.
    // Halfway through, t = 0.5 gives k = 0.75 when attenuated and 0.5 when not.
    setInnerPosition(m_scrollFrom + (m_scrollTo - m_scrollFrom) * k);
    sendScrollEvent(ScrollViewEventType::Scrolling);
    if (t >= 1.0f) {
        // The scroll is closed before its end event goes out, so a listener can start the next one
        // from there without having it unscheduled here.
        m_autoScrolling = false;
        unscheduleUpdate();
        sendScrollEvent(m_scrollEndEvent);
    }
}

void ScrollView::onExit()
{
    // Leaving the scene drops a timed scroll where it stands, without an end event.
    m_autoScrolling = false;
    unscheduleUpdate();
    Layout::onExit();
}

void ScrollView::copySpecialProperties(Widget* model)
{
    Layout::copySpecialProperties(model);
    if (auto* m = dynamic_cast<ScrollView*>(model)) {
        m_direction = m->m_direction;
        m_bounce = m->m_bounce;
        // The container is resized before it is placed, so the copy shows the same part of its
        // content as the model.
        m_inner->setContentSize(m->m_inner->getContentSize());
        m_inner->setPosition(m->m_inner->getPosition());
    }
}

void ScrollView::copyClonedWidgetChildren(Widget* model)
{
    auto* m = dynamic_cast<ScrollView*>(model);
    if (!m) return;
    // Reads the model's inner container, where its children really live. Nodes that are not
    // widgets are skipped, and addChild puts the clones into this view's own inner container.
    for (Node* child : m->m_inner->getChildren())
        if (Widget* w = asWidget(child)) {
            Widget* c = w->clone();
            addChild(c, c->getLocalZOrder(), c->getTag());
        }
}

// ---- ListView

ListView* ListView::create()
{
    return autoreleased(new ListView());
}

ListView::~ListView()
{
    // Only the template is released here; the items are held by the inner container.
    if (m_model) m_model->release();
}

void ListView::setItemModel(Widget* model)
{
    if (!model || model == m_model) return;
    // The new model is retained before the old one is released, in case the old one holds the last
    // reference to it. A null model is ignored and leaves the current one in place.
    model->retain();
    if (m_model) m_model->release();
    m_model = model;
}

void ListView::pushBackDefaultItem()
{
    if (m_model) pushBackCustomItem(m_model->clone());
}

void ListView::insertDefaultItem(int index)
{
    if (m_model) insertCustomItem(m_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertCustomItem(item, getItemCount());
}

void ListView::insertCustomItem(Widget* item, int index)
{
    // An item already in the list is refused, so m_items holds no duplicates and no nulls.
    if (!item || getIndex(item) >= 0) return;
    if (index < 0) index = 0;
    // Out-of-range positions are pulled to the nearest end: with three items, 9 becomes 3 and -2
    // becomes 0.
    if (index > getItemCount()) index = getItemCount();
    m_items.insert(m_items.begin() + index, item);
    m_inner->addChild(item, item->getLocalZOrder(), item->getTag());
    refreshView();
}

void ListView::removeItem(int index)
{
    Widget* item = getItem(index);
    if (item) m_inner->removeChild(item, true); // onInnerChildRemoved drops it from the items
}

void ListView::onInnerChildRemoved(Node* child)
{
    auto it = std::find(m_items.begin(), m_items.end(), child);
    // Children added without becoming items do not affect the layout.
    if (it == m_items.end()) return;
    m_items.erase(it);
    refreshView();
}

void ListView::removeLastItem()
{
    // On an empty list this asks for index -1, which getItem answers with null, so nothing
    // happens.
    removeItem(getItemCount() - 1);
}

void ListView::removeAllItems()
{
    // Emptying m_items first makes onInnerChildRemoved find nothing, so the layout is redone once
    // at the end and not after each item. The loop needs its own copy for that.
    std::vector<Widget*> items = m_items;
    m_items.clear();
    for (Widget* w : items) m_inner->removeChild(w, true);
    refreshView();
}

void ListView::removeChild(Node* child, bool cleanup)
{
    // Items are children of the inner container, not of the list, so their removal has to be sent
    // there.
    if (getIndex(asWidget(child)) >= 0) {
        m_inner->removeChild(child, cleanup);
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool)
{
    removeAllItems();
}

Widget* ListView::getItem(int index) const
{
    if (index < 0 || index >= getItemCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int ListView::getIndex(Widget* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void ListView::setItemsMargin(float margin)
{
    m_margin = margin;
    refreshView();
}

void ListView::setGravity(ListViewGravity g)
{
    m_gravity = g;
    refreshView();
}

void ListView::refreshView()
{
    Size view = getContentSize();
    bool horizontal = m_direction == ScrollViewDirection::Horizontal;
    float total = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Size& s = m_items[i]->getContentSize();
        // Scaled sizes plus margins between items only: three rows of 40 with margin 10 need 140.
        total += (horizontal ? s.width * m_items[i]->getScaleX() : s.height * m_items[i]->getScaleY());
        if (i + 1 < m_items.size()) total += m_margin;
    }
    Size inner =
        horizontal ? Size(std::max(total, view.width), view.height) : Size(view.width, std::max(total, view.height));
    // Keep the inner container's top edge where it was (a fresh list shows its top).
    float oldTop = m_inner->getPositionY() + m_inner->getContentSize().height;
    m_inner->setContentSize(inner);
    // The origin is the bottom edge, so growth must push it down: a top at 100 with the height
    // going from 100 to 140 gives y = -40.
    m_inner->setPosition(Vec2(m_inner->getPositionX(), oldTop - inner.height));
    // Items start at the top (vertical) or the left (horizontal).
    float cursor = horizontal ? 0 : inner.height;
    for (Widget* item : m_items) {
        Size s(item->getContentSize().width * item->getScaleX(), item->getContentSize().height * item->getScaleY());
        const Vec2& a = item->getAnchorPoint();
        if (horizontal) {
            float y = inner.height * 0.5f;
            // Gravities meant for the other axis fall through to the centre, here and in the
            // vertical branch.
            if (m_gravity == ListViewGravity::Top)
                y = inner.height - s.height * (1 - a.y);
            else if (m_gravity == ListViewGravity::Bottom)
                y = s.height * a.y;
            else
                y = inner.height * 0.5f - s.height * (0.5f - a.y);
            item->setPosition(Vec2(cursor + s.width * a.x, y));
            cursor += s.width + m_margin;
        } else {
            float x;
            if (m_gravity == ListViewGravity::Left)
                x = s.width * a.x;
            else if (m_gravity == ListViewGravity::Right)
                x = inner.width - s.width * (1 - a.x);
            else
                x = inner.width * 0.5f - s.width * (0.5f - a.x);
            // The position is that of the anchor point. In an inner container 140 high, rows of 40
            // with margin 10 and a centred anchor land at 120, 70 and 20, so the last one ends
            // exactly at the bottom.
            item->setPosition(Vec2(x, cursor - s.height * (1 - a.y)));
            cursor -= s.height + m_margin;
        }
    }
    // A shrinking list can leave its position outside the new limits, so it is pulled back in.
    // During a timed scroll this is skipped, as update sets the position anyway.
    if (!m_autoScrolling) {
        float minY = minInnerY();
        float y = std::min(0.0f, std::max(minY, m_inner->getPositionY()));
        float minX = minInnerX();
        float x = std::min(0.0f, std::max(minX, m_inner->getPositionX()));
        m_inner->setPosition(Vec2(x, y));
    }
}

void ListView::copySpecialProperties(Widget* model)
{
    ScrollView::copySpecialProperties(model);
    if (auto* m = dynamic_cast<ListView*>(model)) {
        // Both lists share one template, each holding its own reference.
        setItemModel(m->m_model);
        m_margin = m->m_margin;
        m_gravity = m->m_gravity;
    }
}

void ListView::copyClonedWidgetChildren(Widget* model)
{
    auto* m = dynamic_cast<ListView*>(model);
    if (!m) return;
    // Goes through pushBackCustomItem because the base version would fill the inner container
    // without entering the clones in m_items.
    for (Widget* item : m->m_items) pushBackCustomItem(item->clone());
}

} // namespace ui
} // namespace engine
