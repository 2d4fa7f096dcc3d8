#pragma once
// The plane lists: each fills "ListView_planes" with one row element per
// plane of planes_model and follows the list's model value.
//   PlaneSelectListElement  rows "uic/plane_list_item" (all planes, owned
//                           first, with the divider "ui/piane_unlock" between)
//                           that open the plane in the hangar
//   PlaneListElement        rows "uic/planeSelectItemForRefine" (owned planes)
//                           that pick the refine plane and close the picker
//   PlaneUpListElement      rows "uic/planeListItemForUp" (owned planes) that
//                           feed the chosen exp item, on a tap or every 0.2 s
//                           while held (one feed of a row on the way at a
//                           time; the rest wait in the row, and a release
//                           drops them)
// Game thread only.

#include <functional>
#include <string>

#include "Base/Element/BaseUIField.h"
#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class PlaneModel;

// A binding (group -1) that runs a function on every updateUi of its element;
// it removes the function again when it is deleted.
class UIFieldUpdate : public BaseUIField {
public:
    UIFieldUpdate(UIElement* owner, std::function<void()> func);
    ~UIFieldUpdate() override;

private:
    UIElement* m_owner;
};

class PlaneSelectListElement : public UIElement {
public:
    static const char* const kDividerLayout;
    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;

private:
    void insertDivider();
    UIWrapper<engine::ui::ListView> m_list{this, "ListView_planes"};
};

class PlaneListElement : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
};

class PlaneUpListElement : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
};

class PlaneSelectListItemElement : public UIElement {
public:
    void setModel(BaseModel* model) override;
    void onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget) override;
    void onClicked(const std::string& name) override;

private:
    PlaneModel* plane() const;
};

class PlaneListItemForRefine : public UIElement {
public:
    void setModel(BaseModel* model) override;
    void onClicked(const std::string& name) override;
};

class PlaneListItemForUp : public UIElement {
public:
    static constexpr float kFeedInterval = 0.2f;
    void setModel(BaseModel* model) override;
    void onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget) override;
    void onWidgetTouchCanceled(const std::string& name, engine::ui::Widget* widget) override;
    void onClicked(const std::string& name) override;
    // dt > 0: a scheduled call, which stops once the finger left the button.
    void doUpPlaneExp(float dt);

private:
    void stopFeeding();
    // Tests the plane, then sends one feed or queues it in the row.
    void feed();
    UIWrapper<> m_button{this, "Button_bg"};
    bool m_inFlight = false; // a feed of this row was sent and not answered
    int m_queued = 0;        // feeds of this row waiting for that answer
};
