/*
 * Shows one resource site of a planet and handles the taps on it. setall() binds the icon to a
 * site and starts a half-second timer; each tick calls show(), which reads the site's record again
 * and draws its status: 0 for sale, 1 mining, 2 ready to collect, 3 collected. The requests sent
 * by a tap therefore only change the records, and the next tick draws the result. The "shown"
 * flags let each animation start once per status, not on every tick.
 */
#include "System/Screens/ResourceIcon.h"

#include "Base/App/FileCache.h"
#include "Base/App/Random.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/ExploreModel.h"
#include "System/Screens/ExploreShared.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/Screens/SpeedDialog.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/ui/ImageView.h"
#include "engine/platform/Log.h"

namespace {

const char* const kElement = "uic/ResourceIcon";
const char* const kSpeedDialog = "uic/SpeedDialog";
const char* const kTimerKey = "ResourceIcon::mutUpdate";

// Animations of the effect armature, by index.
enum Effect { MiningStart = 0, MiningLoop = 1, MiningFinish = 2, CollectableLoop = 3, Price = 4, Collected = 5 };

// setImage() calls this each time, so the test keeps the sheet from being read again for every
// icon.
void loadSheet()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSheetLoaded(ResourceIcon::kSheet)) frames->addSpriteFramesWithFile(ResourceIcon::kSheet);
}

// Does nothing without an armature, so show() can go through its states even if the effect could
// not be created.
void play(engine::Armature* armature, int index)
{
    if (armature && armature->getAnimation()) armature->getAnimation()->playByIndex(index);
}

void setShown(engine::ui::Widget* widget, bool visible, bool touchable)
{
    if (!widget) return;
    widget->setVisible(visible);
    widget->setTouchEnabled(touchable);
}

} // namespace

const char* const ResourceIcon::kSheet = "ui/explorer.plist";
const char* const ResourceIcon::kEffectFile = "ui/korvan20_effect_tansuozhehao.ExportJson";
const char* const ResourceIcon::kEffect = "korvan20_effect_tansuozhehao";

ResourceIcon* ResourceIcon::create(UIElement* owner, engine::ui::Widget* widget)
{
    return feature::createIn<ResourceIcon>(owner, widget, kElement, "ResourceIcon");
}

std::string ResourceIcon::timeintostr(int seconds)
{
    return explore::timeIntoStr(seconds);
}

// m_resData may stay null for an unknown name; its users then fall back to an empty picture, a
// price of 0 and an empty name.
void ResourceIcon::setDataByName(const std::string& name)
{
    m_resData = explore::findResource(name, "ResourceIcon");
}

void ResourceIcon::setImage(const std::string& frame)
{
    // The sheet has to be loaded before the lookup below, which finds only frames already in the
    // cache.
    loadSheet();
    engine::ui::Widget* widget = m_image.get();
    auto* image = dynamic_cast<engine::ui::ImageView*>(widget);
    if (!image) return;
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        image->setEnabled(true);
        image->loadTexture(frame, engine::ui::TextureResType::Plist);
    } else {
        // A missing frame disables the widget, so the picture of another resource is not left
        // standing.
        image->setEnabled(false);
    }
}

// Both indexes count from 0, and the number on the icon from 1: resIndex 0 reads 1. A site without
// a record gives an empty id, and show() then returns without drawing.
void ResourceIcon::setall(int starIndex, int resIndex)
{
    m_starIndex = starIndex;
    m_resIndex = resIndex;
    const ExploreModel::StarResource* res = explore::resourceAt(starIndex, resIndex);
    m_resId = res ? res->resID : std::string();
    setDataByName(m_resId);
    setImage(m_resData ? m_resData->icon : std::string());
    setWidgetNumber(m_num.get(), resIndex + 1);
    // Armature::create() finds the effect by name among the data already loaded, so the file must
    // be cached first.
    FileCache::cacheFile(kEffectFile, -1);
    engine::Armature* mining = engine::Armature::create(kEffect);
    // Two armatures of the same effect: one in the middle of the mining panel for the work
    // animations, one at the origin of the diamond panel for the price.
    engine::Armature* diamond = engine::Armature::create(kEffect);
    if (engine::ui::Widget* panel = m_mining.get(); panel && mining) {
        const engine::Size& size = panel->getContentSize();
        mining->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        panel->addChild(mining);
        m_miningArmature = mining;
    }
    if (engine::ui::Widget* panel = m_diamond.get(); panel && diamond) {
        diamond->setPosition(engine::Vec2(0, 0));
        panel->addChild(diamond);
        m_diamondArmature = diamond;
    }
    // Drawn at once, or the icon would show the bare layout for the first half second. As the
    // timer is started afterwards, a site that is already collected gets one more tick, which then
    // stops it.
    show();
    schedule([this](float dt) { mutUpdate(dt); }, 0.5f, kTimerKey);
}

void ResourceIcon::mutUpdate(float)
{
    show();
}

// True until show() takes the price effect out of its panel; without a parent it counts as gone.
bool ResourceIcon::inDiamondPanel() const
{
    return m_diamondArmature.get() && m_diamondArmature->getParent();
}

// Draws the record's present status and may run any number of times. The lines before the switch
// set a common ground, with lock, time and price hidden and the image tappable, and each case
// turns on just what it needs.
void ResourceIcon::show()
{
    ExploreModel::StarResource* res = explore::resourceAt(m_starIndex, m_resIndex);
    if (!res) return;
    setShown(m_lock.get(), false, false);
    setShown(m_image.get(), true, true);
    m_time.setVisible(false);
    m_diamondNum.setVisible(false);
    engine::WeakRef<BaseElement> self(this);
    switch (res->status) {
    case 0:
        m_mining.setVisible(false);
        // Playing the effect on each tick would throw it back to its first frame every half
        // second.
        if (!m_lockShown) {
            play(m_diamondArmature.get(), Price);
            m_lockShown = true;
        }
        m_lock.setVisible(true);
        setWidgetNumber(m_diamondNum.get(), m_resData ? m_resData->cost : 0);
        m_diamondNum.setVisible(true);
        break;
    case 1: {
        m_mining.setVisible(true);
        m_time.setVisible(true);
        const int left = res->collectTime - Util::getCurrTime();
        if (left < 1) {
            // The count-down stays below 1 until the server's new status is in, so the flag limits
            // this to one request. No callback is passed because a later tick reads the renewed
            // record anyway.
            if (!m_refreshRequested) {
                m_refreshRequested = true;
                ExploreModel::StarAndResourceInfoReflash(ExploreModel::getInstance()->stars, nullptr);
            }
            break;
        }
        setWidgetText(m_time.get(), timeintostr(left));
        // Set when a tick sees the last second, so that status 2 opens with the finish effect. An
        // icon created after the end never sees it and goes straight to the collectable loop.
        if (left == 1) m_finishEffectPending = true;
        // The time text above must change on every tick; what follows only starts the animation.
        if (m_miningShown) break;
        if (inDiamondPanel()) m_diamondArmature->removeFromParent();
        // A site just bought plays the start animation first, and animationEvent() moves on to the
        // loop when it completes.
        if (res->fresh) {
            play(m_miningArmature.get(), MiningStart);
            if (m_miningArmature.get())
                m_miningArmature->getAnimation()->setMovementEventCallFunc(
                    [self](engine::Armature* a, engine::MovementEventType type, const std::string& movement) {
                        if (auto* icon = static_cast<ResourceIcon*>(self.get()))
                            icon->animationEvent(a, type, movement);
                    });
        } else {
            play(m_miningArmature.get(), MiningLoop);
            // Starts the loop at a varying frame so that neighbouring icons do not move in step: a
            // draw of 10 gives 10 % 7 * 50 = 150.
            if (m_miningArmature.get()) m_miningArmature->getAnimation()->gotoAndPlay(Random::next() % 7 * 50);
        }
        m_miningShown = true;
        break;
    }
    case 2:
        m_mining.setVisible(true);
        if (!m_collectableShown) {
            if (!m_finishEffectPending) {
                play(m_miningArmature.get(), CollectableLoop);
            } else {
                // The finish effect runs once, and animationEvent2() follows it with the
                // collectable loop. Setting this handler replaces the one from the mining start.
                play(m_miningArmature.get(), MiningFinish);
                if (m_miningArmature.get())
                    m_miningArmature->getAnimation()->setMovementEventCallFunc(
                        [self](engine::Armature* a, engine::MovementEventType type, const std::string& movement) {
                            if (auto* icon = static_cast<ResourceIcon*>(self.get()))
                                icon->animationEvent2(a, type, movement);
                        });
                m_finishEffectPending = false;
            }
            if (engine::ui::Widget* image = m_image.get()) {
                // Read once, under the flag: a later tick could catch the image enlarged, and a
                // pulse built on 1.1 would reach 1.21.
                const float scale = image->getScale();
                image->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::ScaleTo::create(0.5f, scale), engine::ScaleTo::create(0.5f, scale * 1.1f), nullptr)));
            }
            m_collectableShown = true;
        }
        setWidgetText(m_time.get(), "点击收取");
        m_time.setVisible(true);
        break;
    case 3:
        m_mining.setVisible(true);
        if (!m_ruinsShown) {
            play(m_miningArmature.get(), Collected);
            m_ruinsShown = true;
        }
        feature::showFrame(m_image.get(), kSheet, "ruins.png");
        // The timer ends here, so a status that changes after 3 is not drawn by this icon.
        unschedule(kTimerKey);
        break;
    default: break;
    }
}

void ResourceIcon::animationEvent(engine::Armature*, engine::MovementEventType type, const std::string&)
{
    if (type != engine::MovementEventType::Complete) return;
    play(m_miningArmature.get(), MiningLoop);
    // Cleared only when the start animation has completed. The record is looked up again because
    // the list may have been renewed while it played.
    if (ExploreModel::StarResource* res = explore::resourceAt(m_starIndex, m_resIndex)) res->fresh = false;
}

void ResourceIcon::animationEvent2(engine::Armature*, engine::MovementEventType type, const std::string&)
{
    if (type != engine::MovementEventType::Complete) return;
    play(m_miningArmature.get(), CollectableLoop);
}

// The status at the moment of the tap decides the action; a collected site (3) ignores it.
void ResourceIcon::onClicked(const std::string& widgetName)
{
    if (widgetName != "image_res") return;
    const ExploreModel::StarResource* res = explore::resourceAt(m_starIndex, m_resIndex);
    if (!res) return;
    switch (res->status) {
    case 2: collect(); break;
    case 0: buyPower(); break;
    case 1: openSpeedDialog(); break;
    default: break;
    }
}

void ResourceIcon::collect()
{
    engine::WeakRef<BaseElement> self(this);
    ExploreModel::CollectResource(m_starIndex, m_resIndex, ExploreModel::getInstance()->stars, [self] {
        // Sound and reward come before the test of the icon: the collection has succeeded, so the
        // player sees them even if the icon is gone by then.
        SoundMgr::playFmodEffect("sfx/collecting");
        reward(Func());
        auto* icon = static_cast<ResourceIcon*>(self.get());
        if (!icon) return;
        // Copied before the call, as the callback may remove this icon and its changeCallback with
        // it.
        std::function<void()> callback = icon->changeCallback;
        if (callback) callback();
    });
}

// Asks for confirmation only after diamondCostCheck() has accepted the price.
void ResourceIcon::buyPower()
{
    const int price = m_resData ? m_resData->cost : 0;
    if (!diamondCostCheck(price)) return;
    const std::string name = m_resData ? m_resData->item_name : std::string();
    // The lambdas take the two indexes by value and not the icon, which may be gone when the
    // player confirms or the reply comes.
    const int star = m_starIndex;
    const int site = m_resIndex;
    confirmAuto(
        Util::createString("是否花费%d钻石开采%s?", price, name.c_str()),
        [star, site] {
            ExploreModel::BuyPower(star, site, ExploreModel::getInstance()->stars, [star, site] {
                // Marks the site as just bought, so that show() plays the start animation when it
                // next draws status 1.
                if (ExploreModel::StarResource* res = explore::resourceAt(star, site)) res->fresh = true;
            });
        },
        Func());
}

void ResourceIcon::openSpeedDialog()
{
    BaseElement* root = getRoot();
    BaseElement* world = root ? root->findElementByIName("world") : nullptr;
    BaseElement* element = root ? root->createElement(kSpeedDialog, "world") : nullptr;
    auto* dialog = dynamic_cast<SpeedDialog*>(element);
    if (!dialog) {
        // An element of the wrong type is already in "world", so it is taken out again before
        // giving up.
        if (element) element->RemoveSelf();
        engine::logError("ResourceIcon: %s is not a SpeedDialog", kSpeedDialog);
        return;
    }
    if (world) {
        // Centres the dialog in "world": a size of 640 by 960 gives 320, 480.
        const engine::Size& size = world->getContentSize();
        dialog->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    }
    dialog->setall(m_starIndex, m_resIndex);
    engine::WeakRef<BaseElement> self(this);
    // A finish brought about by the dialog can skip the last second that show() looks for, so the
    // finish effect is asked for here. The icon is held weakly, as the dialog lives in "world" and
    // may outlast it.
    dialog->finishCallback = [self] {
        if (auto* icon = static_cast<ResourceIcon*>(self.get())) icon->setFinishEffectPending();
    };
}
