#pragma once
// Skeletal armature nodes built from ArmatureDataManager data.
//
// An armature holds its bones as children in bone order (z from the bone
// data); each bone shows one display of its display list as its child: a
// sprite (a sheet frame of that name, else an image file, else an empty
// sprite that keeps the name), a nested armature or a particle system. The
// armature steps its animation from its per-frame update, scheduled while it
// runs (onEnter/onExit), so its events come on the scheduler's frames.
//
// Holders (for exact retain counts): the parent in the node tree; nothing
// else. The animation, bones and displays are held by the armature.

#include "engine/2d/Node.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/ShaderHolder.h"
#include "engine/renderer/TextureAtlas.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Armature;
class ArmatureBatchNode;
class Skin;

class Bone : public NodeRGBA, public ShaderHolder {
public:
    static Bone* create(const BoneData& data, Armature* armature, int depth = 0);
    ~Bone() override;

    const BoneData& getBoneData() const { return m_data; }
    Armature* getArmature() const { return m_armature; }
    Bone* getParentBone() const;

    // The display list: the data's displays, possibly replaced or extended by addDisplay.
    int getDisplayCount() const { return static_cast<int>(m_displayData.size()); }
    const DisplayData* getDisplayData(int index) const;
    std::string getDisplayName(int index) const;
    // A custom node at a display index (replacing it, or appended when the
    // index is past the end); the node is retained.
    void addDisplay(Node* display, int index);
    // Shows display `index` (-1 hides every display).
    void changeDisplayByIndex(int index, bool force = false);
    int getCurrentDisplayIndex() const { return m_current; }
    Node* getDisplayRenderNode() const { return m_currentNode; }
    // The node made for display `index` so far (none before its first show).
    Node* getDisplayNodeAt(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_displayNodes.size() ? m_displayNodes[index] : nullptr;
    }
    Armature* getChildArmature() const;
    // Collider contours of the current display (bone space).
    const std::vector<ContourData>& getColliderContours() const;

    // Position type of every particle display.
    void setParticlePositionType(int type);
    void setBlendFunc(const BlendFunc& f) { m_blend = f; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setShaderProgram(GLProgram* program) override;

protected:
    Bone() = default;
    Node* makeDisplay(size_t index);

    BoneData m_data;
    Armature* m_armature = nullptr; // owner, not retained
    int m_depth = 0;
    std::vector<DisplayData> m_displayData;
    std::vector<Node*> m_displayNodes; // retained, made on first show
    int m_current = -1;
    Node* m_currentNode = nullptr;
    BlendFunc m_blend;
};

class Armature : public NodeRGBA, public ShaderHolder {
public:
    // None when the data manager has no armature of that name.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, int depth);
    ~Armature() override;

    const std::string& getArmatureName() const { return m_armatureName; }
    ArmatureDataPtr getArmatureData() const { return m_data; }
    ArmatureAnimation* getAnimation() const { return m_animation; }
    Bone* getBone(const std::string& name) const;
    const std::vector<Bone*>& getBones() const { return m_bones; }
    // Bounding box of the bones' displays, in the parent's space.
    Rect getBoundingBox() const;

    // Batch drawing state, recorded. The texture atlas is the current one: the
    // atlas the last drawn skin used. Drawing (visit) walks the bones in
    // order: each visible skin adds a quad to its atlas, and the current atlas
    // is drawn (one recorded draw call) when the next skin uses another one
    // and, outside a batch node, at the end with the armature's blend function.
    void setTextureAtlas(TextureAtlas* atlas);
    TextureAtlas* getTextureAtlas() const { return m_atlas; }
    void setTextureAtlasForSkin(const std::string& skin, TextureAtlas* atlas);
    TextureAtlas* getTextureAtlasForSkin(const std::string& skin) const;
    void setBatchNode(ArmatureBatchNode* batch) { m_batchNode = batch; } // not retained
    ArmatureBatchNode* getBatchNode() const { return m_batchNode; }
    // The atlas a skin of that texture draws into: the batch node's while the
    // armature is in one, else the armature's own (capacity 4, made on demand).
    virtual TextureAtlas* getTexureAtlasWithTexture(Texture2D* texture);
    // Every skin the bones made so far, in bone order.
    std::vector<Skin*> getSkins() const;
    void setAdditionalTransform(const AffineTransform& t)
    {
        m_additional = t;
        m_hasAdditional = true;
    }
    const AffineTransform& getAdditionalTransform() const { return m_additional; }
    bool hasAdditionalTransform() const { return m_hasAdditional; }
    void setBlendFunc(const BlendFunc& f);
    const BlendFunc& getBlendFunc() const { return m_blend; }

    // Sets the program on the armature and every bone and nested armature.
    void setShaderProgram(GLProgram* program) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit() override;
    void draw() override;

    // Shows each bone's frame-0 display of a movement (called when one starts).
    void applyMovementDisplays(const std::string& movement);

protected:
    Armature() = default;

private:
    std::string m_armatureName;
    ArmatureDataPtr m_data;
    ArmatureAnimation* m_animation = nullptr;
    std::vector<Bone*> m_bones; // children; not retained twice
    TextureAtlas* m_atlas = nullptr;
    std::map<std::string, TextureAtlas*> m_skinAtlases;
    void flushAtlas();
    ArmatureBatchNode* m_batchNode = nullptr;
    std::map<Texture2D*, TextureAtlas*> m_textureAtlases; // retained
    AffineTransform m_additional;
    bool m_hasAdditional = false;
    BlendFunc m_blend;
};

} // namespace engine
