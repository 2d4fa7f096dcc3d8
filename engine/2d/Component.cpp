/*
 * Creates named components that are autoreleased, so whoever keeps one must retain it.
 */
#include "engine/2d/Component.h"

#include "engine/base/MakeAutoreleased.h"

namespace engine {

Component* Component::create(const std::string& name)
{
    auto* c = autoreleased(new Component());
    c->m_name = name;
    return c;
}

Component::~Component() = default;

} // namespace engine
