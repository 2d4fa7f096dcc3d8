/*
 * Puts a head picture with a level badge into a placeholder widget. create picks a layout by size,
 * createLayout makes the element and checks its type, and initElement sets the defaults and shows
 * the current player; setRole or init params can change that afterwards. The layout's widgets are
 * found on first use, and the on/off setters do nothing when the layout lacks theirs.
 */
#include "System/UI/RoleIcon.h"

#include "Base/App/Util.h"
#include "System/Model/PlayerModel.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace {
const char* const kSheet = "ui/roleUI.plist";
} // namespace

RoleIcon* RoleIcon::create(UIElement* owner, engine::ui::Widget* widget)
{
    if (!widget) return nullptr;
    const engine::Size& size = widget->getSize();
    // The average is cut to a whole number before the test: 120 by 91 averages 105.5, becomes 105
    // and gets the small layout, while 106 by 106 gets the large one.
    const int n = static_cast<int>((size.width + size.height) * 0.5f);
    return n >= 106 ? create128(owner, widget) : create40(owner, widget);
}

RoleIcon* RoleIcon::create128(UIElement* owner, engine::ui::Widget* widget)
{
    return createLayout("uic/RoleIcon128", owner, widget);
}

RoleIcon* RoleIcon::create40(UIElement* owner, engine::ui::Widget* widget)
{
    return createLayout("uic/RoleIcon40", owner, widget);
}

RoleIcon* RoleIcon::createLayout(const char* dataName, UIElement* owner, engine::ui::Widget* widget)
{
    if (!owner || !widget) return nullptr;
    BaseElement* element = owner->createElement(std::string(dataName), widget);
    auto* icon = dynamic_cast<RoleIcon*>(element);
    // An element of the wrong class is removed again, so the placeholder does not keep a picture
    // the caller has no pointer to.
    if (!icon && element) {
        engine::logError("RoleIcon: %s is not a RoleIcon", dataName);
        element->RemoveSelf();
    }
    return icon;
}

engine::ui::Widget* RoleIcon::widget(engine::WeakRef<engine::ui::Widget>& slot, const char* name)
{
    // A slot whose widget was destroyed is empty again and leads to a new search.
    if (!slot.get() && m_widget) slot = findWidgetByName(name);
    return slot.get();
}

void RoleIcon::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setGradeEnabled(m_gradeEnabled);
    setHightlight(false);
    setBackgroundEnabled(false);
    // Runs last because the player's grade has the final say on the badge: grade 0 hides it even
    // though m_gradeEnabled starts out true.
    setRole(player_model.getRoleIcon(), player_model.getPlayerGrade());
}

void RoleIcon::setLevel(int level)
{
    // Only this method writes m_gradeEnabled; setGradeEnabled switches the panel without changing
    // the flag. At level 0 the old number stays in the hidden label.
    m_gradeEnabled = level != 0;
    if (m_gradeEnabled) setWidgetNumber(widget(m_levelText, "text_role_level"), level);
    setGradeEnabled(m_gradeEnabled);
}

void RoleIcon::setRole(int head, int level)
{
    setLevel(level);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The frames must be in the cache before the lookup below; a sheet that is already loaded is
    // not read again.
    if (!cache->isSheetLoaded(kSheet)) cache->addSpriteFramesWithFile(kSheet);
    auto* image = dynamic_cast<engine::ui::ImageView*>(widget(m_icon, "image_item_icon"));
    if (!image) return;
    // An earlier head without a frame may have disabled the picture, so it is enabled before the
    // new one is tried.
    image->setEnabled(true);
    // Two digits are the minimum: head 7 gives "TouXiang_07.png" and head 123 gives
    // "TouXiang_123.png".
    const std::string frame = Util::createString("TouXiang_%02d.png", head);
    if (cache->getSpriteFrameByName(frame))
        image->loadTexture(frame, engine::ui::TextureResType::Plist);
    else
        image->setEnabled(false);
}

void RoleIcon::setRole(const std::string&, int level)
{
    setLevel(level);
}

void RoleIcon::setGradeEnabled(bool on)
{
    if (engine::ui::Widget* w = widget(m_levelPanel, "panel_role_level")) w->setEnabled(on);
}

void RoleIcon::setGradeBackGround(bool on)
{
    if (auto* panel = dynamic_cast<engine::ui::Layout*>(widget(m_levelPanel, "panel_role_level")))
        panel->setBackGroundColorOpacity(on ? 255 : 0);
}

void RoleIcon::setBackgroundEnabled(bool on)
{
    if (engine::ui::Widget* w = widget(m_bg, "image_bg")) w->setEnabled(on);
}

void RoleIcon::setGradeFrame(bool on)
{
    if (engine::ui::Widget* w = widget(m_gradeFrame, "image_grade_frame")) w->setEnabled(on);
}

void RoleIcon::setHightlight(bool on)
{
    if (engine::ui::Widget* w = widget(m_highlight, "image_highlight")) w->setVisible(on);
}

void RoleIcon::onApplyInitParam(const std::string& name, int op, const Param& param)
{
    // For the switches below, every value except 0 means on.
    const bool on = param.intValue != 0;
    if (name == "grade") {
        setGradeEnabled(on);
    } else if (name == "gradebg") {
        setGradeBackGround(on);
    } else if (name == "gradeframe") {
        setGradeFrame(on);
    } else if (name == "bg") {
        setBackgroundEnabled(on);
    } else if (name == "owner") {
        // Here only 1 counts: a value such as 2 changes nothing and is not passed to the base
        // class either.
        if (param.intValue == 1) setRole(player_model.getRoleIcon(), player_model.getPlayerGrade());
    } else {
        UIElement::onApplyInitParam(name, op, param);
    }
}
