// Target choice. An element asks for a target when it has none (through the
// element world hooks); the world picks one among the members of the enemy
// plane (2) and player plane (3) records that the element may meet: a record
// of another group whose mask holds the element's group bit, whose group bit
// the element's mask holds. Candidates are live, in the world, not paused and
// not marked "not_a_target"; with "change_target" the element's old targets
// are passed over, with "target_ignore_owner" its owner.
//
// Strategies: 0 nearest, 1 highest maximum HP, 2 nearest among those created
// in a wave, 3 random among those created in a wave (the random seam), 4
// highest defence; any other number chooses nothing. Every improvement sets
// the target at once, so ties keep the candidate met first, and without a
// candidate the target stays as it was.
#include <vector>

#include "Base/App/Random.h"
#include "Base/Data/ElementData.h"
#include "System/Battle/World.h"

namespace {

enum Strategy { NEAREST = 0, STRONGEST = 1, NEAREST_OF_WAVE = 2, RANDOM_OF_WAVE = 3, TOUGHEST = 4 };

bool isSearchedGroup(int group)
{
    return group == 2 || group == 3;
}

} // namespace

void World::setElementTarget(BaseElement* element)
{
    if (!element) return;
    const ElementData* data = element->getData();
    const bool changeTarget = data && data->change_target;
    const bool ignoreOwner = data && data->target_ignore_owner;
    const int strategy = element->getTargetFindStrategy();

    element->retain();
    if (changeTarget) element->setTarget(nullptr);

    const int ownGroup = element->getContactGroup();
    const unsigned int ownBit = ContactPass::groupBit(ownGroup);
    const auto ownMask = static_cast<unsigned int>(element->getContactMask());
    const engine::Vec2 from = element->getPosition();

    bool chosen = false;
    float best = strategy == STRONGEST ? -10.0f : -1.0f; // nearest: the first candidate sets it
    std::vector<BaseElement*> waveCandidates;
    BaseElement* owner = element->getOwner();

    // Read by index: setting a target runs the element's target callback.
    for (size_t r = 0; r < m_contactGroups.records().size(); ++r) {
        const ContactGroupInfo& record = m_contactGroups.records()[r];
        if (record.groupId == ownGroup || !isSearchedGroup(record.groupId)) continue;
        if (!(record.contactMask & ownBit) || !(ownMask & ContactPass::groupBit(record.groupId))) continue;
        std::vector<BaseElement*>* members = record.members;
        for (size_t k = 0; members && k < members->size(); ++k) {
            BaseElement* candidate = (*members)[k];
            if (candidate->isDead() || !candidate->isInWorld() || candidate->isPaused()) continue;
            if (candidate->getData() && candidate->getData()->not_a_target) continue;
            if (changeTarget && element->isOldTarget(candidate)) continue;
            if (ignoreOwner && candidate == owner) continue;

            float score = 0.0f;
            bool better = false;
            switch (strategy) {
            case NEAREST_OF_WAVE:
                if (!isElementCreatedInWave(candidate)) continue;
                [[fallthrough]]; // nearest among them
            case NEAREST:
                score = (candidate->getPosition() - from).lengthSquared();
                better = !chosen || score < best;
                break;
            case STRONGEST:
                score = candidate->getMaxHp();
                better = score > best;
                break;
            case TOUGHEST:
                score = candidate->getDefence();
                better = score > best;
                break;
            case RANDOM_OF_WAVE:
                if (isElementCreatedInWave(candidate)) waveCandidates.push_back(candidate);
                continue;
            default: continue;
            }
            if (!better) continue;
            best = score;
            chosen = true;
            element->setTarget(candidate);
        }
    }
    if (strategy == RANDOM_OF_WAVE && !waveCandidates.empty()) {
        const size_t pick = static_cast<size_t>(Random::next()) % waveCandidates.size();
        element->setTarget(waveCandidates[pick]);
        chosen = true;
    }
    if (changeTarget && chosen && element->getTarget()) element->addOldTarget(element->getTarget());
    element->release();
}
