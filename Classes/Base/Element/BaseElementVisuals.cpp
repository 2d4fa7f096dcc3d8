// The animation queue shared by armatures, UI layouts and skeletons; the left
// and right move animations of planes; the hit flashes; colour and opacity.
//
// Queue rules: the first entry is the animation playing, later entries wait
// until it completes. A name the visual does not have would never complete
// and so would hold the queue for good: it is logged and dropped instead.
#include <memory>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "engine/actions/ActionInstant.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/platform/Log.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutAction.h"

namespace {

// The two stop names are scheduler keys; cancelBlinkWhite must use the same key as blinkWhite to
// find the callback.
const char* const kStopBlinkRed = "stopBlinkRed";
const char* const kStopBlinkWhite = "stopBlinkWhite";
const char* const kBlinkWhiteShader = "blink_white";
const float kBlinkSeconds = 0.1f;
// Frames a plane keeps its turn state before it follows the movement.
const int kMoveAmDelay = 5;
// A move of more than this many points a frame counts as moving.
const float kMoveThreshold = 5.0f;

std::pair<std::string, int> slotOf(const ElementData::AmSlot& slot)
{
    return {slot.name, slot.idx};
}

} // namespace

// ---- the queue ---------------------------------------------------------------

void BaseElement::playAm(const std::string& name, int loop)
{
    if ((!m_armature && !m_widget && !m_skeleton) || name.empty()) return;
    // Only the last entry is compared, so a repeated request does not pile up while a, b, a can
    // still be queued. A new loop value is written into the existing entry.
    if (!m_amQueue.empty() && m_amQueue.back().name == name) {
        if (m_amQueue.back().loop == loop) return;
        m_amQueue.back().loop = loop;
    } else {
        m_amQueue.push_back(AmInfo{name, loop});
    }
    // A size of one means that the queue was empty or that the only entry got a new loop value;
    // both start it now. With more entries the request waits its turn.
    if (m_amQueue.size() == 1) playFirstAm();
}

// Turns the index into a name and queues that. A widget has no count here, so indices are ignored
// for it.
void BaseElement::playAm(int index, int loop)
{
    int count = 0;
    if (m_armature && m_armature->getAnimation())
        count = m_armature->getAnimation()->getMovementCount();
    else if (m_skeleton)
        count = m_skeleton->getAnimationCount();
    if (index < 0 || index >= count) return;
    playAm(amIdToMovement(index), loop);
}

void BaseElement::playAm(const std::vector<int>& indices)
{
    for (int index : indices) playAm(index, -1);
}

void BaseElement::playAm(const std::vector<std::string>& names)
{
    for (const std::string& name : names) playAm(name, -1);
}

// The name wins; the index counts only when the name is empty. The loop value -1 leaves looping to
// startAm's rules for each visual.
void BaseElement::playAm(const std::pair<std::string, int>& nameOrIndex)
{
    if (!nameOrIndex.first.empty())
        playAm(nameOrIndex.first, -1);
    else
        playAm(nameOrIndex.second, -1);
}

// Gives an empty string when there is no such movement, which playAm by name then ignores.
std::string BaseElement::amIdToMovement(int index) const
{
    if (index < 0) return std::string();
    if (m_armature) {
        engine::ArmatureAnimation* animation = m_armature->getAnimation();
        engine::AnimationDataPtr data = animation ? animation->getAnimationData() : nullptr;
        if (!data || index >= data->getMovementCount()) return std::string();
        return data->movements[static_cast<size_t>(index)].name;
    }
    if (m_skeleton) return m_skeleton->getAnimationName(index);
    return std::string();
}

// True means the name is neither playing nor waiting, which also holds for a name that was never
// queued.
bool BaseElement::isAmPlayingDone(const std::string& name) const
{
    for (const AmInfo& am : m_amQueue)
        if (am.name == name) return false;
    return true;
}

void BaseElement::clearPendingAm()
{
    // The size check matters for an empty queue too: resize(1) would add a blank entry to it.
    if (m_amQueue.size() > 1) m_amQueue.resize(1);
}

void BaseElement::clearAms()
{
    // Forgets the entries without stopping the visual. The next playAm finds an empty queue and
    // starts at once.
    m_amQueue.clear();
}

// Returns false if the visual lacks the animation, which tells playFirstAm to drop the entry.
bool BaseElement::startAm(const AmInfo& am)
{
    if (m_armature) {
        engine::ArmatureAnimation* animation = m_armature->getAnimation();
        engine::AnimationDataPtr data = animation ? animation->getAnimationData() : nullptr;
        if (!data || !data->getMovement(am.name)) return false;
        animation->play(am.name, -1, -1, am.loop, 10000);
        updateMoveNormalAm(am.name);
        return true;
    }
    if (m_widget) {
        engine::ui::LayoutAction* action =
            m_data ? engine::ui::LayoutActionManager::getInstance()->getActionByName(m_data->am_file, am.name)
                   : nullptr;
        if (!action) return false;
        // With -1 the action keeps its own loop setting; 0 turns looping off and a positive value
        // turns it on.
        if (am.loop != -1) action->setLoop(am.loop > 0);
        // The action can outlive the element, so its callback holds a weak reference and does
        // nothing once the element is gone.
        engine::WeakRef<BaseElement> self(this);
        action->play([self]() {
            if (BaseElement* e = self.get()) e->onUIActionDone();
        });
        // Retained before the old one is released, because both may be the same action and its
        // last reference could go.
        action->retain();
        engine::safeRelease(m_uiAction);
        m_uiAction = action;
        return true;
    }
    if (m_skeleton) {
        // For skeletons every value except 0 loops, -1 included.
        if (!m_skeleton->setAnimation(0, am.name, am.loop != 0)) return false;
        // A new entry is running, so its completion has to be handled again.
        m_spineDoneHandled = false;
        return true;
    }
    return false;
}

// Tries entries from the front until one starts or none is left: with a missing x, [x, b] logs x
// and starts b.
void BaseElement::playFirstAm()
{
    while (!m_amQueue.empty()) {
        AmInfo first = m_amQueue.front();
        if (startAm(first)) return;
        engine::logError("element %s: no animation \"%s\" in its visual; skipped", m_cName.c_str(), first.name.c_str());
        m_amQueue.erase(m_amQueue.begin());
    }
}

// ---- completion ----------------------------------------------------------------

void BaseElement::listenToArmature(engine::Armature* armature)
{
    if (!armature || !armature->getAnimation()) return;
    engine::WeakRef<BaseElement> self(this);
    armature->getAnimation()->setMovementEventCallFunc(
        [self](engine::Armature* a, engine::MovementEventType kind, const std::string& name) {
            if (BaseElement* e = self.get()) e->onMovementEvent(a, kind, name);
        });
}

// onAmComplete runs while the finished entry is still at the front. It may change the queue, so
// the name is compared again before the entry is erased.
void BaseElement::onMovementEvent(engine::Armature* /*armature*/, engine::MovementEventType kind,
                                  const std::string& name)
{
    if (kind == engine::MovementEventType::Start) return;
    retain(); // onAmComplete may remove the element
    if (kind == engine::MovementEventType::Complete) {
        onAmComplete(name, 0);
        if (!m_amQueue.empty() && m_amQueue.front().name == name) m_amQueue.erase(m_amQueue.begin());
    } else {
        onAmComplete(name, 1);
        // The end of a round removes a looping entry only if another one waits: [idle] stays and
        // is started again, [idle, turn] goes on to turn.
        if (m_amQueue.size() >= 2 && m_amQueue.front().name == name) m_amQueue.erase(m_amQueue.begin());
    }
    // startAm also puts a plane's normal animation back unmirrored.
    if (!m_amQueue.empty()) playFirstAm();
    release();
}

void BaseElement::onSpineAmDone()
{
    if (!m_skeleton || m_spineDoneHandled) return;
    engine::TrackEntry* current = m_skeleton->getCurrent(0);
    if (!current) return;
    // A finished entry that does not loop stays complete; it is handled once.
    std::string name = current->animation;
    bool loops = current->loop;
    // Set before the next animation starts, since startAm clears it; set afterwards, it would hide
    // the end of the new one.
    if (!loops) m_spineDoneHandled = true;
    retain();
    if (loops) {
        onAmComplete(name, 1);
        if (m_amQueue.size() >= 2 && m_amQueue.front().name == name) m_amQueue.erase(m_amQueue.begin());
    } else {
        onAmComplete(name, 0);
        if (!m_amQueue.empty() && m_amQueue.front().name == name) m_amQueue.erase(m_amQueue.begin());
    }
    if (!m_amQueue.empty()) playFirstAm();
    release();
}

void BaseElement::onUIActionDone()
{
    // An action still running after clearAms can report its end here; there is no entry left to
    // finish.
    if (m_amQueue.empty()) return;
    retain();
    AmInfo first = m_amQueue.front();
    onAmComplete(first.name, first.loop);
    engine::ui::LayoutAction* finished = m_uiAction;
    // The action is asked rather than the entry, whose loop value may be -1 and so say nothing
    // about looping.
    bool loops = finished && finished->getLoop();
    if (m_amQueue.empty()) {
        // onAmComplete emptied the queue: nothing to start.
    } else if (!loops || m_amQueue.size() < 2) {
        // A looping action with nothing waiting just runs on.
        if (!loops) {
            m_amQueue.erase(m_amQueue.begin());
            engine::safeRelease(m_uiAction);
            playFirstAm();
        }
    } else {
        m_amQueue.erase(m_amQueue.begin());
        // Held until the next action step stops it (also if the element
        // goes first and the step is dropped).
        finished->retain();
        // The deleter stops and releases the action once, when the last copy of the pointer goes,
        // whether the step ran or was dropped.
        std::shared_ptr<engine::ui::LayoutAction> hold(finished, [](engine::ui::LayoutAction* a) {
            a->stop();
            a->release();
        });
        playFirstAm();
        if (m_uiAction != finished) runAction(engine::CallFunc::create([hold]() mutable { hold.reset(); }));
    }
    release();
}

// Hook for element kinds. Armatures and skeletons pass flag 0 at the end and 1 after a loop round;
// UI actions pass the entry's loop value.
void BaseElement::onAmComplete(const std::string& /*movement*/, int /*flag*/) {}

// Element kinds that keep children at an offset of their visual override this.
void BaseElement::updateChildPosOffset() {}

// ---- move animations -------------------------------------------------------------

void BaseElement::initMoveAms()
{
    // Cleared first, so that running this again for another visual leaves no old flags.
    m_hasMoveAm = false;
    m_hasMoveLeftAm = m_hasMoveRightAm = false;
    if (!m_data) return;
    const ElementData::AmAction& actions = m_data->am_actions;
    auto resolve = [this](const ElementData::AmSlot& slot) {
        return slot.name.empty() ? amIdToMovement(slot.idx) : slot.name;
    };
    std::string normal = resolve(actions.normal);
    if (normal.empty()) normal = amIdToMovement(0);
    std::string left = resolve(actions.move_left);
    std::string right = resolve(actions.move_right);
    // Move animations count only if at least one side differs from the normal one. With only a
    // left animation, updateMoveAnimation shows it mirrored for the right.
    if ((!left.empty() && left != normal) || (!right.empty() && right != normal)) {
        m_hasMoveAm = true;
        m_hasMoveLeftAm = !left.empty();
        m_hasMoveRightAm = !right.empty();
    }
    m_normalMovement = normal;
}

void BaseElement::mirrorArmature(bool mirrored)
{
    if (m_armature) m_armature->setRotationY(mirrored ? 180.0f : 0.0f);
}

void BaseElement::updateMoveAnimation()
{
    float dx = getPositionX() - m_lastPosition.x;
    // Stored before any return, so dx covers the step since the last call even while the state is
    // held.
    m_lastPosition = getPosition();
    if (!m_data) return;
    const ElementData::AmAction& actions = m_data->am_actions;
    // 2 is right, 1 is left and 0 is neither: a dx of 6 gives 2, -6 gives 1 and exactly 5 still
    // gives 0.
    int state = dx > kMoveThreshold ? 2 : (dx < -kMoveThreshold ? 1 : 0);
    if (state == m_moveState) return;
    // From 5, five calls with a differing state return here and the sixth makes the change. Calls
    // with an unchanged state neither lower nor reset the counter.
    if (m_moveAmDelay-- > 0) return;
    // Drops what waits, such as the normal animation queued earlier; the one playing still
    // finishes its round.
    clearPendingAm();
    if (state == 2) {
        mirrorArmature(!m_hasMoveRightAm);
        playAm(slotOf(m_hasMoveRightAm ? actions.move_right : actions.move_left));
    } else if (state == 1) {
        mirrorArmature(!m_hasMoveLeftAm);
        playAm(slotOf(m_hasMoveLeftAm ? actions.move_left : actions.move_right));
    } else if (m_moveState == 2) {
        mirrorArmature(!m_hasMoveRightAm);
        playAm(slotOf(m_hasMoveRightAm ? actions.move_right_back : actions.move_left_back));
        playAm(slotOf(actions.normal));
    } else {
        mirrorArmature(!m_hasMoveLeftAm);
        playAm(slotOf(m_hasMoveLeftAm ? actions.move_left_back : actions.move_right_back));
        playAm(slotOf(actions.normal));
    }
    m_moveState = state;
    m_moveAmDelay = kMoveAmDelay;
}

void BaseElement::updateMoveNormalAm(const std::string& name)
{
    // Called when an animation starts, so the mirroring used for a borrowed side lasts until the
    // normal animation really begins.
    if (m_hasMoveAm && m_enableMoveAm && name == m_normalMovement) mirrorArmature(false);
}

// ---- flashes -------------------------------------------------------------------

void BaseElement::blinkRed()
{
    // A call during a flash is ignored and does not lengthen it.
    if (m_blinkingRed) return;
    setColor(engine::Color3B(255, 0, 0));
    scheduleOnce([this](float elapsed) { stopBlinkRed(elapsed); }, kBlinkSeconds, kStopBlinkRed);
    m_blinkingRed = true;
}

void BaseElement::stopBlinkRed(float /*elapsed*/)
{
    // Sets plain white, which also replaces any colour given before the flash.
    setColor(engine::Color3B(255, 255, 255));
    m_blinkingRed = false;
}

void BaseElement::blinkWhite()
{
    if (m_blinkingWhite) return;
    setBright(true);
    scheduleOnce([this](float elapsed) { stopBlinkWhite(elapsed); }, kBlinkSeconds, kStopBlinkWhite);
    m_blinkingWhite = true;
}

void BaseElement::stopBlinkWhite(float /*elapsed*/)
{
    setBright(false);
    m_blinkingWhite = false;
}

// Drops the pending end of the flash but leaves the shader as it is; setBright(false) is what puts
// the normal one back.
void BaseElement::cancelBlinkWhite()
{
    unschedule(kStopBlinkWhite);
    m_blinkingWhite = false;
}

void BaseElement::setBright(bool on)
{
    if (!m_armature) return;
    const char* key = on ? kBlinkWhiteShader : engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR;
    engine::GLProgram* program = engine::ShaderCache::getInstance()->getProgram(key);
    if (!program) {
        engine::logError("element %s: no shader \"%s\"", m_cName.c_str(), key);
        // The armature keeps its current shader.
        return;
    }
    m_armature->setShaderProgram(program);
}

// ---- colour and opacity ---------------------------------------------------------

void BaseElement::setColor(const engine::Color3B& color)
{
    // The lock also holds back the red flash and its reset, which both come through here.
    if (m_lockColor) return;
    NodeRGBA::setColor(color);
    if (m_amBatched && m_armature) m_armature->setColor(color);
}

void BaseElement::setOpacity(uint8_t opacity)
{
    NodeRGBA::setOpacity(opacity);
    if (m_widget) {
        m_widget->setOpacity(opacity);
        // A layout's background colour has an opacity of its own that has to be set separately.
        if (auto* layout = dynamic_cast<engine::ui::Layout*>(m_widget)) layout->setBackGroundColorOpacity(opacity);
    } else if (m_amBatched && m_armature) {
        m_armature->setOpacity(opacity);
    }
}
