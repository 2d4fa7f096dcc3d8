#pragma once
// The element at the root of every scene. The scene builder makes one for
// each screen it shows, and the battle adds a second one as its arena. Every
// element in a scene knows its world; code without an element at hand finds
// the current one with World::getFromRunningScene.
//
// The world receives the touches (id 0 only) and the back key from the
// engine's dispatchers while it runs. Its touch pipeline: the guide's filter,
// the tap effect, the double click, a hit test over its tree from the top of
// the drawing order (UI layers, widgets, touch-enabled elements by their
// collision shapes), a long press of 15 even frames that turns a touch on a
// drag source into a drag with a half-size picture of it, and drag targets
// found under that picture.
//
// The implementation is split by concern:
//   World.cpp        construction, init, the per-frame update, enter and
//                    exit, registries, back key, time scale, shake, batch nodes
//   WorldTouch.cpp   the touch pipeline, the hit test and dragging
//   WorldBattle.cpp  the battle side of adding and removing children, the
//                    contact pass hooks, the out-of-world removal, kills and
//                    clears, the no-enemy signal, stages and wave drops,
//                    rates, shadows, score and drop counts
//   WorldTargets.cpp target choice by strategy
//   WorldBatching.cpp armature batching and the batch nodes
//   WorldCommands.cpp the world's script commands
//
// Holding rules: the touched element, the touched UI layer and the drag
// picture are retained while they are in use; the registries, the drag source and target are
// weak handles, so an element that goes away leaves them at once.
// Game thread only.

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "System/Battle/ContactPass.h"
#include "engine/base/Touch.h"
#include "engine/base/WeakRef.h"

namespace engine {
class Armature;
class Node;
class Sprite;
namespace ui {
class UILayer;
class Widget;
} // namespace ui
} // namespace engine

class CCBaseElementBatchNode;
class CCElementAmBatchNode;

class World : public BaseElement, public engine::TouchDelegate, public engine::KeypadDelegate {
public:
    using ContactGroupInfo = ::ContactGroupInfo;
    using CollisionTestRet = ::CollisionTestRet;
    using KeyBackHandler = std::function<bool()>;
    using DoubleClickHandler = std::function<void(const engine::Vec2&)>;
    using WaveDropHandler = std::function<void(int wave, BaseElement* element)>;
    using ElementListener = std::function<void(BaseElement*)>;

    // Autoreleased; none when the initialisation fails or the name is unknown.
    static World* create(const ElementData* data);
    static World* create();
    static World* create(const std::string& name);
    World();
    ~World() override;

    // Depth first from the node (the node itself first); none when no world.
    static World* findWorld(engine::Node* node);
    static World* getFromRunningScene();
    // Fills the element world hooks with the world's answers (start-up).
    static void installElementHooks();

    // ---- element operations the world overrides ------------------------
    using BaseElement::init;
    bool init(const ElementData* data) override;
    void update(float dt) override;
    void addChild(engine::Node* child, int localZOrder, intptr_t tag) override;
    using BaseElement::addChild;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void setTouchEnable(bool enable) override;
    void setTimeScale(float scale) override;
    bool handleKeyBackClicked() override;
    // The element's own commands, then the world's table; any other name
    // sends the world the event of that name.
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;

    // ---- engine input ----------------------------------------------------
    void onTouchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;
    // The element's own touch handlers (by position) stay callable beside
    // the world's (by touch).
    using BaseElement::onTouchBegan;
    using BaseElement::onTouchEnded;
    using BaseElement::onTouchMoved;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // ---- scene root ------------------------------------------------------
    void setUILayer(engine::Node* layer) { m_uiLayer = layer; }
    engine::Node* getUILayer() const { return m_uiLayer; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    // The screen element shown in this world; with one, the guide filters
    // touches and taps show the tap effect.
    void setSceneElement(BaseElement* element) { m_sceneElement = element; }
    BaseElement* getSceneElement() const { return m_sceneElement.get(); }
    const engine::Rect& getWorldRect() const { return m_worldRect; }
    static void setDefaultKeyBackHandler(const KeyBackHandler& handler);

    // ---- registries (elements enter and leave them with the scene) -------
    void registerTouchElement(BaseElement* element);
    void registerDragSourceElement(BaseElement* element);
    void registerDragTargetElement(BaseElement* element);
    void unregisterTouchElement(BaseElement* element);
    void unregisterDragSourceElement(BaseElement* element);
    void unregisterDragTargetElement(BaseElement* element);
    bool isTouchRegistered() const { return m_touchRegistered; }
    const std::vector<engine::WeakRef<BaseElement>>& getTouchElements() const { return m_touchElements; }
    const std::vector<engine::WeakRef<BaseElement>>& getDragSourceElements() const { return m_dragSources; }
    const std::vector<engine::WeakRef<BaseElement>>& getDragTargetElements() const { return m_dragTargets; }

    // ---- touch state -----------------------------------------------------
    void resetDoubleClickTicks() { m_doubleClickTicks = -1; }
    void onDoubleClicked(const engine::Vec2& point);
    void setDoubleClickHandler(const DoubleClickHandler& handler) { m_doubleClickHandler = handler; }
    int getLongPressTicks() const { return m_longPressTicks; }
    int getDoubleClickTicks() const { return m_doubleClickTicks; }
    const engine::Vec2& getTouchPoint() const { return m_touchPoint; }
    BaseElement* getTouchedElement() const { return m_touchedElement; }
    engine::ui::UILayer* getTouchedUILayer() const { return m_touchedUILayer; }
    BaseElement* getDragSource() const { return m_dragSource.get(); }
    BaseElement* getDragTarget() const { return m_dragTarget.get(); }
    engine::Sprite* getDragSprite() const { return m_dragSprite; }
    void setShowTapEffect(bool show) { m_showTapEffect = show; }
    bool isShowTapEffect() const { return m_showTapEffect; }
    engine::Armature* getTapEffect() const { return m_tapEffect; }
    void setRefuseTouchesWhileBusy(bool refuse) { m_refuseTouchesWhileBusy = refuse; }
    bool isRefuseTouchesWhileBusy() const { return m_refuseTouchesWhileBusy; }

    // ---- time, shake, removal ---------------------------------------------
    void shake();
    void removeAllElements();

    // ---- battle: contact groups, kills and clears (WorldBattle.cpp) -------
    // The contact pass runs on odd frames once a grouped child joined; the
    // out-of-world removal on even frames.
    bool isContactPassEnabled() const { return m_contactPassEnabled; }
    ContactGroups& getContactGroups() { return m_contactGroups; }
    void setContactPassEnabled(bool on) { m_contactPassEnabled = on; }
    void elementsCollisionTest(BaseElement* a, BaseElement* b, CollisionTestRet& result);
    // The contact pass, and the removal of members and children outside the
    // world rectangle (the player's plane excepted).
    void updateContact();
    void updateElements();
    // Every live member of enemy planes (2) and loot (4) dies.
    void killAllEnemy();
    // Every live member of enemy bullets (1) and planes (2) but a boss dies;
    // then every "EnemyGroup" child leaves.
    void clearEnemyBullets();
    // A record of enemy planes (2) has a member.
    bool isEnemyAlive() const;
    // A member left its record: an enemy plane leaving runs the no-enemy check.
    void onElementRemoved(BaseElement* element);
    // With no enemy plane, every stage gets "no_enemy_alive", and again
    // every 0.1 s until one is present.
    void updateNoEnemyAliveEvent(float dt);

    // ---- listeners (keys are the registering object's identity) ----------
    void notifyChildElementDied(BaseElement* element);
    void setChildElementDiedListener(const ElementListener& listener, intptr_t key);
    void setChildElementAddedListener(const ElementListener& listener, intptr_t key);
    void setChildElementRemovedListener(const ElementListener& listener, intptr_t key);

    // ---- stages and wave drops ---------------------------------------------
    // True without any stage, else when a stage created it in its waves.
    bool isElementCreatedInWave(BaseElement* element);
    // The first stage that created the element hands its wave number and
    // the element to the wave drop handler.
    void requestWaveDropItem(BaseElement* element);
    void setWaveDropHandler(const WaveDropHandler& handler) { m_waveDropHandler = handler; }
    void notifyStageElementAdd(BaseElement* stage);
    void setStageElementAddListener(const ElementListener& listener, intptr_t key);
    // The stage's on-remove listener: the stage leaves the list.
    void onStageRemoved(BaseElement* stage);
    // The last stage added that is still in the list, or none.
    BaseElement* getLastStage() const;
    // The live stages in order of adding.
    std::vector<BaseElement*> getStages() const;

    // ---- rates and shadows of elements added from now on -------------------
    // "By" starts from the stored rate, 1.0 when none or 0.
    void contactGroupHpRateBy(int group, float delta);
    void contactGroupHpRateTo(int group, float rate);
    void contactGroupAttackRateBy(int group, float delta);
    void contactGroupAttackRateTo(int group, float rate);
    void contactGroupShadowOn(int group);
    void contactGroupShadowOff(int group);
    void tagHpRateTo(intptr_t tag, float rate);
    void tagAttackRateTo(intptr_t tag, float rate);

    // ---- score, stones and drops ---------------------------------------------
    int getScore() const { return m_score; }
    float getScoreRate() const { return m_scoreRate; }
    void setScoreRate(float rate) { m_scoreRate = rate; }
    // Counts one pick-up of the element name.
    void addDropElements(const std::string& name);
    const std::map<std::string, int>& getDropCounts() const { return m_dropCounts; }
    // The stones the player's plane picked up.
    void addRedStones(int n) { m_redStones += n; }
    void addGreenStones(int n) { m_greenStones += n; }
    void addBlueStones(int n) { m_blueStones += n; }
    int getRedStones() const { return m_redStones; }
    int getGreenStones() const { return m_greenStones; }
    int getBlueStones() const { return m_blueStones; }

    // ---- target choice (WorldTargets.cpp) -----------------------------------
    // Chooses the element's target by its strategy among enemy and player
    // planes whose groups and masks accept each other (see the file).
    void setElementTarget(BaseElement* element);

    // ---- batching (WorldBatching.cpp) ---------------------------------------
    void setArmatureBatching(bool on) { m_armatureBatching = on; }
    bool isArmatureBatching() const { return m_armatureBatching; }
    // Moves a batchable element's armature into the armature batch node of
    // the element's z-order (when batching is on; never a boss's).
    void batchAm(BaseElement* element);
    // The armature batch node of that z-order and armature name, made and
    // added on first use.
    CCElementAmBatchNode* getBatchAmNodes(int z, engine::Armature* armature);
    void addBatchElementAm(int z, engine::Armature* armature);
    // The element batch node of that z-order, made and added on first use.
    CCBaseElementBatchNode* getBatchNodes(int z);

private:
    // Touch pipeline (WorldTouch.cpp).
    bool hitTest(engine::Node* node, engine::Touch* touch);
    bool hitTestUILayer(engine::ui::UILayer* layer, engine::Touch* touch);
    bool elementContains(BaseElement* element, const engine::Vec2& point);
    // Ends the open interaction: the touched UI layer, else the touched
    // element, else the drag (source and target; the picture goes).
    void closeInteraction(const std::function<void(engine::ui::UILayer*)>& onLayer,
                          const std::function<void(BaseElement*)>& onElement,
                          const std::function<void(BaseElement* source, BaseElement* target)>& onDrag);
    void playTapEffect();
    void startDrag(const engine::Vec2& point);
    void makeDragSprite(BaseElement* source, const engine::Vec2& point);
    void dropDragSprite();
    void moveDrag();
    void clearTouchedElement();
    void clearTouchedUILayer();
    void updateTouchPoint(engine::Touch* touch);
    bool hasOpenInteraction() const;

    void registerWith(std::vector<engine::WeakRef<BaseElement>>& list, BaseElement* element);
    static void unregisterFrom(std::vector<engine::WeakRef<BaseElement>>& list, BaseElement* element);
    static void eraseAll(std::vector<engine::WeakRef<BaseElement>>& list, BaseElement* element);
    void joinTouchDispatcher();
    void leaveTouchDispatcher();

    // Battle side of adding a child element: batching, contact group with
    // its rates and shadow, the stage list, tag rates, the child-added
    // listeners (WorldBattle.cpp).
    void onChildElementAdded(BaseElement* element);
    void onChildElementRemoved(BaseElement* element);
    void joinContactGroup(BaseElement* element);
    void addStage(BaseElement* stage);
    void onMemberDied(BaseElement* element);
    // Calls `fn` on each member of the records whose group `takes` accepts,
    // in record and list order, from a copy held for the walk: a call that
    // kills, removes or adds elements does not disturb it.
    void forEachMember(const std::function<bool(int group)>& takes, const std::function<void(BaseElement*)>& fn);
    // The same over the world's child elements.
    void forEachChildElement(const std::function<void(BaseElement*)>& fn);
    // The first stage whose waves created the element, or none.
    BaseElement* stageOfWave(BaseElement* element) const;

    // ---- fields, in declaration order -----------------------------------
    bool m_keypadEnabled = false;
    ContactGroups m_contactGroups; // members retained
    // The child elements outside every contact record (no group, or an
    // empty mask: both fixed by the element's data), which the out-of-world
    // removal walks instead of every child; not retained, a child leaves it
    // in removeChild. A set: thousands of short-lived effects come and go.
    std::unordered_set<BaseElement*> m_ungroupedChildren;
    std::vector<BaseElement*> m_leaving;                // the out-of-world removal's scratch list
    std::vector<engine::WeakRef<BaseElement>> m_stages; // not retained
    engine::Action* m_shakeAction = nullptr;            // retained
    std::map<int, float> m_groupHpRates;
    std::map<int, float> m_groupAttackRates;
    std::map<int, bool> m_groupShadows;
    std::map<intptr_t, float> m_tagHpRates;
    std::map<intptr_t, float> m_tagAttackRates;
    engine::Node* m_uiLayer = nullptr;
    engine::WeakRef<BaseElement> m_sceneElement;
    std::vector<engine::WeakRef<BaseElement>> m_touchElements;
    BaseElement* m_touchedElement = nullptr;         // retained
    engine::ui::UILayer* m_touchedUILayer = nullptr; // retained
    engine::WeakRef<BaseElement> m_dragSource;
    engine::WeakRef<BaseElement> m_dragTarget;
    engine::Sprite* m_dragSprite = nullptr; // retained
    std::vector<engine::WeakRef<BaseElement>> m_dragSources;
    std::vector<engine::WeakRef<BaseElement>> m_dragTargets;
    int m_longPressTicks = -1;
    int m_doubleClickTicks = -1;
    engine::Vec2 m_touchPoint;
    bool m_touchRegistered = false;
    bool m_contactPassEnabled = false;
    int m_score = 0;
    float m_scoreRate = 1.0f;
    int m_redStones = 0, m_greenStones = 0, m_blueStones = 0;
    std::map<std::string, int> m_dropCounts;
    DoubleClickHandler m_doubleClickHandler;
    WaveDropHandler m_waveDropHandler;
    std::map<intptr_t, ElementListener> m_childAddedListeners;
    std::map<intptr_t, ElementListener> m_childRemovedListeners;
    std::map<intptr_t, ElementListener> m_stageAddedListeners;
    std::map<intptr_t, ElementListener> m_childDiedListeners;
    engine::Rect m_worldRect;
    std::vector<engine::WeakRef<CCBaseElementBatchNode>> m_elementBatchNodes; // children of the world
    std::vector<engine::WeakRef<CCElementAmBatchNode>> m_amBatchNodes;        // children of the world
    engine::Armature* m_tapEffect = nullptr;                                  // held by the world as a child
    bool m_showTapEffect = true;
    bool m_refuseTouchesWhileBusy = true;
    bool m_armatureBatching = false;

    ContactPass m_contactPass;

    static KeyBackHandler s_defaultKeyBackHandler;
};
