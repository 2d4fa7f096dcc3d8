// The visual steps of initialisation: the data's normal animation and the
// move animations, on the visual just built (the queue and the move
// animations themselves are in BaseElementVisuals.cpp).
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementData.h"

#include <utility>

void BaseElement::playNormalAnimation()
{
    if (!m_data) return;
    const ElementData::AmSlot& normal = m_data->am_actions.normal;
    playAm(std::make_pair(normal.name, normal.idx));
}

void BaseElement::initMoveAnimations() { initMoveAms(); }
