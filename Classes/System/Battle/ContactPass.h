#pragma once
// The world's contact pass: which members of contact groups that may meet
// actually touch, told to both elements through BaseElement::onContactWith.
//
// The world keeps its contact-group records (World::ContactGroupInfo is this
// ContactGroupInfo) and calls run() on odd frames. Pairs of records are
// walked in list order (i before j); a pair qualifies when the groups differ
// and each mask holds the other group's bit. For each member s of record i
// in list order, the members p of record j are tried in list order: filters
// (dead, parentless, contact disabled, paused, canContactWith, collision
// type), the broad test on the summed minimum collision sizes, the
// rectangles, then the shapes. s's reaction runs first, then p's; a member
// dead after its reaction is reported to the world. When s is dead after a
// pair, the rest of record j is not tried against it. Members of record i
// found without a parent are dropped (erased, reported, released).
//
// run() asks a uniform grid over the arena which members of record j can
// pass the broad test and tries only those, in list order: the calls, their
// order and their results are those of runAllPairs(), which tries every
// member and is kept as the reference (tests and the benchmark compare them).
// One difference is possible and accepted: a member of record j moved by a
// reaction during the same pair is found at its old place until the next
// pass, two frames later.
//
// Elements may die, be removed or be added from inside onContactWith: death
// and parent are re-tested for every pair, only record i's list loses members,
// members appended to record j during the pair are tried after the grid's,
// and lists are read by index, never through iterators or references that a
// growth could invalidate. The member lists themselves must outlive the pass
// (the world releases them on its exit transition, never during an update).

#include <functional>
#include <memory>
#include <vector>

#include "System/Battle/ContactGrid.h"
#include "engine/math/Vec2.h"

class BaseElement;
struct shapeT;

struct ContactGroupInfo {
    int groupId = 0;                              // 1 or more
    unsigned int contactMask = 0;                 // bit id-1 for each group the members may touch
    std::vector<BaseElement*>* members = nullptr; // retained by the world, which owns the list
};

// The shapes that touched, both null when the elements do not touch.
struct CollisionTestRet {
    const shapeT* first = nullptr;
    const shapeT* second = nullptr;
};

// The world's list of contact-group records and the member lists it owns.
// Records come in order of first appearance and are never removed while the
// world runs; two records may share a group id when their masks differ.
class ContactGroups {
public:
    ContactGroups() { m_records.reserve(32); }
    ~ContactGroups() { releaseAll(); }
    ContactGroups(const ContactGroups&) = delete;
    ContactGroups& operator=(const ContactGroups&) = delete;

    // Appends the element (retained) to the record of its group and mask,
    // making the record when there is none. Elements of group 0 or below
    // are not taken; returns whether it was.
    bool join(BaseElement* element);
    // Releases every member and forgets every record (the world's exit).
    void releaseAll();

    std::vector<ContactGroupInfo>& records() { return m_records; }
    const std::vector<ContactGroupInfo>& records() const { return m_records; }

private:
    std::vector<ContactGroupInfo> m_records;
    std::vector<std::unique_ptr<std::vector<BaseElement*>>> m_lists;
};

class ContactPass {
public:
    struct Hooks {
        // A member found without a parent leaves its list: called after the
        // erase and before the world's release (World::onElementRemoved).
        std::function<void(BaseElement*)> memberDropped;
        // A member is dead after its reaction (the world's child-died
        // listeners and its score).
        std::function<void(BaseElement*)> memberDied;
    };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Lays the broad-phase grid over the arena; once per stage. Until then
    // run() tries every pair.
    void configureArena(const engine::Rect& arena, float cellSize = 64.0f);

    void run(std::vector<ContactGroupInfo>& groups);
    void runAllPairs(std::vector<ContactGroupInfo>& groups);

    // Both masks accept the other group; records of one group never meet,
    // and a group id outside 1 to 32 gives no bit.
    static bool recordsMeet(const ContactGroupInfo& a, const ContactGroupInfo& b);
    static unsigned int groupBit(int groupId);
    // Rectangles, then circle/polygon shapes, in the element's order.
    static void elementsCollisionTest(BaseElement* a, BaseElement* b, CollisionTestRet& result);
    // The filters of one pair, before any geometry.
    static bool mayMeet(BaseElement* s, BaseElement* p);
    // The broad test: both offsets within the larger of the summed minimum
    // collision sizes.
    static bool withinReach(BaseElement* s, BaseElement* p);

    // Drops member `index` of a record's list: erased, reported through
    // memberDropped, released (also the out-of-world removal's last step).
    void dropMember(std::vector<BaseElement*>& members, size_t index);

    // The grid's growth count (tests: steady frames must not grow it).
    int storageGrowths() const { return m_grid.growthCount(); }

private:
    void runPairs(std::vector<ContactGroupInfo>& groups, bool useGrid);
    void runRecordPair(std::vector<ContactGroupInfo>& groups, size_t i, size_t j, bool useGrid);
    // Files record j's members in the grid; returns the count filed.
    size_t fillGrid(const std::vector<BaseElement*>& members);
    // Tries p against s; true when s is dead afterwards.
    bool tryPair(BaseElement* s, BaseElement* p);
    bool isLive(BaseElement* e) const;
    void reportDeath(BaseElement* e);

    Hooks m_hooks;
    ContactGrid m_grid;
    std::vector<int> m_candidates;
};
