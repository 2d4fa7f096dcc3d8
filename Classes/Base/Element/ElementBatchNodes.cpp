/*
 * Draws many armatures in few draw calls by letting them append quads to atlases shared per
 * texture, which are drawn and emptied within the same frame. Adding a child points its skins at
 * the batch's atlases, and removing it hands them back to the armature's own. The element node
 * binds itself to an armature just for the time of its visit and flushes at the end of draw,
 * normal atlases before additive ones. The armature node stays bound from add to remove and
 * flushes whenever the current atlas changes. Atlases must be empty after a flush, or old quads
 * would show again in the next frame.
 */
#include "Base/Element/ElementBatchNodes.h"

#include "Base/Element/BaseElement.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Skin.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/renderer/RenderRecord.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureAtlas.h"

namespace {

// Suits colours already multiplied by alpha: the source is added as it is, and the destination is
// kept by one minus the source alpha.
const engine::BlendFunc kNormalBlend{engine::BlendFunc::ONE, engine::BlendFunc::ONE_MINUS_SRC_ALPHA};
const engine::BlendFunc kAdditiveBlend{engine::BlendFunc::ONE, engine::BlendFunc::ONE};

engine::TextureAtlas* atlasIn(std::map<engine::Texture2D*, engine::TextureAtlas*>& map, engine::Texture2D* texture,
                              int capacity)
{
    // Indexing inserts a null entry for a new texture, and the reference lets the lines below fill
    // it in place. The map holds its own retain, given up in releaseAll. The capacity matters only
    // when the atlas is first made.
    engine::TextureAtlas*& slot = map[texture];
    if (!slot) {
        slot = engine::TextureAtlas::create(texture, capacity);
        slot->retain();
    }
    return slot;
}

void releaseAll(std::map<engine::Texture2D*, engine::TextureAtlas*>& map)
{
    for (auto& kv : map) kv.second->release();
    // Clearing the map keeps a later call from releasing the same atlases twice.
    map.clear();
}

engine::BlendFunc boneBlend(const engine::Skin* skin)
{
    // A skin that hangs on no bone gets the default blend.
    return skin->getBone() ? skin->getBone()->getBlendFunc() : engine::BlendFunc();
}

// Every skin back on the atlas the armature itself uses for its texture.
void giveSkinsOwnAtlases(engine::Armature* armature)
{
    for (engine::Skin* skin : armature->getSkins())
        skin->setTextureAtlas(armature->getTexureAtlasWithTexture(skin->getTexture()));
}

} // namespace

// ---- element batch node ---------------------------------------------------

CCBaseElementBatchNode* CCBaseElementBatchNode::create()
{
    return engine::autoreleasedIf(new CCBaseElementBatchNode(), [](CCBaseElementBatchNode* n) { return n->init(); });
}

CCBaseElementBatchNode::~CCBaseElementBatchNode()
{
    releaseAll(m_normalAtlases);
    releaseAll(m_additiveAtlases);
}

bool CCBaseElementBatchNode::init()
{
    if (!engine::Node::init()) return false;
    setShaderProgram(
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    // A repeated init starts again with empty maps instead of keeping atlases from before.
    releaseAll(m_normalAtlases);
    releaseAll(m_additiveAtlases);
    return true;
}

engine::TextureAtlas* CCBaseElementBatchNode::getTexureAtlasWithTexture(engine::Texture2D* texture,
                                                                        const engine::BlendFunc& blend)
{
    // One texture can own two atlases here, because a draw call has a single blend and the two
    // kinds of quads must not mix.
    return atlasIn(isAdditive(blend) ? m_additiveAtlases : m_normalAtlases, texture, 64);
}

engine::TextureAtlas* CCBaseElementBatchNode::getTexureAtlasWithTexture(engine::Texture2D* /*texture*/)
{
    // Without a blend there is no way to choose between the two maps, so callers must use the
    // two-argument form.
    return nullptr;
}

engine::BlendFunc CCBaseElementBatchNode::getAmBlendFunc(engine::Armature* armature)
{
    for (engine::Node* child : armature->getChildren()) {
        auto* bone = dynamic_cast<engine::Bone*>(child);
        // The cast gives null for a bone without a display as well as for one showing something
        // other than a sprite, so both are passed over.
        if (bone && dynamic_cast<engine::Sprite*>(bone->getDisplayRenderNode())) return bone->getBlendFunc();
    }
    return armature->getBlendFunc();
}

void CCBaseElementBatchNode::addTextureAltals(engine::TextureAtlas* atlas, int& count,
                                              std::vector<engine::TextureAtlas*>& list)
{
    if (!atlas) return;
    // Only the first `count` entries belong to this frame. With the list {A, B, C} and count 1,
    // adding B compares it with A alone, overwrites index 1 and makes count 2; C is a leftover
    // that a later add may replace.
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
        if (list[i] == atlas) return;
    if (count < static_cast<int>(list.size()))
        list[count] = atlas;
    else
        list.push_back(atlas);
    ++count;
}

void CCBaseElementBatchNode::addChild(engine::Node* child, int localZOrder, intptr_t tag)
{
    engine::Node::addChild(child, localZOrder, tag);
    auto* element = dynamic_cast<BaseElement*>(child);
    engine::Armature* armature = element ? element->getArmature() : nullptr;
    if (!armature) return;
    // Skins are assigned one by one by their own bone's blend, so one armature may feed both maps.
    for (engine::Skin* skin : armature->getSkins())
        skin->setTextureAtlas(getTexureAtlasWithTexture(skin->getTexture(), boneBlend(skin)));
}

void CCBaseElementBatchNode::removeChild(engine::Node* child, bool cleanup)
{
    // Held for the call: the world's bookkeeping below still names it.
    if (child) child->retain();
    auto* element = dynamic_cast<BaseElement*>(child);
    if (engine::Armature* armature = element ? element->getArmature() : nullptr) {
        armature->setBatchNode(nullptr);
        // The skins must leave this node's atlases before the element goes, since it may be drawn
        // elsewhere afterwards.
        giveSkinsOwnAtlases(armature);
    }
    engine::Node::removeChild(child, cleanup);
    // The world forgets the element (its registries); the child is no
    // longer the world's own, so the world's removal only does that.
    if (BaseElement* world = element ? element->getWorldElement() : nullptr) world->removeChild(child, cleanup);
    if (child) child->release();
}

void CCBaseElementBatchNode::drawElement(BaseElement* element, engine::Armature* armature)
{
    armature->setBatchNode(this);
    const engine::BlendFunc blend = getAmBlendFunc(armature);
    const bool additive = isAdditive(blend);
    armature->setBlendFunc(blend);
    // The quads go into atlases drawn in this node's space, so the element's own transform has to
    // be worked into the skins. That is why they are updated after this call and before the visit.
    armature->setAdditionalTransform(element->getNodeToParentTransform());
    std::vector<engine::Skin*> skins = armature->getSkins();
    for (engine::Skin* skin : skins) {
        skin->setTextureAtlas(getTexureAtlasWithTexture(skin->getTexture(), boneBlend(skin)));
        skin->updateArmatureTransform();
    }
    // The armature appends its quads to this node's atlases; it draws one
    // only when it switches to another.
    armature->setTextureAtlas(nullptr);
    element->visit();
    // The atlas the visit ended on still holds undrawn quads. It is noted in a draw list so that
    // the flush at the end of draw picks it up.
    engine::TextureAtlas* last = armature->getTextureAtlas();
    // The element's transform is taken out again and the skins are recomputed below; otherwise it
    // would remain in them after the batched draw.
    armature->setAdditionalTransform(engine::AffineTransform::IDENTITY);
    armature->setBatchNode(nullptr);
    for (engine::Skin* skin : skins) skin->updateArmatureTransform();
    if (additive)
        addTextureAltals(last, m_additiveCount, m_additiveDrawList);
    else
        addTextureAltals(last, m_normalCount, m_normalDrawList);
}

void CCBaseElementBatchNode::flushList(const std::vector<engine::TextureAtlas*>& list, int count,
                                       const engine::BlendFunc& blend)
{
    // With nothing collected, the current blend state is left untouched. The loop below runs to
    // `count`, not to the list's size, because later entries are left over from earlier frames.
    if (count <= 0) return;
    engine::RenderRecord::setBlendFunc(blend);
    for (int i = 0; i < count; ++i) {
        list[i]->drawQuads();
        list[i]->removeAllQuads();
    }
}

void CCBaseElementBatchNode::draw()
{
    // Resetting the counts is enough to start a frame, and the lists keep their storage. If two
    // elements both end on atlas T, the first makes the count 1 and the second finds T already
    // listed, so one draw covers both.
    m_normalCount = 0;
    m_additiveCount = 0;
    // A copy: drawing a child may not change the list, but a script run from
    // a visit must not invalidate the walk either.
    std::vector<engine::Node*> children = getChildren();
    for (engine::Node* child : children) {
        auto* element = dynamic_cast<BaseElement*>(child);
        engine::Armature* armature = element ? element->getArmature() : nullptr;
        if (armature)
            drawElement(element, armature);
        else
            child->visit();
    }
    flushList(m_normalDrawList, m_normalCount, kNormalBlend);
    flushList(m_additiveDrawList, m_additiveCount, kAdditiveBlend);
}

// ---- armature batch node --------------------------------------------------

CCElementAmBatchNode* CCElementAmBatchNode::create()
{
    return engine::autoreleasedIf(new CCElementAmBatchNode(), [](CCElementAmBatchNode* n) { return n->init(); });
}

bool CCElementAmBatchNode::init()
{
    if (!engine::Node::init()) return false;
    setShaderProgram(
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    for (auto& kv : m_atlases) kv.second->release();
    m_atlases.clear();
    return true;
}

void CCElementAmBatchNode::addChild(engine::Node* child, int localZOrder, intptr_t tag)
{
    engine::Node::addChild(child, localZOrder, tag);
    auto* armature = dynamic_cast<engine::Armature*>(child);
    if (!armature) return;
    // The binding lasts until removeChild, so draw need not set it for each visit.
    armature->setBatchNode(this);
    for (engine::Skin* skin : armature->getSkins())
        skin->setTextureAtlas(getTexureAtlasWithTexture(skin->getTexture()));
    m_armatureName = armature->getArmatureName();
}

void CCElementAmBatchNode::removeChild(engine::Node* child, bool cleanup)
{
    if (auto* armature = dynamic_cast<engine::Armature*>(child)) {
        // All work on the armature comes before the base removal, which may drop the last
        // reference to it; nothing here retains it.
        armature->setBatchNode(nullptr);
        armature->setTextureAtlas(nullptr);
        giveSkinsOwnAtlases(armature);
    }
    engine::Node::removeChild(child, cleanup);
}

void CCElementAmBatchNode::draw()
{
    m_currentAtlas = nullptr;
    engine::BlendFunc blend;
    bool first = true;
    std::vector<engine::Node*> children = getChildren();
    for (engine::Node* child : children) {
        auto* armature = dynamic_cast<engine::Armature*>(child);
        if (!armature) {
            child->visit();
            continue;
        }
        // The first armature decides the blend for the whole node, and later ones are set to it,
        // because their quads may share a draw call.
        if (first) {
            blend = CCBaseElementBatchNode::getAmBlendFunc(armature);
            engine::RenderRecord::setBlendFunc(blend);
            first = false;
        }
        armature->setBlendFunc(blend);
        // The atlas is read before the visit. For armatures holding T, T, U, the second adds to T,
        // the third causes T to be drawn and emptied, and U is left for the flush after the loop.
        if (armature->getTextureAtlas() != m_currentAtlas && m_currentAtlas) {
            m_currentAtlas->drawQuads();
            m_currentAtlas->removeAllQuads();
        }
        armature->visit();
        m_currentAtlas = armature->getTextureAtlas();
    }
    if (m_currentAtlas) {
        // The blend is set again because children visited in between may have changed it. A
        // current atlas implies that an armature was visited, so `blend` has been filled in by
        // then.
        engine::RenderRecord::setBlendFunc(blend);
        m_currentAtlas->drawQuads();
        m_currentAtlas->removeAllQuads();
    }
    m_currentAtlas = nullptr;
}
