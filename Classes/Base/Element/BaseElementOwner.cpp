// Owner, owned elements, target, old targets and the look-up by instance name.
#include <algorithm>

#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementWorld.h"

namespace {

// Both strings reach onTargetDeadOrRemoved as the reason; kDeadReason is also the event name under
// which setTarget and dropTarget file the listener.
const char* const kRemovedReason = "removed";
const char* const kDeadReason = "dead";

} // namespace

// Changes only this side of the link: the element is not filed in the owner's list, which is the
// work of addOwnedElement.
void BaseElement::setOwner(BaseElement* owner)
{
    engine::assignRetained(m_owner, owner);
}

BaseElement* BaseElement::getOwner() const
{
    return m_owner;
}

// Takes one reference, given back by OnOwnedElementRemoved or releaseOwnedElements. The index is
// kept in the element itself so that removal needs no search. Duplicates are not checked.
void BaseElement::addOwnedElement(BaseElement* element)
{
    if (!element) return;
    if (!m_ownedElements) m_ownedElements.reset(new std::vector<BaseElement*>());
    element->retain();
    element->m_ownedSlot = m_ownedElements->size();
    m_ownedElements->push_back(element);
}

// Closes the holes that removals leave, keeping the order and renumbering the slots: [A, null, C]
// becomes [A, C] and C's slot goes from 2 to 1.
void BaseElement::compactOwned() const
{
    if (!m_ownedHoles || !m_ownedElements) return;
    std::vector<BaseElement*>& list = *m_ownedElements;
    size_t kept = 0;
    for (BaseElement* e : list) {
        if (!e) continue;
        e->m_ownedSlot = kept;
        // The write index never passes the read position, so no entry is overwritten before it has
        // been read.
        list[kept++] = e;
    }
    list.resize(kept);
    m_ownedHoles = 0;
}

void BaseElement::OnOwnedElementRemoved(BaseElement* element)
{
    if (!m_ownedElements || !element) return;
    size_t slot = element->m_ownedSlot;
    if (slot == kNotFiled) return; // in no list (an heir's element is not filed with it)
    std::vector<BaseElement*>& list = *m_ownedElements;
    if (slot >= list.size() || list[slot] != element) {
        // Not where it was filed (it is in another element's list, or was
        // never filed): looked for, as before slots.
        compactOwned();
        auto it = std::find(list.begin(), list.end(), element);
        if (it == list.end()) return;
        slot = static_cast<size_t>(it - list.begin());
    }
    // The entry is emptied, not erased, because erasing would shift the later elements away from
    // their stored slots.
    list[slot] = nullptr;
    // Compacts once more than half the entries are holes, which spreads the cost over many
    // removals. In a list of 4, the second removal gives 4 > 4 and waits; the third gives 6 > 4
    // and compacts.
    if (2 * ++m_ownedHoles > list.size()) compactOwned();
    // Comes last, since this may be the final reference and the element must not be touched
    // afterwards.
    element->release();
}

void BaseElement::releaseOwnedElements()
{
    if (!m_ownedElements) return;
    std::vector<BaseElement*> owned;
    // The list is detached before anything is released, so a release that leads back into this
    // element finds no list to change.
    owned.swap(*m_ownedElements);
    m_ownedElements.reset();
    m_ownedHoles = 0;
    for (size_t i = 0; i < owned.size(); ++i) {
        BaseElement* e = owned[i];
        if (!e) continue;
        // A different number means the element has been filed again since, and that newer slot
        // must survive.
        if (e->m_ownedSlot == i) e->m_ownedSlot = kNotFiled;
        e->release();
    }
}

void BaseElement::setTarget(BaseElement* target)
{
    BaseElement* old = m_target;
    // The new target is held before the old one is let go, so setting the
    // target an element already has never frees it on the way.
    if (target) target->retain();
    m_target = target;
    // The listeners go before the reference does. This also runs when the same target is set
    // again; they are then put back below, without a call to onTargetChanged.
    if (old) {
        old->setOnRemoveListener(nullptr, targetKey());
        old->setEventListener(kDeadReason, nullptr, targetKey());
        old->release();
    }
    if (old != target) onTargetChanged();
    // onTargetChanged may have set another target already (and let this one go).
    if (target && m_target == target) {
        // The callbacks hold a bare pointer to this element, so they must be taken off the target,
        // by setTarget or dropTarget, before this element is destroyed.
        target->setOnRemoveListener([this](BaseElement* t) { onTargetDeadOrRemoved(t, kRemovedReason); }, targetKey());
        target->setEventListener(
            kDeadReason, [this](BaseElement* t, const std::string&) { onTargetDeadOrRemoved(t, kDeadReason); },
            targetKey());
    }
}

// Like setTarget(nullptr), but without calling onTargetChanged.
void BaseElement::dropTarget()
{
    BaseElement* old = m_target;
    if (!old) return;
    m_target = nullptr;
    old->setOnRemoveListener(nullptr, targetKey());
    old->setEventListener(kDeadReason, nullptr, targetKey());
    old->release();
}

void BaseElement::onTargetChanged() {}

void BaseElement::onTargetDeadOrRemoved(BaseElement* /*target*/, const std::string& /*reason*/)
{
    setTarget(nullptr);
}

// Walks from this element up its owners and returns the first target still in the world. The first
// element on the way that has none but can make contact ends the walk with a search of its own.
BaseElement* BaseElement::getTargetForUse()
{
    const ElementWorldHooks& hooks = elementWorldHooks();
    for (BaseElement* e = this; e; e = e->getOwner()) {
        if (e->m_target && !e->m_target->isInWorld()) e->setTarget(nullptr);
        if (e->m_target) return e->m_target;
        if (e->m_contactGroup >= 1 && e->m_contactMask != 0) {
            if (e->liveWorld() && hooks.setElementTarget)
                hooks.setElementTarget(e->liveWorld(), e, e->m_targetFindStrategy);
            // Returned even when the search set nothing, so owners further up are then not asked.
            return e->m_target;
        }
    }
    return nullptr;
}

// Lets the present target go first, as getTargetForUse would otherwise return it without
// searching. The search may still pick the same one.
BaseElement* BaseElement::changeTarget()
{
    setTarget(nullptr);
    return getTargetForUse();
}

bool BaseElement::isOldTarget(BaseElement* element) const
{
    if (!element) return false;
    for (const auto& old : m_oldTargets)
        if (old.get() == element) return true;
    return false;
}

void BaseElement::addOldTarget(BaseElement* element)
{
    m_oldTargets.emplace_back(element);
}

void BaseElement::clearOldTarget()
{
    m_oldTargets.clear();
}

// The fixed names are tested first and so hide elements carrying the same instance name. After
// them, owned elements win over children.
BaseElement* BaseElement::findElementByIName(const std::string& name)
{
    const ElementWorldHooks& hooks = elementWorldHooks();
    BaseElement* world = getWorldElement();
    if (name == "world") return world;
    if (name == "stage") return (liveWorld() && hooks.getStage) ? hooks.getStage(liveWorld()) : nullptr;
    if (name == "scene" || name == "ui")
        return (liveWorld() && hooks.getContentElement) ? hooks.getContentElement(liveWorld()) : nullptr;
    if (name == "owner") return getOwner();
    if (name == "target") return getTargetForUse();
    if (name == "parent") return dynamic_cast<BaseElement*>(getParent());
    if (name == "contact") return m_contactTarget.get();

    BaseElement* start = this;
    // A search for "player" runs among the world's elements instead of this one's.
    if (name == "player" && world && world != this) start = world;
    if (name == "self") return start;
    // Holes must be gone here, because the loop below dereferences every entry.
    start->compactOwned();
    if (start->m_ownedElements)
        for (BaseElement* e : *start->m_ownedElements)
            if (e->m_iName == name) return e;
    for (engine::Node* child : start->getChildren()) {
        auto* e = dynamic_cast<BaseElement*>(child);
        // Children owned by the start element were already covered by the owned list.
        if (e && e->getOwner() != start && e->m_iName == name) return e;
    }
    return nullptr;
}
