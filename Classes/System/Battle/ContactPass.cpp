/*
 * Sorts elements into lists by contact group and mask, then finds the pairs that touch and lets
 * both sides react. For each pair of records that may meet, runRecordPair files the second list in
 * the grid, walks the first, and passes each candidate to tryPair, which filters, tests the shapes
 * and calls the reactions. The grid and the candidate list serve one record pair at a time, so a
 * reaction or hook must not start another run on the same pass. Without a configured arena the
 * same walk tries every member.
 */
#include "System/Battle/ContactPass.h"

#include <algorithm>
#include <cmath>

#include "Base/Element/BaseElement.h"
#include "Base/Element/CollisionShape.h"
#include "System/Battle/CollisionGeometry.h"

namespace {
// How many members ahead a walk over a record's list asks for what it reads.
constexpr size_t kWalkAhead = 3;
} // namespace

// Makes no check for duplicates: an element joined twice is listed and retained twice.
bool ContactGroups::join(BaseElement* element)
{
    if (!element || element->getContactGroup() < 1) return false;
    int group = element->getContactGroup();
    auto mask = static_cast<unsigned int>(element->getContactMask());
    ContactGroupInfo* record = nullptr;
    for (ContactGroupInfo& r : m_records) {
        if (r.groupId == group && r.contactMask == mask) {
            record = &r;
            break;
        }
    }
    if (!record) {
        // Each list is allocated on its own, so the pointer stored in the record stays good when
        // either vector grows.
        m_lists.push_back(std::make_unique<std::vector<BaseElement*>>());
        m_records.push_back(ContactGroupInfo{group, mask, m_lists.back().get()});
        record = &m_records.back();
    }
    // Balanced by the release in dropMember or in releaseAll.
    element->retain();
    record->members->push_back(element);
    return true;
}

// Empties the records and lists before releasing anything, so code run by an element's destruction
// finds no half-released list. A second call finds nothing to release.
void ContactGroups::releaseAll()
{
    std::vector<BaseElement*> members;
    for (const auto& list : m_lists) members.insert(members.end(), list->begin(), list->end());
    m_records.clear();
    m_lists.clear();
    for (BaseElement* e : members) e->release();
}

unsigned int ContactPass::groupBit(int groupId)
{
    // Group 1 maps to bit 0 and group 32 to bit 31; a shift outside that range would be undefined
    // for a 32-bit value.
    if (groupId < 1 || groupId > 32) return 0u;
    return 1u << (groupId - 1);
}

bool ContactPass::recordsMeet(const ContactGroupInfo& a, const ContactGroupInfo& b)
{
    if (a.groupId == b.groupId) return false;
    // Consent must be mutual: group 1 with mask 2 meets group 2 with mask 1, but not group 2 with
    // mask 0.
    return (a.contactMask & groupBit(b.groupId)) != 0u && (b.contactMask & groupBit(a.groupId)) != 0u;
}

void ContactPass::configureArena(const engine::Rect& arena, float cellSize)
{
    m_grid.configure(arena, cellSize);
}

void ContactPass::run(std::vector<ContactGroupInfo>& groups)
{
    runPairs(groups, m_grid.isConfigured());
}

void ContactPass::runAllPairs(std::vector<ContactGroupInfo>& groups)
{
    runPairs(groups, false);
}

void ContactPass::runPairs(std::vector<ContactGroupInfo>& groups, bool useGrid)
{
    // Counts are read live: a reaction may add a record (a new group/mask
    // pair) or members, and the vector of records may move when it grows.
    for (size_t i = 0; i < groups.size(); ++i) {
        // Starting after i visits each pair of records once, and the member that reacts first
        // comes from the earlier record.
        for (size_t j = i + 1; j < groups.size(); ++j) {
            if (!groups[i].members || !groups[j].members) continue;
            if (!recordsMeet(groups[i], groups[j])) continue;
            runRecordPair(groups, i, j, useGrid);
        }
    }
}

// Leaves the parent out on purpose of the walk: a member failing this test is skipped but stays
// listed, while a live one without a parent is dropped.
bool ContactPass::isLive(BaseElement* e) const
{
    return !e->isDead() && e->isContactEnable() && !e->isPaused();
}

void ContactPass::dropMember(std::vector<BaseElement*>& members, size_t index)
{
    if (index >= members.size()) return;
    BaseElement* e = members[index];
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(index));
    // The list's reference is still held here, so the hook receives a valid element; the release
    // comes last because it may destroy it.
    if (m_hooks.memberDropped) m_hooks.memberDropped(e);
    e->release();
}

size_t ContactPass::fillGrid(const std::vector<BaseElement*>& members)
{
    size_t count = members.size();
    m_grid.reset(static_cast<int>(count));
    // A query answers each member at most once, so this capacity keeps the candidate list from
    // growing during the walk.
    if (m_candidates.capacity() < count) m_candidates.reserve(count + count / 2 + 16);
    for (size_t k = 0; k < count; ++k) {
        if (k + kWalkAhead < count) members[k + kWalkAhead]->prefetchForWalk();
        BaseElement* p = members[k];
        // The grid index is the list position, which is how runRecordPair turns an answer back
        // into an element. It holds only while no member ahead of it is erased.
        m_grid.insert(static_cast<int>(k), p->getPosition(), p->getMinCollisionDist(), p->getCollisionRect());
    }
    return count;
}

void ContactPass::runRecordPair(std::vector<ContactGroupInfo>& groups, size_t i, size_t j, bool useGrid)
{
    // The lists are owned by the world through pointers, so they stay put
    // when the vector of records grows.
    std::vector<BaseElement*>& outer = *groups[i].members;
    std::vector<BaseElement*>& inner = *groups[j].members;

    size_t filed = useGrid ? fillGrid(inner) : 0;

    // Members appended to the outer list by a reaction wait for a later record pair or pass.
    size_t count = outer.size(); // taken once, lowered when a member is dropped
    for (size_t k = 0; k < count && k < outer.size();) {
        if (k + kWalkAhead < outer.size()) outer[k + kWalkAhead]->prefetchForWalk();
        BaseElement* s = outer[k];
        if (!isLive(s)) {
            ++k;
            continue;
        }
        if (!s->getParent()) {
            dropMember(outer, k);
            // The next member has slid into place k, so k stays. With 5 members and a drop at 2,
            // the old member 3 is now at 2 and the count is 4, which still leaves out members
            // appended meanwhile.
            --count;
            continue;
        }
        ++k;

        bool sDead = false;
        // A query returns false when a position or size is not finite; the walk then falls back to
        // trying every member, as it does without the grid.
        if (useGrid && m_grid.query(s->getPosition(), s->getMinCollisionDist(), s->getCollisionRect(), m_candidates)) {
            for (int index : m_candidates) {
                if (static_cast<size_t>(index) >= inner.size()) break;
                // The assignment is intended: it records the death of s, which ends this loop and
                // also keeps the loop over late joiners from starting.
                if ((sDead = tryPair(s, inner[static_cast<size_t>(index)]))) break;
            }
            // Members that joined record j during this pair, after the grid was filled.
            for (size_t m = filed; !sDead && m < inner.size(); ++m) sDead = tryPair(s, inner[m]);
        } else {
            for (size_t m = 0; !sDead && m < inner.size(); ++m) sDead = tryPair(s, inner[m]);
        }
    }
}

// Checks only p for life and parent, because the caller has already tested s and stops once s is
// dead. The contact and type rules are asked in both directions, so either side can refuse.
bool ContactPass::mayMeet(BaseElement* s, BaseElement* p)
{
    if (p->isDead() || !p->getParent() || !p->isContactEnable() || p->isPaused()) return false;
    if (!s->canContactWith(p) || !p->canContactWith(s)) return false;
    // Collision type 1 meets only its own target; type 2 never its owner.
    auto typeAllows = [](BaseElement* a, BaseElement* b) {
        int type = a->getCollisionType();
        // A type 1 element with no target therefore meets nothing, whereas a type 2 element with
        // no owner is not restricted by this rule.
        if (type == 1 && a->getTarget() != b) return false;
        if (type == 2 && a->getOwner() == b) return false;
        return true;
    };
    return typeAllows(s, p) && typeAllows(p, s);
}

bool ContactPass::withinReach(BaseElement* s, BaseElement* p)
{
    // The larger summed side serves both axes: sizes 20x10 and 30x10 sum to 50x20, so the reach is
    // 50 and a vertical offset of 40 still passes. The exact tests must follow.
    return ContactGrid::withinReach(s->getPosition(), s->getMinCollisionDist(), p->getPosition(),
                                    p->getMinCollisionDist());
}

bool ContactPass::tryPair(BaseElement* s, BaseElement* p)
{
    // Runs the cheap filters before any shape is fetched, and afresh for each pair, since an
    // earlier reaction may have changed p.
    if (!mayMeet(s, p) || !withinReach(s, p)) return false;
    CollisionTestRet hit;
    elementsCollisionTest(s, p, hit);
    if (!hit.first) return false;

    // Both stay alive through the reactions: the world's lists retain them.
    s->onContactWith(p, hit.first, hit.second);
    // Remembered so that the check after p's reaction does not report the same death again.
    bool sReported = s->isDead();
    if (sReported) reportDeath(s);
    // A partner that s's reaction took out of the world does not react.
    if (p->getParent()) {
        // The shapes are swapped so that each element receives its own first. A p already killed
        // by s's reaction but still parented reacts as well, and is reported afterwards.
        p->onContactWith(s, hit.second, hit.first);
        if (p->isDead()) reportDeath(p);
    }
    // p's reaction may kill s too; its death is reported once all the same.
    if (!sReported && s->isDead()) reportDeath(s);
    return s->isDead();
}

void ContactPass::reportDeath(BaseElement* e)
{
    if (m_hooks.memberDied) m_hooks.memberDied(e);
}

void ContactPass::elementsCollisionTest(BaseElement* a, BaseElement* b, CollisionTestRet& result)
{
    // Clears any earlier hit, so each early return below means no contact.
    result = CollisionTestRet();
    if (!a->getCollisionRect().intersectsRect(b->getCollisionRect())) return;
    bool aCircle = a->hasCollisionCircle();
    bool bCircle = b->hasCollisionCircle();
    if (aCircle && bCircle) {
        const CircleT& ca = a->getCollisionCircle();
        const CircleT& cb = b->getCollisionCircle();
        // The result points at the shapes the elements returned, so it is to be used before they
        // change.
        if (circleCollision(ca, cb)) result = CollisionTestRet{&ca, &cb};
        return;
    }
    if (aCircle || bCircle) {
        // The circle against the other's polygons in order; the first hit counts.
        BaseElement* round = aCircle ? a : b;
        BaseElement* angular = aCircle ? b : a;
        const CircleT& circle = round->getCollisionCircle();
        for (const PolygonT* polygon : *angular->getCollisionPolygons()) {
            if (polygonCircleCollision(*polygon, circle)) {
                // Whichever side is the circle, the first shape belongs to a and the second to b;
                // tryPair relies on this order.
                result = aCircle ? CollisionTestRet{&circle, polygon} : CollisionTestRet{polygon, &circle};
                return;
            }
        }
        return;
    }
    const std::vector<PolygonT*>& pb = *b->getCollisionPolygons();
    if (pb.empty()) return;
    // The first hit wins, with a's order ahead of b's: a's polygon 0 against b's polygon 2 is
    // found before a's polygon 1 against b's polygon 0.
    for (const PolygonT* polygonA : *a->getCollisionPolygons()) {
        for (const PolygonT* polygonB : pb) {
            if (polygonCollision(*polygonA, *polygonB)) {
                result = CollisionTestRet{polygonA, polygonB};
                return;
            }
        }
    }
}
