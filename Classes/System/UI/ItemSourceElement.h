#pragma once
// Where an item can be had: one row ("ui/itemSourceItem.ExportJson") per
// name of the item row's "source" list in "ListView_source". A stage name
// (a stage row) gives a stage row (chapter, name, mode, enemy, challenges
// left; tapping opens "uic/stageInfo" in the normal mode); an item-source
// row gives a system row (icon, name, lock text; tapping runs its "jump"
// call). When the first name is neither, "Label_source" shows it alone.
// The item-source dialog "scenes/planeFragmentSource" is one, and the
// compounding panel holds one. Game thread only.

#include <string>

#include "Base/Data/Script.h"
#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

class ItemData;

class ItemSourceElement : public UIElement {
public:
    static const char* const kRowLayout;

    void setItem(const ItemData* item);
    // The first item row of that name, or none.
    void setItem(const std::string& name);
    const ItemData* getItem() const { return m_item; }
    void setSize(const engine::Size& size);

    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

private:
    void fillRow(engine::ui::Widget* row, int index);
    void fillStageRow(engine::ui::Widget* row, const std::string& name);
    void fillSystemRow(engine::ui::Widget* row, const std::string& name);

    const ItemData* m_item = nullptr; // not owned
    Exp m_jump;
    UIWrapper<engine::ui::ListView> m_list{this, "ListView_source"};
    UIWrapper<engine::ui::Text> m_label{this, "Label_source"};
};
