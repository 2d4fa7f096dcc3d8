// Visual hooks of the element's update and life. Base behaviour only so far.
#include "Base/Element/BaseElement.h"

void BaseElement::updateChildPosOffset() {}
void BaseElement::updateMoveAnimation() {}
void BaseElement::updateShadow() {}
void BaseElement::onSpineAmDone() {}
void BaseElement::onAmComplete(const std::string& /*movement*/, bool /*loop*/) {}
