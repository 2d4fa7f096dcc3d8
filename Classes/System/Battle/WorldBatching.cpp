// Armature batching: with batching on, an element's armature moves into the
// world's armature batch node of the element's z-order and armature name,
// and the element passes its node changes on to it. The batch nodes are
// made on demand, added to the world and kept in two lists.
#include "Base/Element/ElementBatchNodes.h"
#include "System/Battle/World.h"
#include "engine/armature/Armature.h"

namespace {

// The first node of the list with that z-order that `matches` accepts (an
// empty one takes the z-order again); else a new node of that z-order and
// the world's size, added to the world and to the list.
template <class BatchNode, class Match>
BatchNode* batchNodeFor(World& world, std::vector<engine::WeakRef<BatchNode>>& list, int z, Match matches)
{
    for (const auto& handle : list) {
        BatchNode* node = handle.get();
        if (!node || node->getLocalZOrder() != z || !matches(*node)) continue;
        if (node->getChildren().empty()) node->setLocalZOrder(z);
        return node;
    }
    BatchNode* node = BatchNode::create();
    node->setLocalZOrder(z);
    node->setContentSize(world.getContentSize());
    world.addChild(node, z);
    list.emplace_back(node);
    return node;
}

} // namespace

void World::batchAm(BaseElement* element)
{
    if (!m_armatureBatching || !element) return;
    engine::Armature* armature = element->getArmature();
    if (!armature || element->getClsType() == "BossPlane" || !element->isBatchable()) return;
    if (armature->getParent() != element) return;

    armature->setPosition(element->getPosition());
    armature->setScaleX(element->getScaleX());
    armature->setScaleY(element->getScaleY());
    armature->setRotationX(armature->getRotationX() + element->getRotationX());
    armature->setRotationY(armature->getRotationY() + element->getRotationY());
    armature->setVisible(element->isVisible());
    element->setAmBatched(true);
    armature->retain();
    element->removeChild(armature, false);
    addBatchElementAm(element->getLocalZOrder(), armature);
    armature->release();
}

CCElementAmBatchNode* World::getBatchAmNodes(int z, engine::Armature* armature)
{
    const std::string name = armature ? armature->getArmatureName() : std::string();
    return batchNodeFor(*this, m_amBatchNodes, z,
                        [&name](const CCElementAmBatchNode& node) { return node.getArmatureName() == name; });
}

void World::addBatchElementAm(int z, engine::Armature* armature)
{
    if (armature) getBatchAmNodes(z, armature)->addChild(armature);
}

CCBaseElementBatchNode* World::getBatchNodes(int z)
{
    return batchNodeFor(*this, m_elementBatchNodes, z, [](const CCBaseElementBatchNode&) { return true; });
}
