// The five spawn patterns: how many elements, from which references, and
// where each goes and which way it faces (see SpawnActions.h).
#include <cmath>

#include "Base/Element/Actions/MakeAction.h"
#include "Base/App/Random.h"
#include "Base/Element/Actions/SpawnActions.h"
#include "Base/Element/BaseElement.h"
#include "engine/base/MakeAutoreleased.h"

namespace {

// Turns the degree angles of the parameters and directions into the radians that cosf and sinf
// take.
constexpr float kPi = 3.1415927f;

// Adds to the element's current position, so successive calls add up: the divergent pattern moves
// by the radius first and by the listed offset after that.
void moveBy(BaseElement* element, float dx, float dy)
{
    element->setPosition(element->getPosition() + engine::Vec2(dx, dy));
}

long draw()
{
    return Random::next();
}

} // namespace

// ---- the frames of the patterns ----

void CCPatternCreateIn::onCreateElements(float t)
{
    createUpTo(t);
}

bool CCGroupCreateIn::init(float duration, const std::vector<CName>& refs, const std::vector<Param>& params,
                           const std::vector<InitParam>& initParams, const std::string& where)
{
    // The references are stored before the base init, so they are in place for
    // CCOffsetGroupCreateIn::onParseParams, which takes its total from their number.
    m_refs = refs;
    // The cast selects the init that takes an ElementData pointer. It is null because a group has
    // no single kind: each createAt picks its own reference.
    return CCCreateIn::init(duration, static_cast<ElementData*>(nullptr), params, initParams, where);
}

// ---- "divergent": a fan of directions, on an arc when the radius is set ----

CCDivergentCreateIn* CCDivergentCreateIn::create(float duration, const CName& ref, const std::vector<Param>& params,
                                                 const std::vector<InitParam>& initParams, const std::string& where)
{
    return element_actions::makeInit(new CCDivergentCreateIn(), duration, ref, params, initParams, where);
}

void CCDivergentCreateIn::onParseParams()
{
    m_total = paramInt(0, 0);
    m_fromAngle = paramInt(1, 0);
    m_toAngle = paramInt(2, 0);
    m_radius = paramInt(3, 0);
    m_xOffsets.clear();
    m_yOffsets.clear();
    // From index 4 on the parameters are x, y pairs: 8 parameters give two pairs. Both vectors
    // grow in the same pass and stay equally long, so placeElement need only test m_xOffsets for
    // emptiness.
    for (int k = 4; k < static_cast<int>(m_params.size()); k += 2) {
        m_xOffsets.push_back(paramInt(k, 0));
        m_yOffsets.push_back(paramInt(k + 1, 0));
    }
}

// Moves the element first, by the arc and then by its listed offset, and turns it last. The
// element's own direction is read up front, as the final heading is that direction plus the fan
// angle.
void CCDivergentCreateIn::placeElement(BaseElement* element, int i)
{
    const float creatorDir = creator()->getDirection();
    const float own = element->getDirection();
    const float r = static_cast<float>(m_radius);
    // A single element has no step: the division by m_total - 1 below would divide by zero. It
    // takes the middle of the fan instead.
    if (m_total == 1) {
        if (m_radius != 0) {
            // Dividing by 360 instead of 180 also halves the sum, giving the middle angle plus the
            // creator's direction. With angles 0 and 90 and a creator at 0, a is 45 degrees, and
            // radius 100 moves the element by about (-70.7, -70.7).
            float a = (static_cast<float>(m_fromAngle + m_toAngle) + 2.0f * creatorDir) * kPi / 360.0f;
            moveBy(element, -r * cosf(a), -r * sinf(a));
        }
        if (!m_xOffsets.empty()) moveBy(element, m_xOffsets[0], m_yOffsets[0]);
        // The halving is done in whole degrees: angles 0 and 45 turn the element by 22.
        element->setDirection(own + static_cast<float>((m_fromAngle + m_toAngle) / 2));
        return;
    }
    // A whole number of degrees, rounded toward zero. From 0 to 100 with 4 elements the step is
    // 33, so they turn by 0, 33, 66 and 99.
    const int step = (m_toAngle - m_fromAngle) / (m_total - 1);
    if (m_radius != 0) {
        // On an arc of the radius through the creation point, each facing
        // outward along its own angle.
        const int middle = (m_fromAngle + m_toAngle) / 2;
        // The first half of the move goes back from the creation point to the centre of the arc,
        // the second half out again along the element's own angle. With angles -30 to 30, 3
        // elements, radius 100 and both directions 0, the moves are about (-13.4, -50), (0, 0) and
        // (-13.4, 50).
        float a0 = (static_cast<float>(middle) + creatorDir) * kPi / 180.0f;
        float ai = (static_cast<float>(m_fromAngle) + own + static_cast<float>(step * i)) * kPi / 180.0f;
        moveBy(element, -r * cosf(a0) + r * cosf(ai), -r * sinf(a0) + r * sinf(ai));
    }
    // The offsets repeat when there are fewer pairs than elements: with two pairs, elements 0, 2
    // and 4 take the first and 1 and 3 the second.
    if (!m_xOffsets.empty()) moveBy(element, m_xOffsets[i % m_xOffsets.size()], m_yOffsets[i % m_yOffsets.size()]);
    element->setDirection(own + static_cast<float>(m_fromAngle + step * i));
}

// ---- "multilineV": columns centred on the creation point ----

CCMultilineVerticalCreateIn* CCMultilineVerticalCreateIn::create(float duration, const CName& ref,
                                                                 const std::vector<Param>& params,
                                                                 const std::vector<InitParam>& initParams,
                                                                 const std::string& where)
{
    return element_actions::makeInit(new CCMultilineVerticalCreateIn(), duration, ref, params, initParams, where);
}

void CCMultilineVerticalCreateIn::onParseParams()
{
    m_total = paramInt(0, 0);
    m_spacing = paramInt(1, 0);
}

// Shifts only x, by equal steps around the creation point. A single column stays where it is.
void CCMultilineVerticalCreateIn::placeElement(BaseElement* element, int i)
{
    if (m_total <= 1) return;
    // The leftmost column, half the full width to the left. With 4 columns spaced 20 apart the
    // base is -30 and the shifts are -30, -10, 10 and 30. The halving is whole: 2 columns spaced
    // 15 apart land at -7 and 8.
    const int base = (m_spacing * (1 - m_total)) / 2;
    element->setPositionX(element->getPositionX() + static_cast<float>(base + m_spacing * i));
}

// ---- "grid": a fan of directions ----

CCGridCreateIn* CCGridCreateIn::create(float duration, const CName& ref, const std::vector<Param>& params,
                                       const std::vector<InitParam>& initParams, const std::string& where)
{
    return element_actions::makeInit(new CCGridCreateIn(), duration, ref, params, initParams, where);
}

void CCGridCreateIn::onParseParams()
{
    m_total = paramInt(0, 0);
    m_fromAngle = paramFloat(1, 0.0f);
    m_toAngle = paramFloat(2, 0.0f);
}

// Only turns the element and leaves its position alone. Unlike the divergent fan the step is a
// float, so 0 to 100 with 4 elements gives steps of about 33.33 and the last one reaches 100.
void CCGridCreateIn::placeElement(BaseElement* element, int i)
{
    const float own = element->getDirection();
    // Handled apart because the step divides by m_total - 1.
    if (m_total == 1) {
        element->setDirection(own + (m_fromAngle + m_toAngle) * 0.5f);
        return;
    }
    const float step = (m_toAngle - m_fromAngle) / static_cast<float>(m_total - 1);
    element->setDirection(own + m_fromAngle + step * static_cast<float>(i));
}

// ---- "offsetGroup": one element of each reference, stepped by an offset ----

CCOffsetGroupCreateIn* CCOffsetGroupCreateIn::create(float duration, const std::vector<CName>& refs,
                                                     const std::vector<Param>& params,
                                                     const std::vector<InitParam>& initParams, const std::string& where)
{
    return element_actions::makeInit(new CCOffsetGroupCreateIn(), duration, refs, params, initParams, where);
}

void CCOffsetGroupCreateIn::onParseParams()
{
    m_xStep = paramFloat(0, 0.0f);
    m_yStep = paramFloat(1, 0.0f);
    m_shuffle = paramInt(2, 0) >= 1;
    // One element per reference, so each index below the total is a valid index into m_refs. The
    // shuffle keeps the number of references and with it this rule.
    m_total = static_cast<int>(m_refs.size());
}

void CCOffsetGroupCreateIn::startWithTarget(engine::Node* target)
{
    CCCreateIn::startWithTarget(target);
    // The empty list must leave here: rest.front() below needs at least one entry.
    if (!m_shuffle || m_refs.empty()) return;
    // Each run reorders the order of the previous run.
    std::vector<CName> rest = m_refs;
    std::vector<CName> order;
    order.reserve(rest.size());
    // Draws without putting back, so each entry is used exactly once, repeated names included.
    // With A, B, C and draws 4 and 3: 4 % 3 takes B, leaving A, C; 3 % 2 takes C; A is left for
    // the end.
    while (rest.size() > 1) {
        // The draw is made unsigned before the remainder, so the index cannot be negative.
        size_t pick = static_cast<unsigned long>(draw()) % rest.size();
        order.push_back(rest[pick]);
        rest.erase(rest.begin() + static_cast<long>(pick));
    }
    order.push_back(rest.front());
    m_refs.swap(order);
}

// Follows the current order of m_refs, so after a shuffle element i is the i-th name of the new
// order.
BaseElement* CCOffsetGroupCreateIn::createAt(int i)
{
    return createElement(m_refs[static_cast<size_t>(i)]);
}

// The shift grows with the index: element 0 stays, and with a step of (10, -5) element 3 moves by
// (30, -15).
void CCOffsetGroupCreateIn::placeElement(BaseElement* element, int i)
{
    const float k = static_cast<float>(i);
    moveBy(element, k * m_xStep, k * m_yStep);
}

// ---- "ratioGroup": references picked by percentages, optionally scattered ----

CCRatioGroupCreateIn* CCRatioGroupCreateIn::create(float duration, const std::vector<CName>& refs,
                                                   const std::vector<Param>& params,
                                                   const std::vector<InitParam>& initParams, const std::string& where)
{
    return element_actions::makeInit(new CCRatioGroupCreateIn(), duration, refs, params, initParams, where);
}

void CCRatioGroupCreateIn::onParseParams()
{
    m_ratios = BaseElement::parseParamArray(m_params, 0, std::vector<int>{0});
    m_counts = BaseElement::parseParamArray(m_params, 1, std::vector<int>{1});
    m_explodeStyle = m_params.size() >= 3 ? BaseElement::parseParam(m_params, 2, std::string()) : std::string();
}

// Decides once per run what is created: one drawn reference, all of them, or none. createAt relies
// on m_chosen, m_allReferences and m_total being set together here.
void CCRatioGroupCreateIn::startWithTarget(engine::Node* target)
{
    CCCreateIn::startWithTarget(target);
    const long c = draw() % 100;
    m_chosen = -1;
    m_allReferences = false;
    long sum = 0;
    // The ratios lie end to end as ranges. With 30 and 50, a c of 0 to 29 chooses reference 0, 30
    // to 79 chooses 1, and 80 to 99 chooses none. A range without a matching reference chooses
    // none either.
    for (size_t j = 0; j < m_ratios.size(); ++j) {
        const long next = sum + m_ratios[j];
        if (c >= sum && c < next && j < m_refs.size()) {
            m_chosen = static_cast<int>(j);
            break;
        }
        sum = next;
    }
    if (m_chosen >= 0) {
        const size_t chosen = static_cast<size_t>(m_chosen);
        // A chosen reference without a count of its own is created once.
        m_total = chosen < m_counts.size() ? m_counts[chosen] : 1;
    } else if (m_ratios.empty()) {
        m_allReferences = true;
        m_total = 0;
        // Stops at the shorter list, so counts without a reference add nothing to the total.
        for (size_t k = 0; k < m_refs.size() && k < m_counts.size(); ++k) m_total += m_counts[k];
    } else {
        m_total = 0; // the ratios hit no reference: this run creates nothing
    }
}

// With all references in play, n is matched against the running sum of the counts: counts 2 and 3
// give the first reference for n 0 and 1 and the second for 2 to 4. Otherwise every n yields the
// chosen reference.
BaseElement* CCRatioGroupCreateIn::createAt(int n)
{
    if (!m_allReferences) return createElement(m_refs[static_cast<size_t>(m_chosen)]);
    long sum = 0;
    for (size_t k = 0; k < m_counts.size(); ++k) {
        const long next = sum + m_counts[k];
        if (n >= sum && n < next) return k < m_refs.size() ? createElement(m_refs[k]) : nullptr;
        sum = next;
    }
    return nullptr;
}

void CCRatioGroupCreateIn::placeElement(BaseElement* element, int /*n*/)
{
    const std::string& style = m_explodeStyle;
    long speed = 0, direction = 0;
    if (style == "explodeA" || style == "explodeB" || style == "explodeC") {
        // Separate declarations fix the order of the two draws; as arguments of one call their
        // order would be unspecified. Non-negative draws give shifts of -50 to 49 on each axis.
        long r1 = draw(), r2 = draw();
        moveBy(element, static_cast<float>(r1 % 100 - 50), static_cast<float>(r2 % 100 - 50));
        speed = style == "explodeA" ? draw() % 6 + 5 : (style == "explodeB" ? draw() % 5 + 2 : draw() % 3 + 2);
        // For explodeC one of 14 directions, 25 to 350 in steps of 25; the other two styles take
        // any whole degree.
        direction = style == "explodeC" ? (draw() % 14 + 1) * 25 : draw() % 360;
    } else if (style == "explodeD") {
        long r1 = draw(), r2 = draw();
        moveBy(element, static_cast<float>(r1 % 200 - 100), static_cast<float>(r2 % 150 - 75));
        speed = draw() % 5 + 2;
        direction = 90;
    } else if (style == "explodeE") {
        speed = draw() % 5 + 2;
        // Whole degrees from 225 to 314, without a shift in position.
        direction = draw() % 90 + 225;
    } else {
        // Any other style leaves the element's speed, direction and position as they were created.
        return;
    }
    element->setVelocity(static_cast<float>(speed));
    // Replaces the element's direction, where the divergent and grid patterns add to it.
    element->setDirection(static_cast<float>(direction));
}
