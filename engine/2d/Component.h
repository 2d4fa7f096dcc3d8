#pragma once
// A named piece attached to a node (for example the widget layer of a scene
// file). The node retains its components and looks them up by name; a
// component knows its owner while attached.

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Component : public Ref {
public:
    static Component* create(const std::string& name);
    ~Component() override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    Node* getOwner() const { return m_owner; }
    void setOwner(Node* owner) { m_owner = owner; }

protected:
    Component() = default;
    std::string m_name;
    Node* m_owner = nullptr; // not retained: the owner retains the component
};

} // namespace engine
