#pragma once
// Scroll views and list views.
//
// A scroll view shows a window of its inner container (a panel at least as
// large as the view). Children added to the scroll view go into the inner
// container. The inner container's position is (0, view height - inner
// height) when the top is shown and (0, 0) at the bottom for a vertical view.
// Timed scrolls move it on the scheduler (while the view runs), with an
// ease-out when attenuated, and report Scrolling each step and the edge
// event at the end.
//
// Dragging: a widget inside the view reports its touch up the widget tree
// (checkChildInfo); a touch between the children lands on the view itself
// (scroll views take touches by default). Once the point has moved more than
// 7 points from where the touch began, the view takes the touch over: the
// touched widget loses its press for the rest of the touch
// (Widget::loseTouchFocus: it is not highlighted again and its touch ends as
// a cancellation, so it fires nothing) and every further move scrolls the
// inner container by the move along the view's direction, kept within its
// limits, reporting Scrolling. A touch that ends without passing the
// distance is an ordinary tap.
//
// A list view lays its items out one under the other (vertical) or side by
// side (horizontal) from the top/left, separated by the item margin; the inner
// container grows to fit. Layout is redone at once after every change.

#include "engine/ui/Layout.h"

#include <vector>

namespace engine {
namespace ui {

enum class ScrollViewDirection { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };
enum class ScrollViewEventType {
    ScrollToTop = 0,
    ScrollToBottom = 1,
    ScrollToLeft = 2,
    ScrollToRight = 3,
    Scrolling = 4,
    BounceTop = 5,
    BounceBottom = 6,
    BounceLeft = 7,
    BounceRight = 8
};

class ScrollView : public Layout {
public:
    using ScrollListener = std::function<void(Ref* sender, ScrollViewEventType type)>;

    static ScrollView* create();
    ~ScrollView() override;
    std::string getDescription() const override { return "ScrollView"; }

    Layout* getInnerContainer() const { return m_inner; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return m_inner->getContentSize(); }
    void setDirection(ScrollViewDirection d) { m_direction = d; }
    ScrollViewDirection getDirection() const { return m_direction; }
    void setBounceEnabled(bool on) { m_bounce = on; }
    bool isBounceEnabled() const { return m_bounce; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 shows the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    bool isAutoScrolling() const { return m_autoScrolling; }

    void addEventListenerScrollView(ScrollListener listener) { m_scrollListener = std::move(listener); }

    // Children go into the inner container.
    void addChild(Node* child, int localZOrder, intptr_t tag) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getInnerChildren() const { return m_inner->getChildren(); }

    void update(float dt) override;
    void onExit() override;
    void checkChildInfo(int kind, Widget* sender, const Vec2& worldPoint) override;
    bool onTouchBegan(const Vec2& worldPoint) override;
    void onTouchMoved(const Vec2& worldPoint) override;
    void onTouchEnded(const Vec2& worldPoint) override;
    void onTouchCancelled(const Vec2& worldPoint) override;
    // Whether the current touch (on a child or on the view) is scrolling it.
    bool isDraggedByChild() const { return m_childDragging; }

    // Called when a child leaves the inner container, by whatever road.
    virtual void onInnerChildRemoved(Node*) {}

protected:
    ScrollView();
    Widget* createCloneInstance() override { return ScrollView::create(); }
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override;
    void setInnerPosition(const Vec2& pos);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated, ScrollViewEventType endEvent);
    void sendScrollEvent(ScrollViewEventType type);
    // Follows one touch (kind 0 began, 1 moved, 2 ended, 3 cancelled) of
    // `sender` inside the view: past the cancel distance the sender loses its
    // press and the moves scroll the inner container.
    void trackDrag(int kind, Widget* sender, const Vec2& worldPoint);
    float minInnerY() const;
    float minInnerX() const;

    Layout* m_inner = nullptr;
    ScrollViewDirection m_direction = ScrollViewDirection::Vertical;
    bool m_bounce = false;
    bool m_autoScrolling = false;
    Vec2 m_scrollFrom;
    Vec2 m_scrollTo;
    float m_scrollTime = 0;
    float m_scrollElapsed = 0;
    bool m_attenuated = false;
    ScrollViewEventType m_scrollEndEvent = ScrollViewEventType::ScrollToBottom;
    ScrollListener m_scrollListener;
    Vec2 m_childTouchStart;
    Vec2 m_childTouchLast;
    bool m_childDragging = false;
};

enum class ListViewGravity { Left = 0, Right = 1, CenterHorizontal = 2, Top = 3, Bottom = 4, CenterVertical = 5 };

class ListView : public ScrollView {
public:
    static ListView* create();
    ~ListView() override;
    std::string getDescription() const override { return "ListView"; }

    // The row template that default items copy (retained).
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return m_model; }
    void pushBackDefaultItem();
    void insertDefaultItem(int index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(int index) const; // none out of range
    const std::vector<Widget*>& getItems() const { return m_items; }
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    int getIndex(Widget* item) const; // -1 when not an item

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }
    void setGravity(ListViewGravity g);
    void refreshView();

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onInnerChildRemoved(Node* child) override;

protected:
    ListView() = default;
    Widget* createCloneInstance() override { return ListView::create(); }
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override { refreshView(); }

    Widget* m_model = nullptr;
    std::vector<Widget*> m_items; // children of the inner container, not retained twice
    float m_margin = 0;
    ListViewGravity m_gravity = ListViewGravity::CenterHorizontal;
};

} // namespace ui
} // namespace engine
