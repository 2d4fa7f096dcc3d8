/*
 * Builds an item icon inside a placeholder and fills it from a catalogue row. Creation chooses a
 * layout by size and checks the class of the element it gets; after that, names, models and the
 * "prop" parameter all lead through setItemName to setItemData, which sets count, picture, marks,
 * frame and stars. The row and count are remembered, because the details tip, the
 * owned-against-needed pair and setPlaneBreak use them later. setItemData adds the sprite sheets
 * before loading frames, while setImage and setPlaneBreak rely on frames already present.
 */
#include "System/UI/MaterialIcon.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/UI/IconFrames.h"
#include "System/UI/StarLevelElement.h"
#include "engine/platform/Log.h"

namespace {

const char* const kItemTip = "uic/info_tip_item";
const char* const kCommonFrame = "TongYongKuang.png";
const char* const kWingmen = "wingmansModel";
// Rows of this type take picture and frame from the player's break level and also fill the star
// row; the wingman type below asks Lua for its break level and stars.
const int kPlaneType = 1;
const int kWingmanType = 14;
const engine::Color3B kRed(255, 0, 0);
const engine::Color3B kWhite(255, 255, 255);

// The break level of the player's plane of that name (0 for none).
int planeBreak(const std::string& name)
{
    PlaneModel* plane = planes_model.getPlane(name);
    return plane ? plane->getBreaks() : 0;
}

} // namespace

// ---- creation ----------------------------------------------------------------

const char* MaterialIcon::sizeFor(engine::ui::Widget* placeholder)
{
    const engine::Size& size = placeholder->getSize();
    // The average is cut to a whole number before the comparisons: a 105 by 106 placeholder gives
    // 105.5, so 105, and gets the 100 layout, not the 128 one.
    const int n = static_cast<int>((size.width + size.height) * 0.5f);
    if (n >= 106) return "uic/materialIcon128";
    if (n >= 86) return "uic/materialIcon100";
    if (n >= 71) return "uic/materialIcon80";
    if (n >= 46) return "uic/materialIcon64";
    return "uic/materialIcon40";
}

MaterialIcon* MaterialIcon::create(UIElement* owner, engine::ui::Widget* placeholder)
{
    if (!placeholder) return nullptr;
    return createSized(owner, placeholder, sizeFor(placeholder));
}

MaterialIcon* MaterialIcon::createSized(UIElement* owner, engine::ui::Widget* placeholder, const char* name)
{
    // Returns null for a missing owner or placeholder, a failed creation or an element of another
    // class, so callers must test the result before using it.
    if (!owner || !placeholder) return nullptr;
    BaseElement* element = owner->createElement(name, placeholder);
    if (!element) return nullptr;
    auto* icon = dynamic_cast<MaterialIcon*>(element);
    if (!icon) {
        // Nobody could drive it: it would show a stray layout in the placeholder.
        engine::logError("MaterialIcon: %s is of class \"%s\", not MaterialIcon", name, element->getClsType().c_str());
        element->removeFromParentAndCleanup(true);
    }
    return icon;
}

MaterialIcon* MaterialIcon::create128(UIElement* owner, engine::ui::Widget* placeholder)
{
    return createSized(owner, placeholder, "uic/materialIcon128");
}
MaterialIcon* MaterialIcon::create100(UIElement* owner, engine::ui::Widget* placeholder)
{
    return createSized(owner, placeholder, "uic/materialIcon100");
}
MaterialIcon* MaterialIcon::create80(UIElement* owner, engine::ui::Widget* placeholder)
{
    return createSized(owner, placeholder, "uic/materialIcon80");
}
MaterialIcon* MaterialIcon::create64(UIElement* owner, engine::ui::Widget* placeholder)
{
    return createSized(owner, placeholder, "uic/materialIcon64");
}
MaterialIcon* MaterialIcon::create40(UIElement* owner, engine::ui::Widget* placeholder)
{
    return createSized(owner, placeholder, "uic/materialIcon40");
}

// ---- texts and pictures ------------------------------------------------------

std::string MaterialIcon::countText(int count)
{
    // The lower bound matters because 0 also divides evenly and would read "0万". So 20000 becomes
    // "2万", while 25000 is written in full and no digits are lost.
    if (count >= 10000 && count % 10000 == 0) return Util::createString("%d万", count / 10000);
    return Util::createString("%d", count);
}

std::string MaterialIcon::getPlaneIcon(const std::string& planeName, int breakLevel)
{
    // The level is padded to two digits: a plane "p" at break 3 looks for the row "p_03". The
    // first row of that name wins, even if its icon is empty; the plane's own item row is used
    // only when no break row matches.
    const std::string rowName = Util::createString("%s_%02d", planeName.c_str(), breakLevel);
    for (const BreakData& row : GameData::getInstance()->getBreakTable())
        if (row.name == rowName) return row.icon;
    const ItemData* item = GameData::getInstance()->getItemDataByName(planeName);
    return item ? item->icon : std::string();
}

std::string MaterialIcon::getGradeFrameTexture(const ItemData* item)
{
    return ItemsModel::getIconGradePath(item ? item->product_order : 0);
}

StarLevelElement* MaterialIcon::stars()
{
    // Searched on each call and null when the layout has no such child or it is of another class,
    // so callers test it first.
    return dynamic_cast<StarLevelElement*>(findElementByIName("stars"));
}

// ---- content -------------------------------------------------------------------

void MaterialIcon::setItemName(const std::string& name, int count)
{
    // A name without a catalogue row arrives as null and gives the empty look.
    setItemData(GameData::getInstance()->getItemDataByName(name), count);
}

void MaterialIcon::setItemData(const ItemData* item, int count)
{
    if (!item) {
        if (engine::ui::Text* label = m_countLabel.get()) label->setText("");
        m_fragment.setVisible(false);
        m_icon.setVisible(false);
        m_drawing.setVisible(false);
        IconFrames::addSheets({IconFrames::kGradeFrameSheet});
        IconFrames::loadFrame(m_gradeFrame.get(), kCommonFrame);
        return;
    }
    m_item = item;
    // A count of 0 stands for the held amount, so an explicit zero cannot be shown this way while
    // the player holds some.
    m_count = count != 0 ? count : ItemsModel::getCount(item->name);
    if (engine::ui::Text* label = m_countLabel.get()) label->setText(countText(m_count));
    // In pair mode the count just written is replaced: it becomes the needed amount and the label
    // shows the held one. With count 5 and 3 held, the labels read "3" in red and "/5". With count
    // 0 both numbers are the held amount, so the label is white.
    if (m_itemCountEnabled) setCount(m_count, ItemsModel::getCount(item->name));

    // Must come before the loadFrame calls below, which look for their pictures in these sheets.
    IconFrames::addSheets(
        {IconFrames::kItemSheet1, IconFrames::kItemSheet2, IconFrames::kPlaneSheet, IconFrames::kGradeFrameSheet});
    m_icon.setVisible(true);
    const bool plane = item->type == kPlaneType;
    // Looked up once and used for both the picture and the frame, so the two agree; a plane the
    // player doesn't own counts as break 0.
    const int breakLevel = plane ? planeBreak(item->name) : 0;
    const std::string picture = plane ? getPlaneIcon(item->name, breakLevel) : item->icon;
    if (!IconFrames::loadFrame(m_icon.get(), picture)) {
        // No picture: the name and count in red say which item it is.
        m_icon.setVisible(false);
        if (engine::ui::Text* label = m_countLabel.get()) {
            label->setText(Util::createString("%s\n%d", item->name.c_str(), m_count));
            label->setVisible(true);
            label->setColor(kRed);
        }
    }

    // The two marks exclude each other: a row flagged both as drawing and as debris shows only the
    // drawing mark.
    m_drawing.setVisible(item->drawing == 1);
    m_fragment.setVisible(item->drawing != 1 && item->debris == 1);

    // The frame's grade has three sources: the player's break level for a plane, the Lua wingman
    // model for a wingman and the row's product_order for the rest.
    std::string frame;
    if (plane) {
        frame = ItemsModel::getIconGradePath(breakLevel);
        if (StarLevelElement* row = stars()) row->setPlane(item->name);
    } else if (item->type == kWingmanType) {
        frame = ItemsModel::getIconGradePath(LuaCaller::callLuaModuleFunc<int>(kWingmen, "getIbreak", item->name));
        if (StarLevelElement* row = stars())
            row->setStarLevel_wingman(LuaCaller::callLuaModuleFunc<std::string>(kWingmen, "getStar", item->name));
    } else {
        frame = getGradeFrameTexture(item);
    }
    if (!IconFrames::loadFrame(m_gradeFrame.get(), frame)) m_gradeFrame.setVisible(false);
}

void MaterialIcon::setImage(const std::string& frame)
{
    // Tested first so that an unknown frame hides the picture and doesn't leave the previous one
    // showing. The remembered item is not changed.
    if (IconFrames::hasFrame(frame)) {
        m_icon.setVisible(true);
        IconFrames::loadFrame(m_icon.get(), frame);
    } else {
        m_icon.setVisible(false);
    }
}

void MaterialIcon::setPlaneBreak(int breakLevel)
{
    const std::string frame = ItemsModel::getIconGradePath(breakLevel);
    // Leaves before the picture is touched: a level without a grade frame hides the frame but
    // keeps the current picture.
    if (!IconFrames::hasFrame(frame)) {
        m_gradeFrame.setVisible(false);
        return;
    }
    IconFrames::loadFrame(m_gradeFrame.get(), frame);
    // Needs an item set earlier, whose name is taken as the plane's. The level isn't stored, so
    // the next setItemData returns to the player's own break level.
    if (m_item) setImage(getPlaneIcon(m_item->name, breakLevel));
}

void MaterialIcon::setStarLevel(const std::string& starName)
{
    if (StarLevelElement* row = stars()) row->setStarLevel(starName);
}

void MaterialIcon::setWingmanStarLevel(const std::string& starName)
{
    if (StarLevelElement* row = stars()) row->setStarLevel_wingman(starName);
}

void MaterialIcon::setCount(int needed, int owned)
{
    // Every call turns the tip on, even after setDetailsEnabled(false); a caller who wants the
    // pair without a tip must switch it off afterwards.
    setDetailsEnabled(true);
    engine::ui::Text* count = m_countLabel.get();
    engine::ui::Text* total = m_totalLabel.get();
    if (count) {
        count->setText(Util::createString("%d", owned));
        // Red only when too few are held; an equal amount is white.
        count->setColor(needed > owned ? kRed : kWhite);
    }
    if (total) total->setText(Util::createString("/%d", needed));
    if (engine::ui::Widget* numbers = m_numbers.get()) {
        // Measured after both texts are set, so that the widths belong to the new numbers. A
        // missing label counts as 0 wide.
        const float width = (count ? count->getSize().width : 0.0f) + (total ? total->getSize().width : 0.0f);
        numbers->setSize(engine::Size(width, numbers->getSize().height));
        // The holder fits the pair, so the pair runs in a row from its left
        // edge: the needed amount right after the owned one.
        float x = 0.0f;
        for (engine::ui::Text* label : {count, total}) {
            if (!label) continue;
            const float w = label->getSize().width;
            // The position refers to the anchor, so the anchor's share of the width is added to
            // the left edge. With widths 30 and 20 and both anchors at 0.5, the labels go to 15
            // and 40 and fill 0 to 50 without a gap.
            label->setPositionX(x + label->getAnchorPoint().x * w);
            x += w;
        }
    }
}

// ---- switches --------------------------------------------------------------------

void MaterialIcon::setCountEnabled(bool on)
{
    // Remembered because initElement applies the flag again; a choice made before initialisation
    // therefore survives it.
    m_countEnabled = on;
    m_countLabel.setVisible(on);
}

void MaterialIcon::setItemCountEnabled(bool on)
{
    // Turning the pair off hides the owned count too, whatever m_countEnabled says; call
    // setCountEnabled(true) afterwards to show a plain count.
    m_totalLabel.setVisible(on);
    m_countLabel.setVisible(on);
    m_itemCountEnabled = on;
    // Uses the count remembered from setItemData as the needed amount. Without an item the flag
    // just waits, and the next setItemData fills the pair.
    if (on && m_item) setCount(m_count, ItemsModel::getCount(m_item->name));
}

void MaterialIcon::setDetailsEnabled(bool on)
{
    m_detailsEnabled = on;
    engine::ui::Widget* root = m_root.get();
    if (root) root->setTouchEnabled(on);
    if (!on) {
        // An empty maker replaces the one set earlier, so the root no longer has a tip to build.
        setInfoTipTrigerWidget(m_root.name(), InfoTipMaker());
        return;
    }
    registerWidgetTouchEvent(root);
    // The maker reads m_item when the tip is built, not now, so it can be installed before any
    // item is set and follows later changes of item. With no item, the tip is returned unfilled.
    setInfoTipTrigerWidget(m_root.name(), [this]() -> BaseElement* {
        BaseElement* tip = createElement(kItemTip, "world");
        auto* screen = dynamic_cast<UIElement*>(tip);
        if (screen && m_item) {
            screen->setModel(items_model.getItem(m_item->name));
            screen->updateUi();
        }
        return tip;
    });
}

// ---- element operations ------------------------------------------------------------

void MaterialIcon::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    // Applies the stored switches to the widgets: details and count are on by default. Highlight
    // and background have no stored flag and start off and on.
    setDetailsEnabled(m_detailsEnabled);
    setCountEnabled(m_countEnabled);
    setHightlight(false);
    setBackgroundEnabled(true);
}

void MaterialIcon::onApplyInitParam(const std::string& name, int op, const Param& value)
{
    const bool flag = value.intValue != 0;
    if (name == "prop") {
        setItemName(value.strValue, ItemsModel::getCount(value.strValue));
    } else if (name == "number") {
        int n = value.intValue;
        // Zero means the held amount of the current item, so "prop" has to be applied before
        // "number"; with no item it shows 0. Only the label changes: m_count keeps its value, and
        // a later switch to the pair uses that as the needed amount.
        if (n == 0) n = m_item ? ItemsModel::getCount(m_item->name) : 0;
        if (engine::ui::Text* label = m_countLabel.get()) label->setText(countText(n));
    } else if (name == "details") {
        setDetailsEnabled(flag);
    } else if (name == "count") {
        setCountEnabled(flag);
    } else if (name == "gradeframe") {
        setGradeFrame(flag);
    } else if (name == "reward") {
        setReward(flag);
    } else if (name == "item_count") {
        setItemCountEnabled(flag);
    } else if (name == "bg") {
        setBackgroundEnabled(flag);
    } else {
        BaseElement::onApplyInitParam(name, op, value);
    }
}

void MaterialIcon::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // Other models leave the shown item alone. The count is copied at this moment, and updateUi
    // does nothing here, so a later change in the model shows only after the item is set again.
    if (auto* item = dynamic_cast<ItemModel*>(model)) setItemName(item->getName(), item->getCount());
}
