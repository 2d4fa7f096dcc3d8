// The element's side of the contact pass: per-pass contacts, contact runs
// and partners, contact events, the damage rule and the restrain table.
//
// A run of contacts is clocked by the world's frame count: the pass (odd
// world frames) calls onContactWith; the element's update, which runs after
// the world's in the same frame, ends partners that were not seen in the
// latest pass, and ends the run once two world frames pass without one.
//
// With contact tracking on, each partner of the current pass is held (one
// reference) in m_contacts, and the previous pass's set moves, references and
// all, into m_lastContacts. Partners in contact carry an on-remove listener
// under this element's contact key; it holds this element weakly, so a
// listener left behind never reaches a destroyed element. Partners are ended
// in creation order (the engine's object id), not in hash order, so runs are
// repeatable.
#include "Base/Element/BaseElement.h"

#include <algorithm>

#include "Base/App/Random.h"
#include "Base/Data/ElementData.h"

BaseElement::PropMaskRateMap BaseElement::s_prop_mask_attack_rate_map;

namespace {

const char* const kContactWith = "contact_with_";
const char* const kContactBeginWith = "contact_begin_with_";
const char* const kContactEndWith = "contact_end_with_";
const char* const kContactEnd = "contact_end";
const char* const kRemoved = "removed";

constexpr float kRateEpsilon = 1.1920929e-7f;

using ContactSet = std::unordered_map<BaseElement*, bool>;

bool flagged(const ContactSet& set, BaseElement* e)
{
    auto it = set.find(e);
    return it != set.end() && it->second;
}

// The flagged members in creation order.
std::vector<BaseElement*> flaggedMembers(const ContactSet& set)
{
    std::vector<BaseElement*> out;
    out.reserve(set.size());
    for (const auto& entry : set) {
        if (entry.second) out.push_back(entry.first);
    }
    std::sort(out.begin(), out.end(), [](BaseElement* a, BaseElement* b) { return a->getId() < b->getId(); });
    return out;
}

// Empties the set, then drops the references it held: a release may run
// destructors that reach back into this element.
void releaseAll(ContactSet& set)
{
    std::vector<BaseElement*> held = flaggedMembers(set);
    set.clear();
    for (BaseElement* e : held) e->release();
}

} // namespace

int BaseElement::contactNow() const
{
    BaseElement* world = getWorldElement();
    return world ? world->getFrames() : 0;
}

bool BaseElement::isInContacts(BaseElement* other) const
{
    return flagged(m_contacts, other);
}

bool BaseElement::isInLastContacts(BaseElement* other) const
{
    return flagged(m_lastContacts, other);
}

void BaseElement::listenContactRemoval(BaseElement* other)
{
    engine::WeakRef<BaseElement> self(this);
    other->setOnRemoveListener(
        [self](BaseElement* removed) {
            if (BaseElement* element = self.get()) element->onContactDeadOrRemoved(removed, kRemoved);
        },
        contactKey());
}

void BaseElement::forgetContactPartner(BaseElement* other)
{
    other->setOnRemoveListener(nullptr, contactKey());
    for (auto it = m_contactList.begin(); it != m_contactList.end(); ++it) {
        if (it->get() == other) {
            m_contactList.erase(it);
            break;
        }
    }
    if (m_contactTarget.get() == other) m_contactTarget.reset();
}

void BaseElement::onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape)
{
    if (!other) return;
    // Listeners of the events below may remove or kill either element.
    retain();
    other->retain();

    int now = contactNow();
    if (m_firstContactFrame < 0) m_firstContactFrame = now;
    if (now != m_lastContactFrame) {
        if (m_contactTracking) {
            // The references of the current pass move with the entries.
            ContactSet previous;
            previous.swap(m_lastContacts);
            m_lastContacts = m_contacts;
            m_contacts.clear();
            releaseAll(previous);
        }
        m_lastContactFrame = now;
    }
    m_contactDuration = static_cast<float>(m_lastContactFrame - m_firstContactFrame) / 30.0f;

    if (m_contactTracking && !flagged(m_contacts, other)) {
        m_contacts[other] = true;
        other->retain();
    }
    m_contactTarget = other;
    if (m_contactTracking && !flagged(m_lastContacts, other)) {
        m_contactList.emplace_back(other);
        listenContactRemoval(other);
        onContactBeginWith(other, ownShape, otherShape);
    }
    sendContactEvents(kContactWith, other);

    if (!m_invincible && !(getMaxHp() < 0.0f)) applyContactDamage(other);

    other->release();
    release();
}

void BaseElement::applyContactDamage(BaseElement* other)
{
    float d = other->m_attack;
    if (d > 0.0f) {
        [&] {
            if (m_dodgePercent > 0 && Random::next() % 100 < m_dodgePercent) {
                d = 0.0f;
                return;
            }
            if (!other->m_ignoreDefence) {
                if (m_defence < 0.0f) {
                    d = 0.0f;
                    return;
                }
                d = d * d / (d + m_defence);
                // Not above 0 only on underflow or an attack too large to
                // square; neither may hurt (a NaN would read as -1 HP).
                if (!(d > 0.0f)) {
                    d = 0.0f;
                    return;
                }
            }
            d = d * m_hurtRate;
            float r = getPropMaskAttackRate(other->m_propMask, m_propMask);
            if (r - 1.0f < -kRateEpsilon)
                m_restrainResult = 2;
            else if (r - 1.0f > kRateEpsilon)
                m_restrainResult = 3;
            else
                m_restrainResult = 1;
            d = d * r;
            if (other->m_criticalPercent > 0 && Random::next() % 100 < other->m_criticalPercent)
                d = d * other->m_criticalAttackRate;
        }();
    }
    // An attack of 0 or less is applied as it stands: a negative one heals,
    // up to the maximum.
    setHp(m_hp - d);
}

void BaseElement::sendContactEvents(const char* prefix, BaseElement* other)
{
    if (!m_data) return;
    std::string base(prefix);
    if (m_data->enable_contact_with_cls_event) sendEvent(base + "cls_" + other->m_classType);
    if (m_data->enable_contact_with_grp_event) sendEvent(base + "grp_" + contactGroupToString(other->m_contactGroup));
    if (m_data->enable_contact_with_tag_event) sendEvent(base + "tag_" + other->getTagString());
}

void BaseElement::onContactBeginWith(BaseElement* other, const shapeT* /*ownShape*/, const shapeT* /*otherShape*/)
{
    sendContactEvents(kContactBeginWith, other);
}

void BaseElement::onContactEndWith(BaseElement* other)
{
    sendContactEvents(kContactEndWith, other);
}

void BaseElement::onContactEnd(float /*seconds*/)
{
    if (!m_data) return;
    if (m_data->enable_contact_with_cls_event || m_data->enable_contact_with_grp_event ||
        m_data->enable_contact_with_tag_event)
        sendEvent(kContactEnd);
}

void BaseElement::onContactDeadOrRemoved(BaseElement* other, const std::string& /*reason*/)
{
    if (other) forgetContactPartner(other);
}

bool BaseElement::canContactWith(BaseElement* /*other*/)
{
    return true;
}

void BaseElement::updateContactEnd()
{
    if (m_firstContactFrame < 0) return;
    retain();
    int now = contactNow();
    if (now - m_lastContactFrame < 2) {
        // The latest pass touched this element: partners of the pass before
        // that it did not touch have left.
        if (m_contactTracking) {
            std::vector<BaseElement*> ended;
            for (BaseElement* e : flaggedMembers(m_lastContacts)) {
                if (!flagged(m_contacts, e)) ended.push_back(e);
            }
            for (BaseElement* e : ended) e->retain();
            for (BaseElement* e : ended) {
                onContactEndWith(e);
                forgetContactPartner(e);
            }
            for (BaseElement* e : ended) e->release();
        }
        releaseAll(m_lastContacts);
    } else {
        std::vector<BaseElement*> partners;
        if (m_contactTracking) {
            releaseAll(m_lastContacts);
            partners = flaggedMembers(m_contacts);
            for (BaseElement* e : partners) e->retain();
            for (BaseElement* e : partners) onContactEndWith(e);
        }
        onContactEnd(static_cast<float>(m_lastContactFrame - m_firstContactFrame) / 30.0f);
        m_firstContactFrame = -1;
        m_contactDuration = 0.0f;
        if (m_contactTracking) {
            for (BaseElement* e : flaggedMembers(m_contacts)) e->setOnRemoveListener(nullptr, contactKey());
            releaseAll(m_contacts);
            for (BaseElement* e : partners) e->release();
        }
        m_contactTarget.reset();
        m_contactList.clear();
    }
    release();
}

void BaseElement::popContactTarget()
{
    m_contactTarget.reset();
    // Partners destroyed meanwhile read as none and are passed over.
    while (!m_contactList.empty()) {
        BaseElement* last = m_contactList.back().get();
        m_contactList.pop_back();
        if (last) {
            m_contactTarget = last;
            return;
        }
    }
}

void BaseElement::setPropMaskAttackRateMap(const PropMaskRateMap& map)
{
    s_prop_mask_attack_rate_map = map;
}

float BaseElement::getPropMaskAttackRate(int attackerMask, int defenderMask)
{
    if (attackerMask == 0 && defenderMask == 0) return 1.0f;
    unsigned key = (static_cast<unsigned>(attackerMask) * 256u + static_cast<unsigned>(defenderMask)) & 0xFFFFu;
    // operator[] adds a missing key with 0.0, as the table has always done.
    return s_prop_mask_attack_rate_map[static_cast<unsigned short>(key)];
}

const std::string& BaseElement::contactGroupToString(int group)
{
    static const std::string kNames[] = {"",     "EnemyBullet",  "EnemyPlane", "PlayerPlane",
                                         "Loot", "PlayerBullet", "Bomb",       "WingMan"};
    static const std::string kNone;
    if (group < 0 || group > 7) return kNone;
    return kNames[group];
}
