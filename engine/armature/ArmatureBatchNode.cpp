/*
 * Collects the quads of several armatures in shared atlases, so neighbours with the same texture
 * can go out in one draw call. Adding or removing an armature switches its skins between this
 * node's atlases and its own. While drawing, the current atlas is handed from one armature to the
 * next, and what is left in it is drawn at the end.
 */
#include "engine/armature/ArmatureBatchNode.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Skin.h"
#include "engine/renderer/RenderRecord.h"
#include "engine/renderer/ShaderCache.h"

namespace engine {

ArmatureBatchNode* ArmatureBatchNode::create()
{
    return autoreleasedIf(new ArmatureBatchNode(), [](ArmatureBatchNode* b) { return b->init(); });
}

bool ArmatureBatchNode::init()
{
    if (!Node::init()) return false;
    setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    return true;
}

ArmatureBatchNode::~ArmatureBatchNode()
{
    for (auto& kv : m_atlases) kv.second->release();
}

TextureAtlas* ArmatureBatchNode::getTexureAtlasWithTexture(Texture2D* texture)
{
    // The reference writes the new atlas straight into the map; its retain is paired with the
    // release in the destructor.
    TextureAtlas*& slot = m_atlases[texture];
    if (!slot) {
        slot = TextureAtlas::create(texture, 4);
        slot->retain();
    }
    return slot;
}

// Asks the armature rather than this node, so the batch node set on it decides the atlas. Call
// setBatchNode first.
void ArmatureBatchNode::attachSkins(Armature* armature)
{
    for (Skin* skin : armature->getSkins())
        skin->setTextureAtlas(armature->getTexureAtlasWithTexture(skin->getTexture()));
}

void ArmatureBatchNode::addChild(Node* child, int localZOrder, intptr_t tag)
{
    Node::addChild(child, localZOrder, tag);
    if (auto* armature = dynamic_cast<Armature*>(child)) {
        armature->setBatchNode(this);
        attachSkins(armature);
    }
}

// Rebinds the skins before the base call, which may drop the last reference to the armature.
void ArmatureBatchNode::removeChild(Node* child, bool cleanup)
{
    if (auto* armature = dynamic_cast<Armature*>(child)) {
        armature->setBatchNode(nullptr);
        armature->setTextureAtlas(nullptr);
        attachSkins(armature); // back to the armature's own atlases
    }
    Node::removeChild(child, cleanup);
}

void ArmatureBatchNode::visit()
{
    if (!m_visible) return;
    RenderRecord::pushMatrix();
    sortAllChildren();
    draw();
    RenderRecord::popMatrix();
}

// With armatures using textures A, A and B, atlas A is drawn when the first B skin comes, and B
// after the loop.
void ArmatureBatchNode::draw()
{
    m_currentAtlas = nullptr;
    for (Node* child : getChildren()) {
        auto* armature = dynamic_cast<Armature*>(child);
        if (!armature) {
            child->visit();
            continue;
        }
        // The armature goes on from the current atlas: it draws it only when
        // its first skin needs another one.
        armature->setTextureAtlas(m_currentAtlas);
        armature->visit();
        m_currentAtlas = armature->getTextureAtlas();
    }
    if (m_currentAtlas) {
        m_currentAtlas->drawQuads();
        // Emptied after drawing, or the next frame would add to the old quads.
        m_currentAtlas->removeAllQuads();
    }
    m_currentAtlas = nullptr;
}

} // namespace engine
