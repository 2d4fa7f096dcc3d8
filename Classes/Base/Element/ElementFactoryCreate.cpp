// The factory's element creation: class chosen by "class_type", world
// attached, initialised from the data.
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "engine/platform/Log.h"

// Both entry points end in the same path: a look-up by name only finds the record and hands it on.
// The caller gets an autoreleased element, which it must retain to keep, or null for missing data
// or a failed init. A class without a constructor becomes a plain BaseElement.
BaseElement* ElementFactory::create(const ElementData* data, World* world)
{
    if (!data) return nullptr;
    Constructor ctor = constructorFor(data->class_type);
    BaseElement* element = ctor ? ctor() : new BaseElement();
    element->setWorld(world);
    if (!element->init(data)) {
        engine::logError("ElementFactory: element %s (%s) failed to initialise", data->c_name.c_str(),
                         data->class_type.c_str());
        // Autorelease has not run on this path, so the creation reference is dropped by hand.
        element->release();
        return nullptr;
    }
    element->autorelease();
    return element;
}

BaseElement* ElementFactory::createByCName(const std::string& cname, World* world)
{
    const ElementData* data = getElementDataByCName(cname);
    if (!data) {
        engine::logError("ElementFactory: no element data named \"%s\"", cname.c_str());
        return nullptr;
    }
    return create(data, world);
}
