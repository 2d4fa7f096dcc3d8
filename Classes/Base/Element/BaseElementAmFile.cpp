// The element's visual, made from its data's "am_file" by file kind: an
// armature, a UI layout in a touch layer, a skeleton, a scene file, a sprite
// or a particle system. A file that cannot be loaded leaves the element
// without a visual (and without collision preparation); the rest of the
// initialisation goes on.
#include "Base/App/FileCache.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementWidgets.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/DataDictionary.h"
#include "engine/platform/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/UILayer.h"

namespace {

// Given to cacheFile on the layout path alone; the armature attempt calls cacheFile without it.
const int kCacheAsLayout = 2;

// The name and index of the data's normal action, the one that armatures, skeletons and layouts
// are started with through playAm.
std::pair<std::string, int> normalSlot(const ElementData* data)
{
    return {data->am_actions.normal.name, data->am_actions.normal.idx};
}

} // namespace

// Dispatches on the file kind. A branch that fails returns before it has added a child or set a
// member, so a failed load leaves the element as it was.
void BaseElement::initVisual(const ElementData* data)
{
    const std::string& file = data->am_file;
    switch (data->fileType) {
    case ElementData::FILE_EXPORT_JSON:
    case ElementData::FILE_UI:
        // An exported JSON may describe an armature or a layout. The armature is tried first,
        // since its data can be looked up by amName once the file is cached; if there is no such
        // data, or no armature comes of it, the same file is read as a layout.
        if (data->fileType == ElementData::FILE_EXPORT_JSON) {
            FileCache::cacheFile(file);
            if (engine::ArmatureDataManager::getInstance()->getArmatureData(data->amName)) {
                if (engine::Armature* armature = FileCache::createArmature(data->amName)) {
                    initArmatureVisual(data, armature);
                    return;
                }
            }
        }
        initLayoutVisual(data);
        return;
    case ElementData::FILE_SPINE: {
        // The atlas is expected beside the skeleton under the same name: "a/hero.json" gives
        // "a/hero.atlas". A name without a dot simply gets the ending appended.
        std::string atlas = file.substr(0, file.find_last_of('.')) + ".atlas";
        engine::SkeletonAnimation* skeleton = engine::SkeletonAnimation::createWithFile(file, atlas, 1.0f);
        if (!skeleton) return;
        // The size is set before placeVisual, which positions the visual at the anchor in points,
        // a value that depends on the content size.
        setContentSize(skeleton->getContentSize());
        placeVisual(skeleton);
        m_skeleton = skeleton;
        // playAm is told just the action's name and index, so m_skeleton is assigned before the
        // call.
        playAm(normalSlot(data));
        return;
    }
    case ElementData::FILE_SCENE: {
        engine::Node* node = engine::ui::SceneReader::getInstance()->createNodeWithSceneFile(file);
        if (!node) return;
        setContentSize(node->getContentSize());
        // Added directly and not through placeVisual: the scene keeps its own position and
        // rotation.
        addChild(node);
        m_sceneNode = node;
        m_amNode = node;
        // The GUI part is optional. Without the component, its touch group or a root widget, the
        // scene is still shown, but no widget is adopted and no normal action is started.
        auto* gui = dynamic_cast<engine::ui::GUIComponent*>(node->getComponent(engine::ui::GUIComponent::NAME));
        engine::ui::UILayer* layer = gui ? gui->getTouchGroup() : nullptr;
        if (layer && layer->getRootWidget()) adoptLayout(data, layer->getRootWidget(), layer);
        return;
    }
    case ElementData::FILE_SPRITE: {
        engine::Sprite* sprite = Util::createSprite(file);
        if (!sprite) return;
        setContentSize(sprite->getContentSize());
        placeVisual(sprite);
        m_sprite = sprite;
        return;
    }
    case ElementData::FILE_PARTICLE: {
        engine::DataDictionary* dict = FileCache::createDictionary(file);
        // A dictionary without this key is not taken for a particle file and is passed over
        // silently; a failure after this point is logged.
        if (!dict || !dict->hasKey("maxParticles")) return;
        size_t slash = file.find_last_of('/');
        // The folder keeps its closing slash: "fx/fire.plist" gives "fx/", and a bare "fire.plist"
        // gives an empty string.
        std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
        auto* particles = engine::ParticleSystem::createWithDictionary(dict, dir);
        if (!particles) {
            engine::logError("element %s: particles \"%s\" could not be made", m_cName.c_str(), file.c_str());
            return;
        }
        // The particles share the element's scheduler and action manager, so they are driven by
        // the same clock as the element.
        particles->setScheduler(getScheduler());
        particles->setActionManager(getActionManager());
        particles->setAutoRemoveOnFinish(true);
        particles->setPosition(getAnchorPointInPoints());
        addChild(particles);
        m_particles = particles;
        m_amNode = particles;
        return;
    }
    default: return;
    }
}

// Common last step for skeleton, sprite and armature. The element's content size must already be
// set when this is called.
void BaseElement::placeVisual(engine::Node* visual)
{
    visual->setPosition(getAnchorPointInPoints());
    addChild(visual);
    // Colour and opacity cascade exists on RGBA nodes alone; another kind of node is placed
    // without it.
    if (auto* rgba = dynamic_cast<engine::NodeRGBA*>(visual)) {
        rgba->setCascadeColorEnabled(true);
        rgba->setCascadeOpacityEnabled(true);
    }
    visual->setRotation(amRotation());
    m_amNode = visual;
}

// The armature is stored and listened to before the normal action starts, so that events of this
// first action are not missed.
void BaseElement::initArmatureVisual(const ElementData* data, engine::Armature* armature)
{
    m_armature = armature;
    listenToArmature(armature);
    playAm(normalSlot(data));
    // Without "am_actions" there are no turn animations to find.
    initMoveAms();
    setContentSize(armature->getContentSize());
    // Collision shapes are prepared for elements that take part in contacts or can be touched.
    // Group 3 with mask 0 and touch off, for instance, skips all three steps.
    if ((data->contact_group >= 1 && data->contact_mask >= 1) || m_touchEnable) {
        checkAmWithCollisionPolygon();
        updateInitCollisionRect();
        getCollisionPolygons();
    }
    placeVisual(armature);
    m_amHasParticle = FileCache::getAmHasParticle(data->amName);
    // Particles inside the armature rule out batching. The flag is just cleared here; an armature
    // without particles leaves it as it was.
    if (m_amHasParticle) m_batchable = false;
}

// Builds the chain layer, adapter widget, layout root, then hands the root to adoptLayout, which
// starts the normal action.
void BaseElement::initLayoutVisual(const ElementData* data)
{
    const std::string& file = data->am_file;
    FileCache::cacheFile(file, kCacheAsLayout);
    engine::ui::Widget* widget = data->cache_am_file
                                     ? FileCache::createWidget(file)
                                     : engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
    // Leaves before the old adapter is released, so a failed load does not disturb it.
    if (!widget) return;
    auto* layer = engine::ui::UILayer::create();
    // The element owns one reference to its adapter: the old one is given back before the new one
    // is created and retained.
    engine::safeRelease(m_adapterWidget);
    m_adapterWidget = AdapterWidget::create(this);
    m_adapterWidget->retain();
    m_adapterWidget->addChild(widget);
    layer->addWidget(m_adapterWidget);
    setContentSize(widget->getSize());
    // The layout fills the element's box whatever the anchor of its root:
    // a root anchored at its middle is moved up by half its size.
    const engine::Vec2& anchor = widget->getAnchorPoint();
    // With an anchor of (0.5, 0.5), a size of 200 by 100 and a position of (0, 0), the root moves
    // to (100, 50). An anchor of (0, 0) changes nothing.
    widget->setPosition(widget->getPosition() +
                        engine::Vec2(anchor.x * widget->getSize().width, anchor.y * widget->getSize().height));
    addChild(layer);
    adoptLayout(data, widget, layer);
    m_amNode = layer;
}

// Shared by layout files and the GUI of scene files. The reference taken here keeps m_widget valid
// independently of the layer that shows it.
void BaseElement::adoptLayout(const ElementData* data, engine::ui::Widget* widget, engine::ui::UILayer* layer)
{
    widget->retain();
    m_widget = widget;
    m_widget->setCascadeColorEnabled(true);
    m_widget->setCascadeOpacityEnabled(true);
    registerWidgetTouchEvent(m_widget);
    m_touchGroup = layer;
    playAm(normalSlot(data));
}
