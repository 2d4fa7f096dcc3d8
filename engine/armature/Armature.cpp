/*
 * Builds a jointed figure from named data and draws it. Armature::create makes one Bone child per
 * bone record; a bone builds a display node when it is first shown, keeps it for reuse and shows
 * at most one at a time. visit sorts the children, then draw gathers skins into an atlas and
 * flushes it when the atlas changes or a display draws itself. A display can be an armature too,
 * so creation can recurse.
 */
#include "engine/armature/Armature.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/ArmatureBatchNode.h"
#include "engine/armature/Skin.h"
#include "engine/renderer/RenderRecord.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/ShaderCache.h"

#include <algorithm>

namespace engine {

// Bones of a top-level armature have depth 0, and a bone at depth 8 gets an empty node in place of
// a further armature. Without the limit, an armature whose first display names itself would
// recurse endlessly, since create shows display 0 at once.
static constexpr int kMaxNesting = 8;

// ---- Bone

Bone* Bone::create(const BoneData& data, Armature* armature, int depth)
{
    Bone* b = autoreleased(new Bone());
    b->m_data = data;
    b->m_armature = armature;
    b->m_depth = depth;
    b->m_displayData = data.displays;
    // Both vectors must keep the same length, as one index serves both; a null node means not
    // built yet.
    b->m_displayNodes.assign(data.displays.size(), nullptr);
    b->setName(data.name);
    b->setCascadeOpacityEnabled(true);
    b->setCascadeColorEnabled(true);
    return b;
}

Bone::~Bone()
{
    for (Node* n : m_displayNodes)
        if (n) n->release();
}

Bone* Bone::getParentBone() const
{
    return m_armature && !m_data.parentName.empty() ? m_armature->getBone(m_data.parentName) : nullptr;
}

const DisplayData* Bone::getDisplayData(int index) const
{
    if (index < 0 || index >= getDisplayCount()) return nullptr;
    return &m_displayData[static_cast<size_t>(index)];
}

std::string Bone::getDisplayName(int index) const
{
    const DisplayData* d = getDisplayData(index);
    return d ? d->name : std::string();
}

// Returns a node with one reference, which the caller's slot takes over. The empty Node stands in
// when no display was made, so the slot is filled and creation is not tried again.
Node* Bone::makeDisplay(size_t index)
{
    const DisplayData& d = m_displayData[index];
    Node* node = nullptr;
    switch (d.displayType) {
    case DisplayType::Sprite: {
        Skin* s = Skin::create(d.name);
        s->setBone(this);
        node = s;
        break;
    }
    case DisplayType::Armature:
        if (m_depth < kMaxNesting) node = Armature::create(d.name, m_depth + 1);
        break;
    case DisplayType::Particle: node = ParticleSystem::create(d.plist); break;
    }
    if (!node) node = Node::create();
    node->retain();
    return node;
}

// An index out of range appends: with 2 displays, index 5 stores the node at 2. An index in range
// swaps the node but leaves its DisplayData, so name and contours stay.
void Bone::addDisplay(Node* display, int index)
{
    if (!display) return;
    if (index < 0 || index >= getDisplayCount()) {
        DisplayData d;
        d.name = display->getName();
        m_displayData.push_back(d);
        m_displayNodes.push_back(nullptr);
        index = getDisplayCount() - 1;
    }
    size_t i = static_cast<size_t>(index);
    // Retained before the old node is released, in case both are the same.
    display->retain();
    bool showing = m_current == index;
    if (showing && m_currentNode) removeChild(m_currentNode, true);
    if (m_displayNodes[i]) m_displayNodes[i]->release();
    m_displayNodes[i] = display;
    if (showing) {
        // Cleared because the old node may be gone after the release above, and
        // changeDisplayByIndex would otherwise try to remove it.
        m_currentNode = nullptr;
        m_current = -1;
        changeDisplayByIndex(index, true);
    }
}

// An index out of range, such as -1, leaves nothing shown. The node taken off stays alive through
// its slot's reference, so showing it again reuses it. force adds the node again even when the
// index is unchanged.
void Bone::changeDisplayByIndex(int index, bool force)
{
    if (index == m_current && !force) return;
    if (m_currentNode) {
        removeChild(m_currentNode, false);
        m_currentNode = nullptr;
    }
    m_current = -1;
    if (index < 0 || index >= getDisplayCount()) return;
    size_t i = static_cast<size_t>(index);
    if (!m_displayNodes[i]) m_displayNodes[i] = makeDisplay(i);
    m_current = index;
    m_currentNode = m_displayNodes[i];
    // Also covers nodes built after the last setShaderProgram call, which that call could not
    // reach.
    if (GLProgram* p = getShaderProgram()) setNodeShader(m_currentNode, p);
    addChild(m_currentNode, 0, -1);
}

Armature* Bone::getChildArmature() const
{
    return dynamic_cast<Armature*>(m_currentNode);
}

const std::vector<ContourData>& Bone::getColliderContours() const
{
    static const std::vector<ContourData> none;
    const DisplayData* d = getDisplayData(m_current);
    return d ? d->contours : none;
}

void Bone::setParticlePositionType(int type)
{
    for (Node* n : m_displayNodes)
        if (auto* p = dynamic_cast<ParticleSystem*>(n))
            p->setPositionType(static_cast<ParticleSystem::PositionType>(type & 3));
}

void Bone::setShaderProgram(GLProgram* program)
{
    ShaderHolder::setShaderProgram(program);
    for (Node* n : m_displayNodes)
        if (n) setNodeShader(n, program);
}

// ---- Armature

Armature* Armature::create(const std::string& name)
{
    return create(name, 0);
}

// Returns null for an unknown name before anything is built. The armature gets its program before
// the bones are made, because each bone is given that program and hands it to its first display.
Armature* Armature::create(const std::string& name, int depth)
{
    auto* dm = ArmatureDataManager::getInstance();
    ArmatureDataPtr data = dm->getArmatureData(name);
    if (!data) return nullptr;
    Armature* a = autoreleased(new Armature());
    a->m_armatureName = name;
    a->m_data = data;
    a->setName(name);
    a->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->setCascadeOpacityEnabled(true);
    a->setCascadeColorEnabled(true);
    a->m_animation = ArmatureAnimation::create(a);
    a->m_animation->retain();
    a->m_animation->setAnimationData(dm->getAnimationData(name));
    a->ShaderHolder::setShaderProgram(
        ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    for (const BoneData& bd : data->bones) {
        Bone* b = Bone::create(bd, a, depth);
        a->m_bones.push_back(b);
        a->addChild(b, bd.zOrder, -1);
        b->setShaderProgram(a->getShaderProgram());
        b->changeDisplayByIndex(bd.displays.empty() ? -1 : 0);
    }
    return a;
}

Armature::~Armature()
{
    if (m_animation) m_animation->release();
    if (m_atlas) m_atlas->release();
    for (auto& kv : m_skinAtlases)
        if (kv.second) kv.second->release();
    for (auto& kv : m_textureAtlases) kv.second->release();
}

// With a batch node the atlases come from it; otherwise one is made per texture on first use and
// kept until the destructor.
TextureAtlas* Armature::getTexureAtlasWithTexture(Texture2D* texture)
{
    if (m_batchNode) return m_batchNode->getTexureAtlasWithTexture(texture);
    TextureAtlas*& slot = m_textureAtlases[texture];
    if (!slot) {
        slot = TextureAtlas::create(texture, 4);
        slot->retain();
    }
    return slot;
}

std::vector<Skin*> Armature::getSkins() const
{
    std::vector<Skin*> out;
    for (Bone* b : m_bones)
        for (int i = 0; i < b->getDisplayCount(); ++i)
            if (auto* s = dynamic_cast<Skin*>(b->getDisplayNodeAt(i))) out.push_back(s);
    return out;
}

void Armature::visit()
{
    if (!m_visible) return;
    RenderRecord::pushMatrix();
    sortAllChildren();
    draw();
    RenderRecord::popMatrix();
}

void Armature::flushAtlas()
{
    if (!m_atlas) return;
    m_atlas->drawQuads();
    m_atlas->removeAllQuads();
}

// For skins on atlases A, A, B followed by a particle display, A is flushed when B arrives and B
// before the particles draw. With a batch node the last flush is left out and the quads stay in
// the atlas.
void Armature::draw()
{
    if (!m_batchNode) RenderRecord::setBlendFunc(m_blend);
    for (Node* child : getChildren()) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) {
            child->visit();
            continue;
        }
        if (!bone->isVisible()) continue;
        Node* display = bone->getDisplayRenderNode();
        if (!display || !display->isVisible()) continue;
        if (auto* skin = dynamic_cast<Skin*>(display)) {
            TextureAtlas* atlas = skin->getTextureAtlas();
            if (!atlas) {
                atlas = getTexureAtlasWithTexture(skin->getTexture());
                skin->setTextureAtlas(atlas);
            }
            if (atlas != m_atlas) {
                // The flush works on m_atlas, so it must come before the switch.
                flushAtlas();
                setTextureAtlas(atlas);
            }
            skin->updateArmatureTransform();
            atlas->addQuad();
        } else {
            // Nested armatures and particles draw by themselves, after what came before.
            flushAtlas();
            display->visit();
        }
    }
    if (!m_batchNode) flushAtlas();
}

Bone* Armature::getBone(const std::string& name) const
{
    for (Bone* b : m_bones)
        if (b->getName() == name) return b;
    return nullptr;
}

// Joins the boxes of the bones' displays in the parent's space, going from display to bone to
// armature. Boxes (10,10)-(30,20) and (25,5)-(40,15) give origin (10,5), width 30 and height 15.
// The any flag marks the first box, since starting from zeros would pull the point (0,0) into the
// result. With no sized display the result is an empty box at the position.
Rect Armature::getBoundingBox() const
{
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    AffineTransform toParent = getNodeToParentTransform();
    for (Bone* b : m_bones) {
        Node* d = b->getDisplayRenderNode();
        if (!d) continue;
        Size s = d->getContentSize();
        if (s.width <= 0 && s.height <= 0) continue;
        AffineTransform t = AffineTransform::concat(
            AffineTransform::concat(d->getNodeToParentTransform(), b->getNodeToParentTransform()), toParent);
        Rect r = t.applyToRect(Rect(0, 0, s.width, s.height));
        if (!any) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            any = true;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    if (!any) return Rect(getPosition(), Size(0, 0));
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Armature::setTextureAtlas(TextureAtlas* atlas)
{
    assignRetained(m_atlas, atlas);
}

void Armature::setTextureAtlasForSkin(const std::string& skin, TextureAtlas* atlas)
{
    // Indexing creates an entry even for a null atlas, which is why the destructor checks for
    // null.
    TextureAtlas*& slot = m_skinAtlases[skin];
    assignRetained(slot, atlas);
}

TextureAtlas* Armature::getTextureAtlasForSkin(const std::string& skin) const
{
    auto it = m_skinAtlases.find(skin);
    return it == m_skinAtlases.end() ? nullptr : it->second;
}

void Armature::setBlendFunc(const BlendFunc& f)
{
    m_blend = f;
    for (Bone* b : m_bones) b->setBlendFunc(f);
}

void Armature::setShaderProgram(GLProgram* program)
{
    ShaderHolder::setShaderProgram(program);
    for (Bone* b : m_bones) b->setShaderProgram(program);
}

void Armature::onEnter()
{
    NodeRGBA::onEnter();
    scheduleUpdate();
}

void Armature::onExit()
{
    unscheduleUpdate();
    NodeRGBA::onExit();
}

// Bones missing from the armature are skipped. A displayIndex out of range hides the bone's
// display, and one equal to the current index changes nothing. For an unknown movement, or without
// animation data, the displays stay as they are.
void Armature::applyMovementDisplays(const std::string& movement)
{
    AnimationDataPtr anim = m_animation->getAnimationData();
    const MovementData* m = anim ? anim->getMovement(movement) : nullptr;
    if (!m) return;
    for (const MovementBoneData& mb : m->bones)
        if (Bone* b = getBone(mb.name)) b->changeDisplayByIndex(mb.displayIndex);
}

void Armature::update(float dt)
{
    retain(); // a movement callback may remove the armature
    m_animation->update(dt);
    release();
}

} // namespace engine
