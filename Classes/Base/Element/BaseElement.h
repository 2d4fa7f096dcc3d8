#pragma once
// The element: the game's data-driven object (every plane, bullet, loot item,
// stage, screen, dialog and list row, and the world itself). It is an engine
// colour-and-opacity node with combat stats, contact membership, an owner and
// a target, a visual built from its data, collision shapes, named events,
// watchers, Lua hooks and its own time scale.
//
// The implementation is split by concern, a file each (listed in the
// folder's README).
//
// Holding rules: the owner, the target and the owned elements are retained;
// elements named without a reference (old targets, contact partners) are
// held through weak handles. Listeners are called from copies, so a listener
// may add or remove listeners, or remove or kill its element.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Base/Element/CollisionShape.h"
#include "Base/Element/ElementArgs.h"
#include "Base/Element/ElementListener.h"
#include "Base/Element/ElementRecords.h"
#include "Base/Data/Param.h"
#include "Base/Data/Script.h"
#include "engine/2d/Node.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"

namespace engine {
class Action;
class ActionManager;
class Armature;
enum class MovementEventType;
class ClippingNode;
class Director;
class Scene;
class MotionStreak;
class ParticleSystem;
class RenderTexture;
class Scheduler;
class SkeletonAnimation;
class Sprite;
namespace ui {
enum class TouchEventType;
class LayoutAction;
class UILayer;
class Widget;
} // namespace ui
} // namespace engine

class AdapterWidget;
class ElementData;
class ElementWrapperWidget;
class WatcherData;
class WatcherInterface;
class World;
template <typename T>
class Watcher;

class BaseElement : public engine::NodeRGBA, public ElementArgs {
public:
    // The element's records (ElementRecords.h).
    using AmInfo = ElementAmInfo;
    using SceneInfo = ElementSceneInfo;
    using PropMaskRateMap = ::PropMaskRateMap;

    using EventCallback = std::function<void(BaseElement* sender, const std::string& event)>;
    using RemoveCallback = std::function<void(BaseElement* removed)>;
    using ConditionFunc = std::function<bool()>;

    // Callbacks of a native owner (ElementListener.h).
    using Listener = ElementListener;

    static BaseElement* create();
    BaseElement();
    // Elements come and go by the thousand in a battle; their blocks, too
    // large for the allocator's fast caches, are kept for the next element
    // of the same size (ElementPool.cpp, engine/base/BlockPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    ~BaseElement() override;

    // ---- the element's own virtual operations, in slot order -------------
    using engine::NodeRGBA::init;
    virtual bool init(const ElementData* data);
    virtual void initElement(const ElementData* data);
    virtual void onTargetChanged();
    virtual void onTargetDeadOrRemoved(BaseElement* target, const std::string& reason);
    virtual void onContactDeadOrRemoved(BaseElement* other, const std::string& reason);
    virtual void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape);
    virtual void onContactBeginWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape);
    virtual void onContactEndWith(BaseElement* other);
    virtual void onContactEnd(float seconds);
    virtual void OnOwnedElementRemoved(BaseElement* element);
    virtual WatcherInterface* addWatchByName(const std::string& name, const std::string& valueName, int offset,
                                             int loopCount, bool paused);
    virtual void startWatch(const std::string& name);
    virtual engine::Action* createActionFromScript(const Script& script);
    virtual engine::Action* createActionFromScripts(const std::vector<Script>& scripts, int loopCount,
                                                    WatcherInterface* watcher, int ignored);
    virtual engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                         const std::vector<InitParam>& initParams);
    virtual bool checkCondition(const std::string& name, const std::vector<Param>& params);
    virtual ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params);
    virtual void onApplyInitParam(const std::string& name, int op, const Param& value);
    virtual void transformTo(const ElementData* data);
    virtual void setHp(float value);
    virtual void setHpRate(float rate);
    virtual void setHpAdd(float add);
    virtual void die();
    virtual void setOwner(BaseElement* owner);
    virtual BaseElement* getOwner() const;
    virtual bool canContactWith(BaseElement* other);
    virtual const CircleT& getCollisionCircle();
    virtual std::vector<PolygonT*>* getCollisionPolygons();
    virtual const engine::Rect& getCollisionRect();
    virtual const engine::Rect& getCollisionPolygonsRectAR();
    virtual void setTouchEnable(bool enable);
    virtual void updateChildPosOffset();
    virtual void setTimeScale(float scale);
    virtual void setWorldTimeScale(float scale);
    virtual void onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget);
    virtual void onWidgetTouchMoved(const std::string& name, engine::ui::Widget* widget);
    virtual bool onWidgetTouchEnded(const std::string& name, engine::ui::Widget* widget);
    virtual void onWidgetTouchCanceled(const std::string& name, engine::ui::Widget* widget);
    virtual bool onKeyBackClicked();
    virtual bool onTouchBegan(const engine::Vec2& point);
    virtual void onTouchMoved(const engine::Vec2& point);
    virtual void onTouchEnded(const engine::Vec2& point);
    virtual void onTouchCanceled(const engine::Vec2& point);
    virtual void checkParentInfo(int kind, engine::ui::Widget* widget, const engine::Vec2& point);
    virtual bool onDragBegan(const engine::Vec2& point);
    virtual void onDragToTarget(BaseElement* target, const engine::Vec2& point, bool flag);
    virtual void onDragOutTarget(BaseElement* target, const engine::Vec2& point);
    virtual void onDragToTargetEnded(BaseElement* target, const engine::Vec2& point, bool flag);
    virtual void onDragCanceled(const engine::Vec2& point);
    virtual bool onDragInSource(BaseElement* source, const engine::Vec2& point);
    virtual void onDragOutSource(BaseElement* source, const engine::Vec2& point);
    virtual bool onDragInSourceEnded(BaseElement* source, const engine::Vec2& point);
    // flag: 1 at the end of a loop, 0 at a final completion; for layout
    // actions the queued loop value.
    virtual void onAmComplete(const std::string& movement, int flag);
    virtual bool handleKeyBackClicked();

    // ---- engine node operations the element overrides -------------------
    void update(float dt) override;
    void setLocalZOrder(int z) override;
    void setScaleX(float sx) override;
    void setScaleY(float sy) override;
    void setScale(float scale) override;
    using engine::NodeRGBA::setScale;
    void setPosition(const engine::Vec2& position) override;
    using engine::NodeRGBA::setPosition;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    void setRotationX(float degrees) override;
    void setRotationY(float degrees) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // ---- data, identity --------------------------------------------------
    const ElementData* getData() const { return m_data; }
    const std::string& getCName() const { return m_cName; }
    // The data's "class_type"; it names the element's script type.
    const std::string& getClsType() const { return m_classType; }
    void setClsType(const std::string& type) { m_classType = type; }
    const std::string& getIName() const { return m_iName; }
    void setIName(const std::string& name) { m_iName = name; }
    int getFrames() const { return m_frames; }
    // The skeletal armature the element shows, or none.
    engine::Armature* getArmature() const { return m_armature; }
    // The visual node (armature, layout layer, skeleton, scene, sprite or
    // particles), or none.
    engine::Node* getAmNode() const { return m_amNode; }
    // The node tag in decimal, computed on first use and kept.
    const std::string& getTagString();

    // ---- stats (BaseElementStats.cpp) -------------------------------------
    float getHp() const { return m_hp; }
    float getMaxHp() const { return m_maxHp; }
    float getHpRate() const { return m_hpRate; }
    float getHpAdd() const { return m_hpAdd; }
    void setMaxHp(float value);
    float getAttack() const { return m_attack; }
    float getAttackRate() const { return m_attackRate; }
    float getAttackAdd() const { return m_attackAdd; }
    void setAttack(float value);
    void setAttackRate(float rate);
    void setAttackAdd(float add);
    float getDefence() const { return m_defence; }
    float getDefenceRate() const { return m_defenceRate; }
    void setDefence(float value);
    void setDefenceRate(float rate);
    float getDodge() const { return m_dodge; }
    float getDodgeRate() const { return m_dodgeRate; }
    int getDodgePercent() const { return m_dodgePercent; }
    void setDodge(float value);
    void setDodgeRate(float rate);
    float getCritical() const { return m_critical; }
    float getCriticalRate() const { return m_criticalRate; }
    int getCriticalPercent() const { return m_criticalPercent; }
    float getCriticalAttackRate() const { return m_criticalAttackRate; }
    void setCriticalAttackRate(float rate) { m_criticalAttackRate = rate; }
    void setCritical(float value);
    void setCriticalRate(float rate);
    float getHealing() const { return m_healing; }
    float getHealingRate() const { return m_healingRate; }
    float getHealingFactor() const { return m_healingFactor; }
    void setHealing(float value);
    void setHealingRate(float rate);
    float getHurtRate() const { return m_hurtRate; }
    void setHurtRate(float rate);
    bool isIgnoreDefence() const { return m_ignoreDefence; }
    void setIgnoreDefence(bool ignore) { m_ignoreDefence = ignore; }
    // Hit points as a percentage of the maximum (0 when the maximum is not above 0).
    float getHpPercent() const;

    // ---- other accessors --------------------------------------------------
    float getVelocity() const { return m_velocity; }
    float getVelocityX() const { return m_velocityX; }
    float getVelocityY() const { return m_velocityY; }
    float getDirection() const { return m_direction; }
    float getDirectionRad() const { return m_directionRad; }
    int getContactGroup() const { return m_contactGroup; }
    int getContactMask() const { return m_contactMask; }
    bool isContactEnable() const { return m_contactEnable; }
    void setContactEnable(bool enable);
    void setContactGroup(int group);
    void setContactMask(int mask);
    bool isInvincible() const { return m_invincible; }
    void setInvincible(bool invincible);
    bool isCouldRemove() const { return m_couldRemove; }
    void setCouldRemove(bool could);
    void setEnableMoveAm(bool enable);
    void setLockColor(bool lock);
    float getClipPercent() const { return m_clipPercent; }
    void setPropMask(int mask);
    int getPropMask() const { return m_propMask; }
    // "a" for 1, "b" for 2, "c" for 4, "n" otherwise.
    std::string getPropMaskString() const;
    int getScore() const;
    void setWorld(World* world);
    // The element's world while it lives, else none (the world may go first).
    World* getWorld() const { return liveWorld(); }
    // The world as an element (through the world hooks), or none.
    BaseElement* getWorldElement() const;
    bool isDead() const { return m_dead == 1 || m_dying; }
    bool isDying() const { return m_dying; }
    void setAutoDie(bool autoDie) { m_autoDie = autoDie; }
    bool isAutoDie() const { return m_autoDie; }
    void setStandbyTime(float seconds);
    float getStandbyTime() const;
    bool isStandby() const { return m_standbyFrames > 0; }
    int getCollisionType() const { return m_collisionType; }
    int getRestrainResult() const { return m_restrainResult; }
    bool isPaused() const { return m_paused; }
    bool isContactTracking() const { return m_contactTracking; }
    void setContactTracking(bool on) { m_contactTracking = on; }
    bool isTouchEnable() const { return m_touchEnable; }
    void setDragSourceEnable(bool enable);
    void setDragTargetEnable(bool enable);
    bool isDragSourceEnable() const { return m_dragSourceEnable; }
    bool isDragTargetEnable() const { return m_dragTargetEnable; }
    int getTargetFindStrategy() const { return m_targetFindStrategy; }
    void setTargetFindStrategy(int strategy) { m_targetFindStrategy = strategy; }
    bool isInheritDirection() const { return m_inheritDirection; }
    void setInheritDirection(bool inherit) { m_inheritDirection = inherit; }
    bool isPropMaskInherit() const { return m_propMaskInherit; }
    void setPropMaskInherit(bool inherit) { m_propMaskInherit = inherit; }
    const engine::Vec2& getAnchorInPoints() const { return m_anchorInPoints; }

    // ---- events and listeners (BaseElementEvents.cpp) --------------------
    void sendEvent(const std::string& name);
    // An empty callback leaves an empty entry, skipped when sending.
    void setEventListener(const std::string& name, const EventCallback& callback, intptr_t key);
    bool isEventRegistered(const std::string& name) const;
    // Queues the event `count` times; the update sends one per frame.
    void postEvent(const std::string& name, int count = 1);
    const std::deque<std::string>& getEventQueue() const;
    // An empty callback clears the key.
    void setOnRemoveListener(const RemoveCallback& callback, intptr_t key);
    bool hasOnRemoveListener(intptr_t key) const;
    void setListener(const Listener& listener);
    Listener* getListener() const { return m_listener.get(); }
    void clearListener();
    // Keys of the registrations this element makes on a contact partner and on its target.
    intptr_t contactKey() const { return reinterpret_cast<intptr_t>(this) + 1; }
    intptr_t targetKey() const { return reinterpret_cast<intptr_t>(this) + 2; }
    void compactOwned() const;

    // ---- owner and target (BaseElementOwner.cpp) --------------------------
    void bindToOwner() { m_bindToOwner = true; }
    void unBindToOwner() { m_bindToOwner = false; }
    bool isBindToOwner() const { return m_bindToOwner; }
    // Appends to the owned list (retained); the creator's side of createElement.
    void addOwnedElement(BaseElement* element);
    const std::vector<BaseElement*>* getOwnedElements() const
    {
        compactOwned();
        return m_ownedElements.get();
    }
    void setTarget(BaseElement* target);
    BaseElement* getTarget() const { return m_target; }
    BaseElement* getTargetForUse();
    BaseElement* changeTarget();
    bool isOldTarget(BaseElement* element) const;
    void addOldTarget(BaseElement* element);
    void clearOldTarget();
    BaseElement* findElementByIName(const std::string& name);
    BaseElement* getContactTarget() const { return m_contactTarget.get(); }
    void setContactTarget(BaseElement* element) { m_contactTarget = element; }

    // ---- update, time scale, motion (BaseElementUpdate.cpp) --------------
    void setVelocity(float speed);
    void setDirection(float degrees);
    void updateVelocityXY();
    void updateTimeScale();
    float getTimeScale() const { return m_timeScale; }
    float getWorldTimeScale() const { return m_worldTimeScale; }
    // m_timeScale x m_worldTimeScale.
    float getElementTimeScale() const { return m_timeScale * m_worldTimeScale; }
    // The element and its tree (callbacks, actions, watchers); hides the
    // node's own pause, which covers the node alone.
    void pause();
    void resume();
    void pauseAllWatch(bool recursive);
    void resumeAllWatch(bool recursive);
    engine::Vec2 getPositionInWorld() const;
    bool isInWorld() const;
    bool isVisibleInWorld() const;
    // The private scheduler made for data with its own time, or none.
    engine::Scheduler* getPrivateScheduler() const { return m_privateScheduler; }
    unsigned int getInitFrame() const { return m_initFrame; }

    // ---- life (BaseElementLife.cpp) ---------------------------------------
    void dieAsync();
    void RemoveSelf();
    void RemoveSelfAsync();
    void clearElement(bool forTransform);
    // Diagnostic entry point; does nothing.
    static void dumpLeakedElements() {}

    // ---- creation and init params (BaseElementCreate.cpp) -----------------
    // An element of that data, owned by this one and placed at `place`
    // ("world", "parent", "this", "ui", "target", "contact", empty: nowhere,
    // or a widget, element or bone name); none without data, a "target" or
    // "contact" place without one, or a failed factory call. The instance
    // name defaults to the data's "i_name", then to the class type + "_i".
    BaseElement* createElement(const ElementData* data, const std::string& place, const std::string& iname,
                               engine::Ref* userData);
    // `names` is "group/name[:instance]".
    BaseElement* createElement(const std::string& names, const std::string& place);
    // The data of that CName, when it exists.
    void transformTo(const std::string& cname);
    void applyInitParams(const std::vector<InitParam>& params);
    // Index of the first entry of that name, -1 when none.
    static int getInitParamValue(const std::vector<InitParam>& params, const std::string& name);
    // The world created elements go to: the element itself when it is a world.
    World* getCreationWorld();

    // ---- watchers (BaseElementWatch.cpp) ----------------------------------
    // Runs every watcher that is not stopped and watches that value; true
    // when at least one did.
    bool updateWatcherOfVal(const void* value);
    // Every action that the Watcher<int>s of that value started for `value`
    // (the entries firing at it) has finished or was stopped; true without watchers.
    bool isActionOfValDone(const int* watched, int value) const;
    const std::vector<WatcherInterface*>* getWatchers() const { return m_watchers.get(); }
    // Appends a watcher to the list, which owns it (retained).
    void addWatcher(WatcherInterface* watcher);

    // ---- Lua hooks (BaseElementLua.cpp) -----------------------------------
    // Module name of the element's script: empty for an element without one.
    const std::string& getLuaModule() const { return m_luaModule; }
    void setLuaModule(const std::string& module) { m_luaModule = module; }
    // "lua/screens/shop.lua" gives "shop".
    static std::string luaModuleName(const std::string& luaFile);
    void initLua();

    // ==== visuals (BaseElementVisuals.cpp, BaseElementLook.cpp) ===========
    // The animation queue of the armature, layout or skeleton: the first
    // entry plays, later ones wait for its completion. A name the visual does
    // not have is logged and skipped, so the queue goes on.
    void playAm(const std::string& name, int loop);
    void playAm(int index, int loop);
    void playAm(const std::vector<int>& indices);
    void playAm(const std::vector<std::string>& names);
    // The name when it is not empty, else the index; loop -1.
    void playAm(const std::pair<std::string, int>& nameOrIndex);
    std::string amIdToMovement(int index) const;
    // False while the name is anywhere in the queue.
    bool isAmPlayingDone(const std::string& name) const;
    void clearPendingAm();
    void clearAms();
    const std::vector<AmInfo>& getAmQueue() const { return m_amQueue; }
    // Sends the armature's movement events to this element (which it names
    // without holding).
    void listenToArmature(engine::Armature* armature);
    void onMovementEvent(engine::Armature* armature, engine::MovementEventType kind, const std::string& name);
    void onSpineAmDone();
    void onUIActionDone();
    // Works out the normal, left and right animations from "am_actions".
    void initMoveAms();
    bool hasMoveAm() const { return m_hasMoveAm; }
    const std::string& getNormalMovement() const { return m_normalMovement; }
    int getMoveState() const { return m_moveState; }
    void updateMoveAnimation();
    void updateMoveNormalAm(const std::string& name);
    void blinkRed();
    void stopBlinkRed(float elapsed);
    void blinkWhite();
    void stopBlinkWhite(float elapsed);
    // Drops a pending end of the white flash (a transform).
    void cancelBlinkWhite();
    bool isBlinkingRed() const { return m_blinkingRed; }
    bool isBlinkingWhite() const { return m_blinkingWhite; }
    // The armature's shader: "blink_white" when on, the standard one when off.
    void setBright(bool on);
    // The colour is ignored while locked; a batched armature follows both.
    void setColor(const engine::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    // Shows the top `percent` of the visual (100 and above: all of it).
    void setClipPercent(float percent);
    engine::ClippingNode* getClipNode() const { return m_clipNode; }
    engine::Node* getClipStencil() const { return m_clipStencil; }
    void setShadowEnable(bool on);
    engine::RenderTexture* getShadow() const { return m_shadow; }
    void updateShadow();
    void createMotionStreak();
    void removeMotionStreak();
    engine::MotionStreak* getMotionStreak() const { return m_motionStreak; }
    void setAmParticlePosType(int type);
    // The visual's kinds (none when the element has no such visual).
    engine::Sprite* getSprite() const { return m_sprite; }
    engine::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    engine::ui::Widget* getWidget() const { return m_widget; }
    engine::ui::LayoutAction* getUIAction() const { return m_uiAction; }
    // Batching and shadow state, as the world sets and reads it.
    bool isBatchable() const { return m_batchable; }
    bool isAmBatched() const { return m_amBatched; }
    // The world moved the armature into one of its batch nodes.
    void setAmBatched(bool batched) { m_amBatched = batched; }
    bool isShadowEnable() const { return m_shadowEnable; }

    // ==== touch, drag, widget touch, back key (BaseElementTouch.cpp) ======
    bool isPressed() const { return m_pressed; }
    // The wrapper widget turned disabled: the touch in progress ends as a cancellation.
    void clearPressed() { m_pressed = false; }
    ElementWrapperWidget* getWrapperWidget() const { return m_wrapperWidget; }
    engine::ui::UILayer* getTouchGroup() const { return m_touchGroup; }
    bool isWidgetTouchViaWorld() const { return m_widgetTouchViaWorld; }
    // Makes the element the touch handler of the widget and of every widget
    // below it that is touch-enabled.
    void registerWidgetTouchEvent(engine::ui::Widget* widget);
    void unRegisterWidgetTouchEvent(engine::ui::Widget* widget);
    void onWidgetTouchEvent(engine::Ref* sender, engine::ui::TouchEventType kind);
    // Pressing the widget lights the button of that name (and releasing it
    // puts the button back).
    void setWidgetSyncBtn(const std::string& widgetName, const std::string& buttonName);
    void syncWidgetToBtn(const std::string& widgetName, bool pressed);
    engine::ui::Widget* findWidgetByName(const std::string& name) const;

protected:
    // The visual of the data's "am_file" (BaseElementAmFile.cpp).
    void initVisual(const ElementData* data);
    void initArmatureVisual(const ElementData* data, engine::Armature* armature);
    void initLayoutVisual(const ElementData* data);
    // The layout widget (retained) of the touch layer, reporting to the element.
    void adoptLayout(const ElementData* data, engine::ui::Widget* widget, engine::ui::UILayer* layer);
    // Adds the visual at the anchor point, cascading, turned by "am_rotation".
    void placeVisual(engine::Node* visual);
    // Joins (leaves) the world's registries the flags ask for; entering and
    // leaving the running scene.
    void registerWithWorld();
    void unregisterFromWorld();
    // Starts the queue's first entry; entries the visual does not have are
    // logged and dropped.
    void playFirstAm();
    bool startAm(const AmInfo& am);
    // Mirrors (y rotation 180) or unmirrors the armature.
    void mirrorArmature(bool mirrored);
    // Leaves the clipping node, putting the visual node back into the element.
    void removeClipNode();
    // Draws the node into a new texture of its bounding box (none for an empty box).
    static engine::RenderTexture* renderBox(engine::Node* source, const engine::Rect& box);
    // A skeleton entry whose completion has been handled (it stays complete).
    bool m_spineDoneHandled = false;

public:
    // ---- contact (BaseElementContact.cpp) ----------------------------------
    // The end of a run of contacts, tested by the update while a run is open.
    void updateContactEnd();

    // ---- screens: the scene stack (BaseElementScenes.cpp) ---------------
    // Screens are shown by their element data name. A shown screen is a scene
    // holding a letterbox layer, a world and the screen element, with an
    // optional transition (init params "transition" and "duration"). The
    // stack names the screens shown since the first push; the director holds
    // only the scene that ran before it and the current one, so every return
    // to a screen rebuilds it from its name and params.
    //
    // The scene for a screen (the transition when there is one), whose user
    // data is the screen element; a name that builds nothing gives a scene
    // with an empty world.
    static engine::Scene* createScene(const std::string& name, const std::vector<InitParam>& initParams);
    // Each returns the screen element, or none when the name is already on top.
    static BaseElement* replaceScene(const std::string& name, const std::vector<InitParam>& initParams);
    static BaseElement* replaceScene(const std::string& name);
    static BaseElement* pushScene(const std::string& name, const std::vector<InitParam>& initParams);
    static BaseElement* pushScene(const std::string& name);
    static BaseElement* popToScene(const std::string& name, const std::vector<InitParam>& initParams);
    static BaseElement* popToScene(const std::string& name);
    static BaseElement* goToScene(const std::string& name, const std::vector<InitParam>& initParams);
    static BaseElement* goToScene(const std::string& name);
    static void popScene(const std::vector<InitParam>& initParams);
    static void popScene();
    // A copy of the top entry (an empty one when the stack is empty).
    static SceneInfo getTopScene();
    static bool isTopScene(const std::string& name);
    static const std::vector<SceneInfo>& getSceneStack() { return s_scene_stack; }
    // Empties the stack and leaves the director alone.
    static void clearSceneStack();
    // Told of every change of the stack (the desktop host prints it).
    using SceneStackListener = std::function<void(const std::vector<SceneInfo>&)>;
    static void setSceneStackListener(const SceneStackListener& listener);

protected:
    // Drops the target's listeners and reference without the change callback
    // (destruction).
    void dropTarget();
    // Releases every owned element and empties the list (destruction).
    void releaseOwnedElements();
    // Stores a rate; when the old rate is not 0, first sets the stat it
    // governs so that stat / rate is kept.
    void applyRate(float& rate, float newRate, float stat, void (BaseElement::*setStat)(float));
    // The data's "am_rotation", 0 without data (node setters).
    float amRotation() const;
    // A private scheduler and action manager driven by the director's scheduler.
    void makePrivateScheduler();
    // Releases the contact partners held in the two contact sets.
    void releaseContacts();
    // Calls the on-remove listeners still registered (from copies), then drops them all.
    void runRemoveListeners();
    // The data's child elements, created in order with their init params.
    void createChildElements(const ElementData* data);

    // ---- fields, in declaration order -----------------------------------
    ElementData* m_data = nullptr; // counted reference
    std::string m_cName;
    std::string m_classType;
    int m_frames = 0;
    float m_hp = 0.0f;
    float m_hpAdd = 0.0f;
    float m_hpRate = 1.0f;
    float m_maxHp = 0.0f;
    float m_defence = 0.0f;
    float m_dodge = 0.0f;
    float m_critical = 0.0f;
    float m_healing = 0.0f;
    float m_defenceRate = 1.0f;
    float m_dodgeRate = 1.0f;
    int m_dodgePercent = 0;
    float m_criticalRate = 1.0f;
    int m_criticalPercent = 0;
    float m_healingRate = 1.0f;
    float m_healingFactor = 0.0f;
    bool m_ignoreDefence = false;
    float m_velocity = 0.0f;
    float m_velocityX = 0.0f, m_velocityY = 0.0f;
    float m_directionRad = 0.0f;
    float m_dirCos = 0.0f, m_dirSin = 0.0f;
    float m_direction = 0.0f;
    float m_attack = 0.0f;
    float m_attackAdd = 0.0f;
    float m_attackRate = 1.0f;
    float m_hurtRate = 1.0f;
    float m_criticalAttackRate = 1.0f;
    int m_contactGroup = -1;
    int m_contactMask = -1;
    bool m_contactEnable = true;
    int m_standbyFrames = 0;
    BaseElement* m_owner = nullptr; // retained
    World* m_world = nullptr;
    // The world as an element, held weakly once the world hooks name it, so
    // an element outliving its world (one placed in another scene) never
    // reaches the dead world; see liveWorld().
    mutable engine::WeakRef<BaseElement> m_worldHandle;
    mutable bool m_worldBound = false;
    World* liveWorld() const;
    BaseElement* m_target = nullptr; // retained
    std::string m_iName;
    std::vector<AmInfo> m_amQueue;
    std::unique_ptr<std::unordered_map<std::string, std::map<intptr_t, EventCallback>>> m_eventListeners;
    engine::Vec2 m_lastPosition;
    int m_moveState = 0;
    bool m_hasMoveAm = false;
    bool m_enableMoveAm = true;
    bool m_lockColor = false;
    int m_moveAmDelay = 5;
    bool m_hasMoveLeftAm = false, m_hasMoveRightAm = false;
    engine::RenderTexture* m_shadow = nullptr;
    bool m_bindToOwner = false;
    bool m_shadowEnable = false;
    int m_updatedListened = 0;
    bool m_framesWatched = false;
    int m_deadListened = 0;
    bool m_deadWatched = false;
    int m_removedListened = 0;
    int m_rectFrame = -1, m_polygonFrame = -1, m_minDistFrame = -1;
    bool m_blinkingWhite = false, m_blinkingRed = false;
    engine::Director* m_director = nullptr;
    unsigned int m_initFrame = 0;
    float m_clipPercent = 100.0f;
    bool m_autoDie = true;
    ElementWrapperWidget* m_wrapperWidget = nullptr; // retained
    AdapterWidget* m_adapterWidget = nullptr;        // retained
    int m_dead = 0;
    bool m_dying = false;
    engine::Node* m_amNode = nullptr;
    engine::Armature* m_armature = nullptr;
    engine::SkeletonAnimation* m_skeleton = nullptr;
    engine::Sprite* m_sprite = nullptr;
    engine::ParticleSystem* m_particles = nullptr;
    engine::ui::Widget* m_widget = nullptr; // retained
    engine::ui::UILayer* m_touchGroup = nullptr;
    engine::ui::LayoutAction* m_uiAction = nullptr; // retained
    bool m_widgetTouchViaWorld = false;
    engine::Node* m_sceneNode = nullptr;
    engine::MotionStreak* m_motionStreak = nullptr; // retained
    std::unique_ptr<std::vector<PolygonT*>> m_collisionPolygons;
    engine::Rect m_collisionRect;
    engine::Rect m_initCollisionRect;
    engine::Rect m_polygonsRectAR;
    CircleT m_collisionCircle;
    int m_collisionShapeType = 0;
    bool m_hasAmCollision = false;
    // Contact partners: the flag marks an entry in use; an entry holds a reference.
    std::unordered_map<BaseElement*, bool> m_lastContacts;
    std::unordered_map<BaseElement*, bool> m_contacts;
    std::vector<engine::WeakRef<BaseElement>> m_contactList;
    engine::WeakRef<BaseElement> m_contactTarget;
    std::unique_ptr<std::vector<BaseElement*>> m_ownedElements; // retained members
    // An owned element that leaves is nulled in the list, found by its slot,
    // so a plane owning thousands of bullets drops one without a search;
    // the holes are closed once they are half the list, or before any walk.
    mutable size_t m_ownedHoles = 0;
    // The place in the owned list of the element that made it (the only
    // list an element is ever filed in); kNotFiled once it left that list
    // alive (handed to an heir, or the list let go), so its removal then
    // looks for it nowhere.
    static constexpr size_t kNotFiled = static_cast<size_t>(-1);
    size_t m_ownedSlot = 0;
    std::unique_ptr<std::vector<WatcherInterface*>> m_watchers; // retained members
    engine::Vec2 m_anchorInPoints;
    bool m_touchEnable = false;
    bool m_pressed = false;
    bool m_dragSourceEnable = false, m_dragTargetEnable = false;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<std::map<std::string, std::string>> m_syncButtons;
    int m_lastContactFrame = -1;
    int m_firstContactFrame = -1;
    float m_contactDuration = 0.0f;
    int m_propMask = 0;
    bool m_propMaskInherit = false;
    int m_targetFindStrategy = 0;
    std::vector<engine::WeakRef<BaseElement>> m_oldTargets; // not retained
    bool m_couldRemove = false;
    bool m_batchable = true;
    bool m_amHasParticle = false;
    bool m_invincible = false;
    int m_collisionType = 0;
    float m_timeScale = 1.0f;
    float m_worldTimeScale = 1.0f;
    bool m_inheritDirection = true;
    engine::Node* m_clipStencil = nullptr;
    engine::ClippingNode* m_clipNode = nullptr;
    std::string m_normalMovement;
    // Made on the first posted event: an empty deque allocates its map and a
    // block, and most elements never queue an event.
    std::unique_ptr<std::deque<std::string>> m_eventQueue;
    bool m_paused = false;
    bool m_contactTracking = false;
    std::unique_ptr<std::map<intptr_t, RemoveCallback>> m_removeListeners;
    std::string m_luaModule;
    bool m_amBatched = false;
    int m_restrainResult = 0;
    std::string m_tagString;

    static std::vector<SceneInfo> s_scene_stack;

    // Not in the element's data: the private clock of data with its own time.
    engine::Scheduler* m_privateScheduler = nullptr;         // retained
    engine::ActionManager* m_privateActionManager = nullptr; // retained
    engine::Scheduler* m_hostScheduler = nullptr;            // retained: drives the private one

    // ======== contact, damage and collision shapes ========================
    // Added by the contact work (BaseElementContact.cpp, BaseElementShapes.cpp);
    // kept in one block so the declarations above stay as they are.
public:
    // The restrain table (PropMaskRateMap, ElementRecords.h) is empty until
    // the data loader hands its map on.
    static void setPropMaskAttackRateMap(const PropMaskRateMap& map);
    static const PropMaskRateMap& getPropMaskAttackRateMap() { return s_prop_mask_attack_rate_map; }
    // 1.0 when both masks are 0; a key not in the table reads 0.0 and is
    // added to it with that value.
    static float getPropMaskAttackRate(int attackerMask, int defenderMask);
    // 1 "EnemyBullet" ... 7 "WingMan"; anything else an empty text.
    static const std::string& contactGroupToString(int group);

    // The last element of the contact list becomes the contact target and
    // leaves the list; none when the list is empty.
    void popContactTarget();
    const std::vector<engine::WeakRef<BaseElement>>& getContactList() const { return m_contactList; }
    int getFirstContactFrame() const { return m_firstContactFrame; }
    int getLastContactFrame() const { return m_lastContactFrame; }
    float getContactDuration() const { return m_contactDuration; }
    // The partner is in the current (or previous) pass's set.
    bool isInContacts(BaseElement* other) const;
    bool isInLastContacts(BaseElement* other) const;

    // 0 polygons, 1 circle, 2 world box.
    int getCollisionShapeType() const { return m_collisionShapeType; }
    bool hasCollisionCircle() const { return m_collisionShapeType == 1; }
    // Asks the memory for what the world's per-frame walks over many
    // elements read of one (filters, position, transform, shape stamps and
    // rectangles), a few elements before they reach it. Only reads; inline
    // so the hints are not dropped.
    void prefetchForWalk() const
    {
        __builtin_prefetch(&m_parent);
        __builtin_prefetch(&m_position);
        __builtin_prefetch(&m_skewY);
        __builtin_prefetch(&m_data);
        __builtin_prefetch(&m_frames);
        __builtin_prefetch(&m_contactGroup);
        __builtin_prefetch(&m_target);
        __builtin_prefetch(&m_rectFrame);
        __builtin_prefetch(&m_dead);
        __builtin_prefetch(&m_initCollisionRect);
        __builtin_prefetch(&m_collisionShapeType);
        __builtin_prefetch(&m_collisionType);
        __builtin_prefetch(&m_paused);
    }
    // The same for the out-of-world scan of ungrouped elements (whether it
    // may be removed, its position; the rectangle only for those outside).
    void prefetchForOutsideScan() const
    {
        __builtin_prefetch(&m_position);
        __builtin_prefetch(&m_couldRemove);
    }
    engine::Size getMinCollisionDist();
    // A polygon of n vertices from the pool, or none when the pool is empty.
    PolygonT* createPolygon(int n);
    // The element's polygons go back to the pool.
    void clearCollisionPolygons();
    // The polygons go back, the own-coordinate rectangle and the stamps are
    // reset (clearing, transforming and destroying the element).
    void clearCollisionShapes();
    void clearPolygonsCache() {}
    void checkAmWithCollisionPolygon();
    void updateInitCollisionRect();
    void updateCollisionCircle();
    float collisionCircleRadius() const;
    void updateCollisionRect();
    void updateCollisionPolygons();
    const engine::Rect& getInitCollisionRect() const { return m_initCollisionRect; }
    bool hasAmCollision() const { return m_hasAmCollision; }
    // Node-to-parent transforms of the element and its ancestors up to, not
    // including, the world; identity for the world itself.
    engine::AffineTransform transformToWorld() const;
    void ApplyTransformToRect(engine::Rect& rect) const;

protected:
    // The world's frame count (0 without a world): the clock of contact runs.
    int contactNow() const;
    // Dodge, defence, hurt rate, restrain rate, critical; then setHp.
    void applyContactDamage(BaseElement* other);
    // "<prefix>cls_", "<prefix>grp_", "<prefix>tag_" + the other's class,
    // group name and tag, each when its data flag is set.
    void sendContactEvents(const char* prefix, BaseElement* other);
    // The contact key's on-remove listener on `other`.
    void listenContactRemoval(BaseElement* other);
    void forgetContactPartner(BaseElement* other);

    static PropMaskRateMap s_prop_mask_attack_rate_map;

    // ---- interpreter, conditions, watchers and named values --------------
    // (BaseElementScripts.cpp, BaseElementConditions.cpp, BaseElementWatch.cpp)
public:
    // A call into an action: evaluates its dynamic arguments in place, then
    // builds a spawn or command action (eased when it is an interval action);
    // a call with an instance path runs on the widget of that name, or on the
    // element the path names when it starts (CCINameAction).
    engine::Action* createActionFromExp(const Exp& call);
    // The spawn action of a spawn call, after resolving its references.
    engine::Action* createCreateAction(const Exp& call);
    // The engine's node actions by name, on any node (the element or a widget).
    engine::Action* createNodeAction(engine::Node* node, const std::string& command, const std::vector<Param>& params);
    // Node actions, then the widget-only commands.
    engine::Action* createWidgetAction(engine::Node* widget, const std::string& command,
                                       const std::vector<Param>& params);
    // The action wrapped in the call's "ease" curve, or none.
    engine::Action* createActionEase(const Exp& call, engine::Action* action);
    // The last stage of the command chain: builds nothing and logs the
    // element and the command, so a content author finds the typo.
    engine::Action* createSystemAction(const std::string& command, const std::vector<Param>& params);

    // The test of a whole statement; empty when nothing usable was built.
    // `element` is the element that tests with the path "element" ask.
    ConditionFunc createConditionStatementFunc(const ConditionStatement& statement, BaseElement* element);
    bool checkConditionStatement(const ConditionStatement& statement, BaseElement* element);

    template <typename T>
    Watcher<T>* addWatch(const std::string& name, const T* value, T offset, int loopCount, bool paused);
    WatcherInterface* addWatchByData(WatcherData* data);
    WatcherInterface* getWatcher(const std::string& name, bool createFromData);
    void stopWatch(const std::string& name);
    void pauseWatch(const std::string& name);
    void resumeWatch(const std::string& name);
    void removeWatcher(const std::string& name);
    bool isWatcherActionRunning(const std::string& name, int a, int b) const;

    // Initialisation steps: the data's watchers that do not start paused, and
    // the start-up scripts run once as one sequence.
    void addDataWatchers(const ElementData* data);
    void runInitScripts(const ElementData* data);

    // Named integer values of the value actions: no element class holds any,
    // so setValue ignores its arguments and getValue answers 0.
    void setValue(const std::string& name, int value);
    int getValue(const std::string& name) const;
};
