#pragma once
// The daily sign-in: a calendar of numbered days in rows of five cells
// ("list_signin", rows of "ui/signInListItem.ExportJson" holding one
// "ui/signInGridItem.ExportJson" per day), and the panel of the current day
// with its reward, the VIP double for players who qualify and the sign-in
// button. The server opens the day that can be signed (state 1); the screen
// picks it out of the list (chooseCurrentDay) and signs it.
//
// The screen owns the day records of the reply, freed when it leaves for good.
// A reply arriving after it went frees its records unread. Game thread only.

#include "Base/Element/UIElement.h"
#include "System/Model/SignInModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

class SignInScene : public UIElement {
public:
    static const char* const kRowLayout;  // "ui/signInListItem.ExportJson"
    static const char* const kCellLayout; // "ui/signInGridItem.ExportJson"
    static constexpr int kCellsPerRow = 5;

    struct Choice {
        int day = 0;
        bool isSigned = true;
    };
    // The day the panel shows: the first open day (not signed), else the day
    // before the first day not yet open (signed), else the last day (signed);
    // never below 0.
    static Choice chooseCurrentDay(const ServiceList<SignInItem>& days);

    ~SignInScene() override;

    void initElement(const ElementData* data) override;
    void cleanup() override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void getData();
    void showList();
    void inflateItemToPanel(int index, engine::ui::Widget* cell);
    void signIn();

    int getCurrentDay() const { return m_currentDay; }
    bool isSigned() const { return m_signed; }
    const ServiceList<SignInItem>& getDays() const { return m_days; }

private:
    void showCurrentDay(const SignInItem& day);

    ServiceList<SignInItem> m_days;
    int m_currentDay = 0;
    bool m_signed = true;
    UIWrapper<> m_panel{this, "panel_signin"};
    UIWrapper<> m_icon1{this, "panel_props_icon_1"};
    UIWrapper<> m_name1{this, "text_props_name_1"};
    UIWrapper<> m_double{this, "panel_props_2"};
    UIWrapper<> m_icon2{this, "panel_props_icon_2"};
    UIWrapper<> m_name2{this, "text_props_name_2"};
    UIWrapper<> m_button{this, "btn_signin"};
    UIWrapper<engine::ui::ImageView> m_signedMark{this, "image_signined"};
    UIWrapper<engine::ui::ListView> m_list{this, "list_signin"};
};
