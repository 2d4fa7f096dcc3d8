// The per-frame update, direction and velocity, the element's time scale,
// pause and resume, positions in the world and the node setters that also
// reach a batched armature.
//
// Movement is per frame, not per measured time: the displacement of one
// frame (speed x direction x element time scale) is worked out whenever one
// of them changes, and the update adds it.
#include <cmath>

#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/WatcherInterface.h"
#include "engine/2d/MotionStreak.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

const char* const kUpdated = "updated";

// Calls fn for the direct children that are BaseElements and skips other nodes. Deeper levels are
// reached only when fn itself recurses, as the time scale and watch methods below do.
template <typename Fn>
void forEachChildElement(engine::Node* node, Fn fn)
{
    if (node->getChildren().empty()) return;
    std::vector<engine::Node*> children(node->getChildren());
    // The whole copy is retained before the first call, because fn on one child may remove a later
    // one, which must still be valid when its turn comes.
    for (engine::Node* c : children) c->retain();
    for (engine::Node* c : children)
        if (auto* e = dynamic_cast<BaseElement*>(c)) fn(e);
    for (engine::Node* c : children) c->release();
}

} // namespace

// The checks at the top return before m_frames is raised, so dead, first-frame and standby frames
// do not count towards frame watchers.
void BaseElement::update(float /*dt*/)
{
    if (isDead()) return;
    if (m_director && m_director->getTotalFrames() == m_initFrame) return;
    if (isStandby()) {
        --m_standbyFrames;
        return;
    }
    // Listeners and watchers below may remove the element.
    retain();
    // A skeleton's end is polled here, while armatures and UI layouts report theirs through
    // callbacks.
    if (m_skeleton) {
        engine::TrackEntry* current = m_skeleton->getCurrent(0);
        if (current && current->isComplete()) onSpineAmDone();
    }
    if (m_motionStreak) {
        // The streak trails behind the element, opposite to its direction: offset 20 at direction
        // 0 (cos 1, sin 0) puts it 20 points to the left. It uses the position before this frame's
        // move.
        float offset = m_data ? m_data->motion_streak.offset : 0.0f;
        m_motionStreak->setPosition(getPosition() - engine::Vec2(offset * m_dirCos, offset * m_dirSin));
    }
    if (m_firstContactFrame >= 0) updateContactEnd();
    // The flag goes down once no watcher of m_frames ran, which saves the lookup in later frames;
    // addWatchByName and startWatch raise it again.
    if (m_framesWatched) m_framesWatched = updateWatcherOfVal(&m_frames);
    if (m_velocity != 0.0f) setPosition(getPosition() + engine::Vec2(m_velocityX, m_velocityY));
    // Has to follow the move above, since it derives left or right from the change in position
    // since its last call.
    if (m_hasMoveAm && m_enableMoveAm) updateMoveAnimation();
    if (m_shadowEnable) updateShadow();
    if (m_updatedListened) sendEvent(kUpdated);
    // At most one queued event goes out per frame. It is copied and popped before sending, so a
    // listener may change the queue.
    if (m_eventQueue && !m_eventQueue->empty()) {
        std::string event = m_eventQueue->front();
        m_eventQueue->pop_front();
        sendEvent(event);
    }
    ++m_frames;
    // May drop the last reference, so no member may be touched after it.
    release();
}

void BaseElement::setVelocity(float speed)
{
    m_velocity = speed;
    updateVelocityXY();
}

// Keeps the direction in [0, 360) and refreshes all that depends on it: radians, cosine, sine, the
// displacement and, with am_rotate, the rotation.
void BaseElement::setDirection(float degrees)
{
    // NaN or infinity leaves the old direction in place; either would otherwise spread into the
    // position.
    if (!std::isfinite(degrees)) return;
    // Adding 360 until the angle is not below 0 lands where the remainder does
    // (every step is exact in double precision); the remainder needs no loop.
    if (degrees >= 0.0f && degrees < 360.0f) {
        m_direction = degrees; // already in range: what the reduction below gives
    } else {
        double angle = degrees;
        if (angle < 0.0) {
            // fmod keeps the sign of its first argument: -450 gives -90, which the next line turns
            // into 270, while -720 gives zero and stays there.
            angle = std::fmod(angle, 360.0);
            if (angle < 0.0) angle += 360.0;
        }
        double whole = 0.0;
        double fraction = std::modf(angle, &whole);
        // For 450.5 the whole part 450 reduces to 90 and the fraction is added back, giving 90.5.
        m_direction = static_cast<float>(std::fmod(whole, 360.0) + fraction);
        // Rounding to single precision can reach 360 itself (359.99999994...).
        if (m_direction >= 360.0f) m_direction -= 360.0f;
    }
    m_directionRad = m_direction * 0.017453292f;
    m_dirCos = cosf(m_directionRad);
    m_dirSin = sinf(m_directionRad);
    updateVelocityXY();
    // am_direction is the direction at which the visual needs no turn: with am_direction 90 and
    // direction 120 the rotation is -30.
    if (m_data && m_data->am_rotate) setRotation(-(m_direction - static_cast<float>(m_data->am_direction)));
}

// Must run after a change of speed, direction or time scale, as update adds the stored result
// unchecked. Speed 4 at direction 0 and scale 0.5 gives (2, 0).
void BaseElement::updateVelocityXY()
{
    float s = getElementTimeScale();
    m_velocityX = m_velocity * m_dirCos * s;
    m_velocityY = m_velocity * m_dirSin * s;
}

// Child elements take over the same value, replacing their own. An unchanged scale returns early
// and does not reach them.
void BaseElement::setTimeScale(float scale)
{
    if (scale == m_timeScale) return;
    m_timeScale = scale;
    // The private scheduler gets m_timeScale alone, whereas updateTimeScale hands out
    // getElementTimeScale().
    if (m_privateScheduler) m_privateScheduler->setTimeScale(m_timeScale);
    updateTimeScale();
    float own = m_timeScale;
    forEachChildElement(this, [own](BaseElement* e) { e->setTimeScale(own); });
}

void BaseElement::setWorldTimeScale(float scale)
{
    if (scale == m_worldTimeScale) return;
    m_worldTimeScale = scale;
    updateTimeScale();
    forEachChildElement(this, [scale](BaseElement* e) { e->setWorldTimeScale(scale); });
}

// Passes the element's scale on to the displacement, the armature or else the skeleton, and the
// watchers.
void BaseElement::updateTimeScale()
{
    updateVelocityXY();
    float s = getElementTimeScale();
    if (m_armature) {
        if (m_armature->getAnimation()) m_armature->getAnimation()->setSpeedScale(s);
    } else if (m_skeleton) {
        m_skeleton->setTimeScale(s);
    }
    if (m_watchers)
        for (WatcherInterface* w : std::vector<WatcherInterface*>(*m_watchers)) w->setTimeScale(s);
}

void BaseElement::pause()
{
    m_paused = true;
    pauseAllWatch(true);
    Util::pauseElement(this);
}

// Undoes pause in reverse order: the element first, then the watchers of the whole subtree.
void BaseElement::resume()
{
    m_paused = false;
    Util::resumeElement(this);
    resumeAllWatch(true);
}

void BaseElement::pauseAllWatch(bool recursive)
{
    if (m_watchers)
        for (WatcherInterface* w : std::vector<WatcherInterface*>(*m_watchers)) w->pause();
    if (recursive) forEachChildElement(this, [](BaseElement* e) { e->pauseAllWatch(true); });
}

void BaseElement::resumeAllWatch(bool recursive)
{
    if (m_watchers)
        for (WatcherInterface* w : std::vector<WatcherInterface*>(*m_watchers)) w->resume();
    if (recursive) forEachChildElement(this, [](BaseElement* e) { e->resumeAllWatch(true); });
}

// Adds up offsets only; scale and rotation of the ancestors are not applied. An element at (10, 5)
// in a parent at (100, 50) with anchor offset (20, 20) gives (90, 35).
engine::Vec2 BaseElement::getPositionInWorld() const
{
    engine::Vec2 p = getPosition();
    const engine::Node* world = getWorldElement();
    // Stops below the world element, whose own position is left out. If the world is null or no
    // ancestor, the sum runs up to the root.
    for (const engine::Node* n = getParent(); n && n != world; n = n->getParent()) {
        p = p + n->getPosition();
        if (!n->isIgnoreAnchorPointForPosition()) p = p - n->getAnchorPointInPoints();
    }
    return p;
}

// The search starts at the parent, so the world element itself is not in the world, though
// isVisibleInWorld accepts it.
bool BaseElement::isInWorld() const
{
    const engine::Node* world = getWorldElement();
    if (!world) return false;
    for (const engine::Node* n = getParent(); n; n = n->getParent())
        if (n == world) return true;
    return false;
}

bool BaseElement::isVisibleInWorld() const
{
    if (!isVisible()) return false;
    const engine::Node* world = getWorldElement();
    if (!world) return false;
    if (world == this) return true;
    for (const engine::Node* n = getParent(); n; n = n->getParent()) {
        // Tested before the comparison with the world, so a hidden world hides everything in it.
        if (!n->isVisible()) return false;
        if (n == world) return true;
    }
    return false;
}

// ---- node setters: a batched armature follows the element -----------------

namespace {

// Applies the setter to a batched armature (which lives in a batch node, not
// under the element).
template <typename T>
void toBatched(bool batched, engine::Armature* armature, void (engine::Node::*set)(T), T value)
{
    if (batched && armature) (armature->*set)(value);
}

} // namespace

void BaseElement::setLocalZOrder(int z)
{
    NodeRGBA::setLocalZOrder(z);
    toBatched(m_amBatched, m_armature, &engine::Node::setLocalZOrder, z);
}

void BaseElement::setScaleX(float sx)
{
    NodeRGBA::setScaleX(sx);
    toBatched(m_amBatched, m_armature, &engine::Node::setScaleX, sx);
}

void BaseElement::setScaleY(float sy)
{
    NodeRGBA::setScaleY(sy);
    toBatched(m_amBatched, m_armature, &engine::Node::setScaleY, sy);
}

void BaseElement::setScale(float scale)
{
    NodeRGBA::setScale(scale);
    toBatched<float>(m_amBatched, m_armature, &engine::Node::setScale, scale);
}

void BaseElement::setPosition(const engine::Vec2& position)
{
    NodeRGBA::setPosition(position);
    // The template argument is spelled out because deduction would find const Vec2& from the
    // setter but Vec2 from the value, and fail.
    toBatched<const engine::Vec2&>(m_amBatched, m_armature, &engine::Node::setPosition, position);
}

void BaseElement::setSkewX(float degrees)
{
    NodeRGBA::setSkewX(degrees);
    toBatched(m_amBatched, m_armature, &engine::Node::setSkewX, degrees);
}

void BaseElement::setSkewY(float degrees)
{
    NodeRGBA::setSkewY(degrees);
    toBatched(m_amBatched, m_armature, &engine::Node::setSkewY, degrees);
}

void BaseElement::setVisible(bool visible)
{
    NodeRGBA::setVisible(visible);
    // Hiding the element does not hide a batched armature by itself, as that is not its child.
    toBatched(m_amBatched, m_armature, &engine::Node::setVisible, visible);
}

// The rotations add the data's "am_rotation".
void BaseElement::setRotation(float degrees)
{
    NodeRGBA::setRotation(degrees);
    // Only the armature's angle includes amRotation(): with 30 degrees here and 90 from the data,
    // the element is at 30 and the armature at 120.
    toBatched(m_amBatched, m_armature, &engine::Node::setRotation, degrees + amRotation());
}

void BaseElement::setRotationX(float degrees)
{
    NodeRGBA::setRotationX(degrees);
    toBatched(m_amBatched, m_armature, &engine::Node::setRotationX, degrees + amRotation());
}

void BaseElement::setRotationY(float degrees)
{
    NodeRGBA::setRotationY(degrees);
    toBatched(m_amBatched, m_armature, &engine::Node::setRotationY, degrees + amRotation());
}
