#pragma once
// Actions that keep an element in step with another: its position glued to
// its owner or its contact partner (CCSyncPosWithOwner,
// CCSyncOffsetPosWithOwner, SyncPosWithContactTarget), its hit points to its
// owner's (CCSyncHpWithOwner), its opacity to its own hit points or to its
// owner's opacity (CCSyncOpacityWithHp, CCSyncOpacityWithOwner).
//
// All are open-ended with a negative duration (OpenEndedAction.h). Each ends
// through its done flag as soon as either element is gone; the followed
// element is held through a weak handle and counts as gone once it has left
// the node tree.

#include "Base/Element/Actions/OpenEndedAction.h"
#include "engine/math/Vec2.h"

// Moves the element, once per update of the followed element (its "updated"
// event), by factor x the gap between where it is and the followed element's
// world position plus the offset taken at start. Factor 1 keeps the offset
// exactly; a smaller factor makes the element trail. The element's own speed
// is set to 0 at start.
class CCSyncPosWithOwner : public OpenEndedAction {
public:
    static CCSyncPosWithOwner* create(float duration, float factor);
    bool init(float duration, float factor);
    ~CCSyncPosWithOwner() override;

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void stop() override;

    // The element to follow: the element's owner.
    virtual BaseElement* getSyncElem(BaseElement* element) const;
    // The "updated" listener on the followed element.
    void onEvent(BaseElement* sender);

    BaseElement* getFollowed() const { return m_followed.get(); }
    const engine::Vec2& getOffset() const { return m_offset; }
    float getFactor() const { return m_factor; }

protected:
    CCSyncPosWithOwner() = default;
    // The followed element, while it is still in the node tree.
    BaseElement* liveFollowed() const;
    // Either partner is gone (the element's remove listener, too): drop both
    // registrations and end.
    void partnerGone();
    void dropRegistrations();

    engine::WeakRef<BaseElement> m_followed;
    engine::Vec2 m_offset;
    float m_factor = 1.0f;
};

// As CCSyncPosWithOwner, with a configured offset in place of the one found
// at start.
class CCSyncOffsetPosWithOwner : public CCSyncPosWithOwner {
public:
    static CCSyncOffsetPosWithOwner* create(float duration, float factor, const engine::Vec2& offset);
    bool init(float duration, float factor, const engine::Vec2& offset);

    void startWithTarget(engine::Node* target) override;

protected:
    CCSyncOffsetPosWithOwner() = default;

private:
    engine::Vec2 m_configuredOffset;
};

// As CCSyncPosWithOwner, following the element's current contact partner.
class SyncPosWithContactTarget : public CCSyncPosWithOwner {
public:
    static SyncPosWithContactTarget* create(float duration, float factor);

    BaseElement* getSyncElem(BaseElement* element) const override;

protected:
    SyncPosWithContactTarget() = default;
};

// The frame of the syncs that copy a stat of the element's owner every step;
// they end as soon as the element has no owner.
class OwnerSyncAction : public OpenEndedAction {
public:
    bool init(float duration) { return initWithDuration(duration); }

protected:
    OwnerSyncAction() = default;
    // Advances elapsed (also when done, so a finite duration still ends); the
    // owner to copy from, or none when there is nothing to do.
    BaseElement* stepOwner(float dt);
};

// Takes the owner's maximum hit points at start (when above 0) and sets the
// owner's hit points on the element every step. Without such an owner it
// does nothing and ends.
class CCSyncHpWithOwner : public OwnerSyncAction {
public:
    static CCSyncHpWithOwner* create(float duration);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;

protected:
    CCSyncHpWithOwner() = default;
};

// Sets the element's opacity every step from its hit points: the opacity at
// 0 hp plus hp / max hp of the way to the opacity at full hp, kept to its low
// 8 bits. A maximum of 0 or less (or a negative result) gives 0.
class CCSyncOpacityWithHp : public OpenEndedAction {
public:
    static CCSyncOpacityWithHp* create(float duration, int opacityAtZero, int opacityAtFull);
    bool init(float duration, int opacityAtZero, int opacityAtFull);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;

    // The opacity for those hit points.
    static uint8_t opacityFor(float hp, float maxHp, int opacityAtZero, int opacityAtFull);

protected:
    CCSyncOpacityWithHp() = default;

private:
    int m_opacityAtZero = 0;
    int m_opacityAtFull = 255;
};

// Sets the owner's opacity on the element every step; ends when there is no
// owner.
class CCSyncOpacityWithOwner : public OwnerSyncAction {
public:
    static CCSyncOpacityWithOwner* create(float duration);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;

protected:
    CCSyncOpacityWithOwner() = default;
};
