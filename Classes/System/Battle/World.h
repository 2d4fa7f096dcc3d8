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
//
// Holding rules: the touched element, the touched UI layer and the drag
// picture are retained while they are in use; the registries, the drag source and target are
// weak handles, so an element that goes away leaves them at once.
// Game thread only.

#include <functional>
#include <map>
#include <string>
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

    // ---- engine input ----------------------------------------------------
    void onTouchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override;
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
    engine::Armature* getTapEffect() const { return m_tapEffect; }
    void setRefuseTouchesWhileBusy(bool refuse) { m_refuseTouchesWhileBusy = refuse; }
    bool isRefuseTouchesWhileBusy() const { return m_refuseTouchesWhileBusy; }

    // ---- time, shake, removal ---------------------------------------------
    void shake();
    void removeAllElements();
    // The element batch node of that z-order, made and added on first use.
    CCBaseElementBatchNode* getBatchNodes(int z);

    // ---- battle counters -------------------------------------------------
    int getScore() const { return m_score; }
    bool isContactPassEnabled() const { return m_contactPassEnabled; }
    ContactGroups& getContactGroups() { return m_contactGroups; }
    void setContactPassEnabled(bool on) { m_contactPassEnabled = on; }
    void setArmatureBatching(bool on) { m_armatureBatching = on; }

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

    // ---- fields, in declaration order -----------------------------------
    bool m_keypadEnabled = false;
    ContactGroups m_contactGroups;   // members retained
    std::vector<BaseElement*> m_stages;
    engine::Action* m_shakeAction = nullptr;   // retained
    std::map<int, float> m_groupHpRates;
    std::map<int, float> m_groupAttackRates;
    std::map<int, bool> m_groupShadows;
    std::map<intptr_t, float> m_tagHpRates;
    std::map<intptr_t, float> m_tagAttackRates;
    engine::Node* m_uiLayer = nullptr;
    engine::WeakRef<BaseElement> m_sceneElement;
    std::vector<engine::WeakRef<BaseElement>> m_touchElements;
    BaseElement* m_touchedElement = nullptr;               // retained
    engine::ui::UILayer* m_touchedUILayer = nullptr;       // retained
    engine::WeakRef<BaseElement> m_dragSource;
    engine::WeakRef<BaseElement> m_dragTarget;
    engine::Sprite* m_dragSprite = nullptr;                // retained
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
    std::map<int, ElementListener> m_childAddedListeners;
    std::map<int, ElementListener> m_childRemovedListeners;
    std::map<int, ElementListener> m_stageAddedListeners;
    std::map<int, ElementListener> m_childDiedListeners;
    engine::Rect m_worldRect;
    std::vector<engine::WeakRef<CCBaseElementBatchNode>> m_elementBatchNodes;   // children of the world
    std::vector<engine::WeakRef<CCElementAmBatchNode>> m_amBatchNodes;          // children of the world
    engine::Armature* m_tapEffect = nullptr;                    // held by the world as a child
    bool m_showTapEffect = true;
    bool m_refuseTouchesWhileBusy = true;
    bool m_armatureBatching = false;

    ContactPass m_contactPass;

    static KeyBackHandler s_defaultKeyBackHandler;
};
