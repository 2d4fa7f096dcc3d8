#pragma once
// The square icon of one catalogue item (an ItemData row): an ordinary item,
// an equipment piece, a plane, a wingman or a fragment. It shows the item's
// picture ("image_item_icon"), its grade frame ("image_grade_frame"), a count
// ("text_item_count") or an owned-against-needed pair (with
// "text_item_total"), the drawing and fragment marks, a star row (child
// element "stars") for planes and wingmen, and while pressed a details tip
// ("uic/info_tip_item" on the world layer).
//
// Screens lay out an empty placeholder widget and fill it with create(),
// which picks one of five sizes by the placeholder's size, then call
// setItemName. Every size has the same widget names; "panel_number_container"
// and "stars" are optional. Item rows belong to GameData. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIFieldApply.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class ItemData;
class StarLevelElement;

class MaterialIcon : public UIElement {
public:
    // By n = (width + height) * 0.5 of the placeholder: 128 from 106, 100
    // from 86, 80 from 71, 64 from 46, else 40. None for no placeholder.
    static MaterialIcon* create(UIElement* owner, engine::ui::Widget* placeholder);
    static MaterialIcon* create128(UIElement* owner, engine::ui::Widget* placeholder);
    static MaterialIcon* create100(UIElement* owner, engine::ui::Widget* placeholder);
    static MaterialIcon* create80(UIElement* owner, engine::ui::Widget* placeholder);
    static MaterialIcon* create64(UIElement* owner, engine::ui::Widget* placeholder);
    static MaterialIcon* create40(UIElement* owner, engine::ui::Widget* placeholder);
    // The element data of the size create() picks.
    static const char* sizeFor(engine::ui::Widget* placeholder);

    // "%d万" for whole ten-thousands from 10000, else "%d".
    static std::string countText(int count);
    // The plane's picture at a break level: its break row's icon, else the
    // plane item's icon, else "".
    static std::string getPlaneIcon(const std::string& planeName, int breakLevel);
    static std::string getGradeFrameTexture(const ItemData* item);

    // Shows the item with the count (0: the held amount). No item: the empty
    // look with the common frame; the item shown before is kept.
    void setItemData(const ItemData* item, int count);
    void setItemName(const std::string& name, int count);
    void setImage(const std::string& frame);
    void setPlaneBreak(int breakLevel);
    void setStarLevel(const std::string& starName);
    void setWingmanStarLevel(const std::string& starName);
    // Owned against needed, in a row in "panel_number_container" fitted to
    // them; turns the details tip on.
    void setCount(int needed, int owned);

    void setCountEnabled(bool on);
    void setItemCountEnabled(bool on);
    void setBackgroundEnabled(bool on) { m_background.setVisible(on); }
    void setGradeFrame(bool on) { m_gradeFrame.setVisible(on); }
    void setHightlight(bool on) { m_highlight.setVisible(on); }
    void setDetailsEnabled(bool on);
    // No effect on this icon.
    void setSelected(bool) {}
    void setReward(bool) {}
    void setGreyScale(bool, bool) {}
    void setCountPreFix(const std::string&) {}

    const ItemData* getItem() const { return m_item; }
    int getCount() const { return m_count; }
    bool isDetailsEnabled() const { return m_detailsEnabled; }

    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    void setModel(BaseModel* model) override;
    void updateUi() override {}

private:
    static MaterialIcon* createSized(UIElement* owner, engine::ui::Widget* placeholder, const char* name);
    StarLevelElement* stars();

    int m_count = 0;
    const ItemData* m_item = nullptr;
    bool m_detailsEnabled = true;
    bool m_countEnabled = true;
    bool m_itemCountEnabled = false;
    UIWrapper<> m_root{this, "panel_root"};
    UIWrapper<engine::ui::ImageView> m_icon{this, "image_item_icon"};
    UIWrapper<engine::ui::ImageView> m_gradeFrame{this, "image_grade_frame"};
    UIWrapper<engine::ui::ImageView> m_drawing{this, "image_drawing"};
    UIWrapper<engine::ui::ImageView> m_fragment{this, "image_fragment"};
    UIWrapper<engine::ui::Text> m_countLabel{this, "text_item_count"};
    UIWrapper<engine::ui::Text> m_totalLabel{this, "text_item_total"};
    UIWrapper<> m_numbers{this, "panel_number_container"};
    UIWrapper<engine::ui::ImageView> m_background{this, "image_bg"};
    UIWrapper<engine::ui::ImageView> m_highlight{this, "image_highlight"};
};

// A text binding whose widget name is a material icon's instance name shows
// that item with its held amount.
template <>
struct UIFieldApply<MaterialIcon, std::string, FieldPropData> {
    template <class O>
    static void apply(O*, MaterialIcon* icon, const std::string& name)
    {
        icon->setItemName(name, 0);
    }
};
