#pragma once
// Draws the armatures among its children from shared texture atlases: an
// armature added as a child gets this node as its batch node, so its skins
// fill this node's atlases (one per texture, capacity 4, made on demand)
// instead of its own. Armatures go on from the atlas the previous one used,
// so an atlas is drawn only when a skin needs another one, and once at the
// end of the node's draw. Other children are visited as usual.
// Subclasses may change the atlases and the drawing step; addChild and
// removeChild are the ones every add and remove form ends in.

#include "engine/2d/Node.h"
#include "engine/renderer/ShaderHolder.h"
#include "engine/renderer/TextureAtlas.h"

#include <map>

namespace engine {

class Armature;

class ArmatureBatchNode : public Node, public ShaderHolder {
public:
    static ArmatureBatchNode* create();
    ArmatureBatchNode() = default;
    ~ArmatureBatchNode() override;
    bool init() override;

    virtual TextureAtlas* getTexureAtlasWithTexture(Texture2D* texture);

    void addChild(Node* child, int localZOrder, intptr_t tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;

    // Pushes the matrix, sorts the children, runs draw, pops the matrix.
    void visit() override;
    void draw() override;

protected:
    // Gives every skin of the armature the atlas of its texture.
    void attachSkins(Armature* armature);

    std::map<Texture2D*, TextureAtlas*> m_atlases; // retained
    TextureAtlas* m_currentAtlas = nullptr;        // during drawing only
};

} // namespace engine
