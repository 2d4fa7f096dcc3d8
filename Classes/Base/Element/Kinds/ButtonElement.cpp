/*
 * Plays armature animations to match the button's state, swaps the displays on its text bone and
 * turns touches into click events. initElement stores the button data first, then applies the
 * disabled flag and the two texts; script commands later reach the same setters through bound
 * actions. Two flags hold the state, and setDisabled(false) goes through setHighlighted, so the
 * highlighted flag decides which look comes back. The touch handlers play animations without
 * changing either flag, which lets a release or cancel restore the look from them.
 */
#include "Base/Element/Kinds/ButtonElement.h"

#include "Base/Element/CommandArgs.h"
#include "Base/Element/Kinds/KindCommands.h"
#include "Base/Data/ScriptTable.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/MakeAutoreleased.h"

namespace {

using ButtonCommandTable = ScriptTable<ButtonElement, engine::Action*>;

// "name(flag)": `(button.*M)(flag > 0)`.
template <void (ButtonElement::*M)(bool)>
engine::Action* flagCall(ButtonElement& self, const commands::Params& p, const commands::Named&)
{
    // Read while the action is built and captured by value, so the action does not need the
    // parameter list when it runs.
    const bool on = commands::argFlag(p, 0, 0);
    return commands::bindCall(self, [on](BaseElement& e) { (static_cast<ButtonElement&>(e).*M)(on); });
}

} // namespace

const ButtonCommandTable& buttonElementCommands()
{
    static const ButtonCommandTable table{
        {"setHighlighted", 0, &flagCall<&ButtonElement::setHighlighted>},
        {"setDisabled", 0, &flagCall<&ButtonElement::setDisabled>},
    };
    return table;
}

ButtonElement* ButtonElement::create()
{
    return engine::autoreleased(new ButtonElement());
}

void ButtonElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    const auto* buttonData = dynamic_cast<const ButtonElementData*>(data);
    // Returning here leaves m_buttonData unset; the null checks in the setters and in onTouchBegan
    // then skip the pressed and disabled animations.
    if (!buttonData || !m_armature) return;
    m_buttonData = buttonData;
    // Needs m_buttonData, which supplies the animation index. A false value still has an effect:
    // it ends in setHighlighted, which starts the normal animation.
    setDisabled(buttonData->disabled);
    changeDisplay("normal", "text", buttonData->normal_text);
    changeDisplay("press", "text", buttonData->press_text);
}

engine::Action* ButtonElement::createAction(const std::string& command, const std::vector<Param>& params,
                                            const std::vector<InitParam>& initParams)
{
    engine::Action* action = nullptr;
    // The result of build tells whether the table took the command; the base commands are tried
    // only when it did not.
    if (buttonElementCommands().build(command, *this, params, initParams, action)) return action;
    return BaseElement::createAction(command, params, initParams);
}

void ButtonElement::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    if (highlighted) {
        if (m_buttonData) playAm(m_buttonData->pressed_am_idx, -1);
    } else if (m_data) {
        playAm(m_data->am_actions.normal.name, -1);
    }
}

void ButtonElement::setDisabled(bool disabled)
{
    m_disabled = disabled;
    if (disabled) {
        if (m_buttonData) playAm(m_buttonData->disabled_am_idx, -1);
    } else {
        setHighlighted(m_highlighted);
    }
}

void ButtonElement::changeDisplay(const std::string& movementName, const std::string& boneName, const std::string& text)
{
    if (!m_armature || !m_armature->getAnimation()) return;
    engine::Bone* bone = m_armature->getBone(boneName);
    engine::AnimationDataPtr animation = m_armature->getAnimation()->getAnimationData();
    const engine::MovementData* movement = animation ? animation->getMovement(movementName) : nullptr;
    if (!bone || !movement) return;
    const engine::MovementBoneData* frames = movement->getMovementBoneData(boneName);
    if (!frames) return;
    // The index belongs to the movement, so "normal" and "press" can replace different displays of
    // the same bone.
    const int index = frames->displayIndex;

    // A ".png" anywhere in the resolved name selects the image path, so "ok.png" is looked up as a
    // sprite frame while "Start" becomes a black label of size 24. This also holds for the bone's
    // own display name when the text is empty.
    const std::string shown = text.empty() ? bone->getDisplayName(index) : text;
    engine::Node* display = nullptr;
    if (shown.find(".png") != std::string::npos) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(shown);
        // A frame that is not in the cache leaves the bone's present display in place.
        if (!frame) return;
        display = engine::Sprite::createWithSpriteFrame(frame);
    } else {
        engine::Label* label = engine::Label::create(shown, "arial", 24);
        label->setColor(engine::Color3B(0, 0, 0));
        display = label;
    }
    if (display) bone->addDisplay(display, index);
}

bool ButtonElement::onTouchBegan(const engine::Vec2& point)
{
    // Plays the animation directly instead of calling setHighlighted, so m_highlighted keeps the
    // look to return to after the touch. A negative index plays nothing.
    if (m_buttonData && m_buttonData->pressed_am_idx >= 0 && !m_disabled) playAm(m_buttonData->pressed_am_idx, -1);
    return BaseElement::onTouchBegan(point);
}

void ButtonElement::onTouchMoved(const engine::Vec2& point)
{
    BaseElement::onTouchMoved(point);
}

void ButtonElement::onTouchEnded(const engine::Vec2& point)
{
    retain(); // a "clicked" listener may remove the button
    if (!m_disabled) {
        // Restored before the event goes out, so that this call cannot override an animation
        // started by a listener.
        setHighlighted(m_highlighted);
        sendEvent("clicked");
    } else {
        sendEvent("disable_clicked");
    }
    BaseElement::onTouchEnded(point);
    release();
}

void ButtonElement::onTouchCanceled(const engine::Vec2& point)
{
    if (!m_disabled) setHighlighted(m_highlighted);
    BaseElement::onTouchCanceled(point);
}
