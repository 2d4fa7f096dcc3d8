#pragma once
// Batch nodes: many armatures drawn from a few shared texture atlases, one
// draw call per atlas and blend mode per frame.
//
// CCBaseElementBatchNode batches elements: each child element's armature
// fills the node's atlases (capacity 64), kept apart by blend: additive
// armatures (blend 1, 1) in their own atlases, drawn after the normal ones.
// Children without an armature are drawn as the loop reaches them, so they
// come before every batched quad of the node. Removing an element also lets
// its world forget it.
//
// CCElementAmBatchNode batches plain armatures of one armature file (atlases
// of capacity 4) and remembers the name of the last armature added, by which
// the world finds it.
//
// The world makes these on demand, one per drawing order. Game thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/armature/ArmatureBatchNode.h"
#include "engine/renderer/BlendFunc.h"

namespace engine {
class Armature;
class Texture2D;
class TextureAtlas;
} // namespace engine

class BaseElement;

class CCBaseElementBatchNode : public engine::ArmatureBatchNode {
public:
    static CCBaseElementBatchNode* create();
    ~CCBaseElementBatchNode() override;
    bool init() override;

    // The atlas of that texture for that blend (additive or normal), made
    // with room for 64 quads when missing.
    engine::TextureAtlas* getTexureAtlasWithTexture(engine::Texture2D* texture, const engine::BlendFunc& blend);
    // The one-argument form is not used by this node.
    engine::TextureAtlas* getTexureAtlasWithTexture(engine::Texture2D* texture) override;
    // The blend of the first bone, in child order, whose display is a sprite;
    // the armature's own blend when none.
    static engine::BlendFunc getAmBlendFunc(engine::Armature* armature);
    // Writes `atlas` at index `count` of the list unless it is null or among
    // the first `count` entries already; `count` then grows by one.
    static void addTextureAltals(engine::TextureAtlas* atlas, int& count, std::vector<engine::TextureAtlas*>& list);

    void addChild(engine::Node* child, int localZOrder, intptr_t tag) override;
    using engine::ArmatureBatchNode::addChild;
    void removeChild(engine::Node* child, bool cleanup = true) override;

    // The traversal is the engine batch node's (matrix, sorted children, draw).
    void draw() override;

    static bool isAdditive(const engine::BlendFunc& blend)
    {
        return blend.src == engine::BlendFunc::ONE && blend.dst == engine::BlendFunc::ONE;
    }

private:
    void drawElement(BaseElement* element, engine::Armature* armature);
    static void flushList(const std::vector<engine::TextureAtlas*>& list, int count, const engine::BlendFunc& blend);

    std::map<engine::Texture2D*, engine::TextureAtlas*> m_normalAtlases;   // retained
    std::map<engine::Texture2D*, engine::TextureAtlas*> m_additiveAtlases; // retained
    std::vector<engine::TextureAtlas*> m_normalDrawList;                   // entries past the frame's count are reused
    std::vector<engine::TextureAtlas*> m_additiveDrawList;
    int m_normalCount = 0; // entries of the lists in use this frame
    int m_additiveCount = 0;
};

class CCElementAmBatchNode : public engine::ArmatureBatchNode {
public:
    static CCElementAmBatchNode* create();
    bool init() override;

    void addChild(engine::Node* child, int localZOrder, intptr_t tag) override;
    using engine::ArmatureBatchNode::addChild;
    void removeChild(engine::Node* child, bool cleanup = true) override;

    void draw() override;

    const std::string& getArmatureName() const { return m_armatureName; }

private:
    std::string m_armatureName;
};
