#pragma once
// A named part attached to a node (a scene file's "GUIComponent", for
// example). The node retains its components and finds them by name.

#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Node;

class Component : public Ref {
public:
    static Component* create(const std::string& name);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // The node the component is attached to (none when detached).
    Node* getOwner() const { return m_owner; }
    void setOwner(Node* owner) { m_owner = owner; }

protected:
    Component() = default;
    std::string m_name;
    Node* m_owner = nullptr;
};

} // namespace engine
