// The visual an element builds from its data's "am_file" when it initialises,
// by file kind: armature, UI layout, Spine skeleton, scene file, sprite or
// particles. A file that cannot be loaded leaves the element without a
// visual (and without collision preparation); initialisation goes on.
//
// Playing the normal animation, the move animations, the animation events
// and the widget touch handler belong to the element's visuals and touch
// handling (playNormalAnimation, initMoveAnimations in BaseElementVisual.cpp).
#include <rapidjson/document.h>

#include "Base/App/FileCache.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementData.h"
#include "Base/Element/ElementWidgets.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"

namespace {

// The directory part of a path, up to and including its last "/", else empty.
std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Hangs a loaded node in the element. The size has to be set first, because the anchor in points
// is derived from it: a 100 by 80 node with a centred anchor goes to (50, 40).
void BaseElement::placeVisual(engine::NodeRGBA* node, bool rotate)
{
    setContentSize(node->getContentSize());
    node->setPosition(getAnchorPointInPoints());
    addChild(node);
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    if (rotate) node->setRotation(amRotation());
    m_amNode = node;
}

// Builds at most one visual, chosen by the data's file type. Its top node ends up in m_amNode, and
// the kind's own pointer, such as m_armature or m_sprite, is set beside it.
void BaseElement::initVisual(const ElementData* data)
{
    const std::string& file = data->am_file;
    switch (data->fileType) {
    case ElementData::FILE_EXPORT_JSON:
        // The file is loaded before the lookup by name, since the result of that lookup decides
        // between armature and layout.
        FileCache::cacheFile(file);
        if (engine::ArmatureDataManager::getInstance()->getArmatureData(data->amName)) {
            if (engine::Armature* armature = FileCache::createArmature(data->amName)) {
                m_armature = armature;
                playNormalAnimation();
                initMoveAnimations();   // from "am_actions"; nothing without them
                setContentSize(armature->getContentSize());
                // Collision shapes are prepared only if group and mask are both at least 1, or if
                // the element takes touches; group 1 with mask 0 and no touch gets none. The
                // content size is set beforehand so that the rectangle can rely on it.
                if ((data->contact_group >= 1 && data->contact_mask >= 1) || m_touchEnable) {
                    checkAmWithCollisionPolygon();
                    updateInitCollisionRect();
                    // Leaves an empty list rather than null when the armature has no polygons, so
                    // a null list means that collision was not prepared.
                    if (!m_collisionPolygons) m_collisionPolygons.reset(new std::vector<PolygonT*>());
                }
                placeVisual(armature, true);
                m_amHasParticle = FileCache::getAmHasParticle(data->amName);
                // An armature containing particles is kept out of batching.
                if (m_amHasParticle) m_batchable = false;
            }
            return;
        }
        initLayoutVisual(data);   // an ".ExportJson" without armature data is a layout
        return;
    case ElementData::FILE_UI:
        initLayoutVisual(data);
        return;
    case ElementData::FILE_SPINE: {
        const size_t dot = file.rfind('.');
        // The atlas is expected beside the skeleton under the same name: "a/hero.json" needs
        // "a/hero.atlas".
        const std::string atlas = (dot == std::string::npos ? file : file.substr(0, dot)) + ".atlas";
        if (engine::SkeletonAnimation* skeleton = engine::SkeletonAnimation::createWithFile(file, atlas, 1.0f)) {
            placeVisual(skeleton, true);
            m_skeleton = skeleton;
            playNormalAnimation();
        }
        return;
    }
    case ElementData::FILE_SCENE: {
        engine::Node* node = engine::ui::SceneReader::getInstance()->createNodeWithSceneFile(file);
        if (!node) return;
        // The scene file is read a second time just for its canvas size, which becomes the node's
        // size. A missing or non-numeric side counts as 0; without a readable "CanvasSize" object
        // the node keeps its own size.
        rapidjson::Document doc;
        doc.Parse(engine::FileUtils::getInstance()->getStringFromFile(file).c_str());
        if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("CanvasSize") && doc["CanvasSize"].IsObject()) {
            const rapidjson::Value& canvas = doc["CanvasSize"];
            float w = canvas.HasMember("_width") && canvas["_width"].IsNumber() ? canvas["_width"].GetFloat() : 0;
            float h = canvas.HasMember("_height") && canvas["_height"].IsNumber() ? canvas["_height"].GetFloat() : 0;
            node->setContentSize(engine::Size(w, h));
        }
        setContentSize(node->getContentSize());
        // Unlike placeVisual, this leaves the scene node at its own position instead of moving it
        // to the anchor.
        addChild(node);
        m_sceneNode = node;
        m_amNode = node;
        // A scene with a GUI component also provides the widget tree and touch group, as a layout
        // does. The widget is retained here and released in clearElement. Without a root widget no
        // normal animation is started.
        if (auto* gui = dynamic_cast<engine::ui::GUIComponent*>(node->getComponent(engine::ui::GUIComponent::NAME)))
            if (engine::ui::Widget* root = gui->getWidget()) {
                engine::assignRetained(m_widget, root);
                root->setCascadeColorEnabled(true);
                root->setCascadeOpacityEnabled(true);
                m_touchGroup = gui->getTouchGroup();
                playNormalAnimation();
            }
        return;
    }
    case ElementData::FILE_SPRITE:
        if (engine::Sprite* sprite = Util::createSprite(file)) {
            placeVisual(sprite, true);
            m_sprite = sprite;
        }
        return;
    case ElementData::FILE_PARTICLE: {
        engine::DataDictionary* dict = FileCache::createDictionary(file);
        // A dictionary without "maxParticles" is not taken for a particle file, and the element
        // stays without a visual.
        if (!dict || !dict->hasKey("maxParticles")) return;
        // The directory is passed along so that files named in the dictionary can be found beside
        // it: "fx/fire.plist" gives "fx/".
        engine::ParticleSystem* particles = engine::ParticleSystem::createWithDictionary(dict, directoryOf(file));
        if (!particles) return;
        // Its emission follows the element's time.
        particles->setScheduler(getScheduler());
        particles->setActionManager(getActionManager());
        particles->setAutoRemoveOnFinish(true);
        // The element's size is not changed for particles, so the anchor comes from the size it
        // already had.
        particles->setPosition(getAnchorPointInPoints());
        addChild(particles);
        m_particles = particles;
        m_amNode = particles;
        return;
    }
    default:
        return;
    }
}

// Builds a layout as layer, adapter, widget. The adapter is created for this element and sits
// between the layer and the loaded root.
void BaseElement::initLayoutVisual(const ElementData* data)
{
    // The kind is given explicitly because the data may be of type FILE_EXPORT_JSON, when
    // initVisual found no armature data and fell back to a layout.
    FileCache::cacheFile(data->am_file, ElementData::FILE_UI);
    engine::ui::UILayer* layer = engine::ui::UILayer::create();
    engine::ui::Widget* widget = data->cache_am_file
                                     ? FileCache::createWidget(data->am_file)
                                     : engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(data->am_file);
    // Nothing has been attached yet at this point, so a failed load leaves the element unchanged.
    if (!widget) return;
    AdapterWidget* adapter = AdapterWidget::create(this);
    engine::assignRetained(m_adapterWidget, adapter);
    adapter->addChild(widget);
    layer->addWidget(adapter);
    setContentSize(widget->getSize());
    addChild(layer);
    // The element keeps its own reference to the widget besides the tree's, and clearElement gives
    // it up. It must be set before the normal animation starts.
    engine::assignRetained(m_widget, widget);
    widget->setCascadeColorEnabled(true);
    widget->setCascadeOpacityEnabled(true);
    m_touchGroup = layer;
    playNormalAnimation();
    // The layer, not the widget, is the visual's top node, and it also serves as the touch group.
    m_amNode = layer;
}
