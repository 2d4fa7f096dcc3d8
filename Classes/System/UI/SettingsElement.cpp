#include "System/UI/SettingsElement.h"

#include "Base/App/CCUserDefaultEx.h"
#include "Base/App/SoundMgr.h"
#include "System/Operation/CDevInfo.h"
#include "System/Operation/TVXOp_SDK.h"
#include "engine/ui/CheckBox.h"

namespace {
const char* const kPushKey = "setting_push";
} // namespace

bool SettingsElement::getPush()
{
    return CCUserDefaultEx::sharedUserDefault()->getBoolForKey(kPushKey, true);
}

void SettingsElement::setPush(bool on)
{
    CCUserDefaultEx::sharedUserDefault()->setBoolForKey(kPushKey, on);
    CCUserDefaultEx::sharedUserDefault()->flush();
}

void SettingsElement::initElement(const ElementData* data)
{
    // The plain element set-up: the dialog's boxes are its own, not clicks.
    BaseElement::initElement(data);
    // The about panel takes no touch, but stays drawn with its texts.
    if (engine::ui::Widget* about = findWidgetByName("panel_about")) about->setTouchEnabled(false);
    setWidgetText(findWidgetByName("text_version"), CDevInfo::getAppVerName());
    setWidgetText(findWidgetByName("text_logintype"), TVXOp_SDK::getLoginTypeName());
    setUpBox(getMusicBox(), !SoundMgr::isMusicMute(), TAG_MUSIC);
    setUpBox(getEffectBox(), !SoundMgr::isEffectMute(), TAG_EFFECT);
    setUpBox(getPushBox(), getPush(), TAG_PUSH);
}

void SettingsElement::setUpBox(engine::ui::CheckBox* box, bool selected, int tag)
{
    if (!box) return;
    box->setSelectedState(selected);
    box->setTag(tag);
    engine::WeakRef<BaseElement> handle(this);
    box->addEventListenerCheckBox([handle](engine::Ref* sender, engine::ui::CheckBoxEventType type) {
        if (auto* self = static_cast<SettingsElement*>(handle.get())) self->checkBoxSelected(sender, type);
    });
}

void SettingsElement::onExit()
{
    UIElement::onExit();
}

void SettingsElement::checkBoxSelected(engine::Ref* sender, engine::ui::CheckBoxEventType)
{
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    switch (widget->getTag()) {
    case TAG_MUSIC: toggleMusic(); break;
    case TAG_EFFECT: toggleEffect(); break;
    case TAG_PUSH: togglePush(); break;
    default: break;
    }
}

void SettingsElement::toggleMusic()
{
    engine::ui::CheckBox* box = getMusicBox();
    if (!box) return;
    if (box->getSelectedState()) {
        SoundMgr::setMusicMute(false);
        SoundMgr::playFmodMusic("BMG/BGM_menu");
    } else {
        SoundMgr::setMusicMute(true);
    }
}

void SettingsElement::toggleEffect()
{
    if (engine::ui::CheckBox* box = getEffectBox()) SoundMgr::setEffectMute(!box->getSelectedState());
}

void SettingsElement::togglePush()
{
    if (engine::ui::CheckBox* box = getPushBox()) setPush(box->getSelectedState());
}

engine::ui::CheckBox* SettingsElement::box(engine::WeakRef<engine::ui::Widget>& slot, const char* name)
{
    if (!slot.get() && m_widget) slot = findWidgetByName(name);
    return dynamic_cast<engine::ui::CheckBox*>(slot.get());
}

engine::ui::CheckBox* SettingsElement::getMusicBox()
{
    return box(m_music, "CheckBox_music_bg");
}
engine::ui::CheckBox* SettingsElement::getEffectBox()
{
    return box(m_effect, "CheckBox_music_effect");
}
engine::ui::CheckBox* SettingsElement::getPushBox()
{
    return box(m_push, "CheckBox_push");
}
