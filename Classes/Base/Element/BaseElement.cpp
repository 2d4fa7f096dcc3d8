#include "BaseElement.h"

BaseElement* BaseElement::create()
{
    BaseElement* element = new BaseElement();
    element->autorelease();
    return element;
}
