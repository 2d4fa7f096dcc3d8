#pragma once
// A bar of up to five tabs ("uic/tabListElement": buttons "btn_tab_1" to
// "btn_tab_5", their panels "panel_btn_1".. for the red dots and caption
// labels "text_tab_name_1"..). Tabs are drawn and touchable only once added;
// the current tab is the bright one. A tap on another tab switches only when
// the selection callback agrees. Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"

class TabListElement : public UIElement {
public:
    using SelectFunc = std::function<bool(int index)>;
    static constexpr int kMaxTabs = 5;

    static TabListElement* create(UIElement* owner, engine::ui::Widget* placeholder);

    // Enables the next tab with the caption; nothing past the fifth.
    void addItem(const std::string& caption);
    // Brightens tab i (none for -1) without asking the callback.
    void setSelectedItem(int index);
    int getSelectedItem() const { return m_selected; }
    int getCount() const { return m_count; }
    void addSelectedEvent(const SelectFunc& onSelected) { m_onSelected = onSelected; }
    // The end of a touch on a tab button (its tag is its index).
    void onButtonClicked(engine::Ref* sender, engine::ui::TouchEventType event);
    // Lights or darkens the dot on tab i's panel; other indices are ignored.
    void showReddot(int index, bool on);

    engine::ui::Widget* getButton(int index) const;

    void initElement(const ElementData* data) override;
    void updateUi() override {}

private:
    int m_count = 0;
    int m_selected = -1;
    engine::ui::Widget* m_buttons[kMaxTabs] = {};
    engine::ui::Widget* m_panels[kMaxTabs] = {};
    engine::ui::Widget* m_labels[kMaxTabs] = {};
    SelectFunc m_onSelected;
};
