#include "engine/2d/Component.h"

namespace engine {

Component* Component::create(const std::string& name)
{
    auto* c = new Component();
    c->m_name = name;
    c->autorelease();
    return c;
}

} // namespace engine
