/*
 * Builds a node tree from scene JSON and hangs UI layouts on its nodes. The text is parsed and its
 * top level checked, then build recurses through the game objects, calling LayoutReader for each
 * component's layout file. A widget read that way is wrapped in a GUIComponent, whose touch layer
 * becomes a child of the node. The first error at any depth ends the whole read and is logged with
 * the scene's name.
 */
#include "engine/ui/SceneReader.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonData.h"
#include "engine/platform/ResourceLog.h"
#include "engine/ui/LayoutReader.h"

namespace engine {
namespace ui {

GUIComponent* GUIComponent::create(Widget* widget, const std::string& file)
{
    if (!widget) return nullptr;
    auto* c = autoreleased(new GUIComponent());
    c->m_name = NAME;
    c->m_file = file;
    c->m_widget = widget;
    widget->retain();
    c->m_layer = UILayer::create();
    // The layer has no parent yet, so this reference keeps it alive until the owner node adds it,
    // and for as long as the component lives.
    c->m_layer->retain();
    c->m_layer->addWidget(widget);
    return c;
}

GUIComponent::~GUIComponent()
{
    safeRelease(m_widget);
    safeRelease(m_layer);
}

SceneReader* SceneReader::getInstance()
{
    static SceneReader instance;
    return &instance;
}

Node* SceneReader::createNodeWithSceneFile(const std::string& file)
{
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(file);
    if (path.empty()) {
        ResourceLog::error("scene: cannot find \"" + file + "\"");
        return nullptr;
    }
    return createNodeWithSceneText(fu->getStringFromFile(path), file);
}

namespace {

// Counts scene objects from 0 at the root, so 65 levels pass. Each layout file starts its own
// count.
constexpr int MAX_DEPTH = 64;

float num(const DataValue& v, const char* key, float def)
{
    const DataValue& x = v[key];
    return x.isNumber() ? x.asFloat() : def;
}

// Builds one node and its game objects; none (with `err` set) on any error.
Node* build(const DataValue& v, std::string& err, int depth)
{
    if (depth > MAX_DEPTH) {
        err = "objects nested too deep";
        return nullptr;
    }
    // An object's classname has to be text but its value is not compared, unlike a component's
    // below.
    if (!v.isMap() || !v["classname"].isText()) {
        err = "an object needs a \"classname\"";
        return nullptr;
    }
    Node* node = Node::create();
    node->setName(v["name"].asString());
    // Without an integer tag the node keeps the one it was created with.
    if (v["tag"].getType() == DataValue::Type::Integer) node->setTag(v["tag"].asInt());
    node->setPosition(num(v, "x", 0), num(v, "y", 0));
    node->setScaleX(num(v, "scaleX", 1));
    node->setScaleY(num(v, "scaleY", 1));
    node->setRotation(num(v, "rotation", 0));
    // A number outside int keeps the default, as every integer of the formats does.
    node->setLocalZOrder(v["zorder"].isNumber() ? v["zorder"].asInt(0) : 0);
    if (v["visible"].getType() == DataValue::Type::Bool) node->setVisible(v["visible"].asBool());
    const DataValue& canvas = v["CanvasSize"];
    if (canvas.isMap()) node->setContentSize(Size(num(canvas, "_width", 0), num(canvas, "_height", 0)));

    for (const DataValue& cv : v["components"].asList()) {
        if (!cv.isMap() || cv["classname"].asString() != GUIComponent::NAME || !cv["file"].isText()) {
            err = "a component needs \"classname\" \"GUIComponent\" and a \"file\"";
            return nullptr;
        }
        std::string layout = cv["file"].asString();
        // On failure LayoutReader has already logged the cause, so the scene's error line just
        // adds which layout it was. Each layout read here also replaces the design size the shared
        // reader reports.
        Widget* widget = LayoutReader::getInstance()->widgetFromJsonFile(layout);
        if (!widget) {
            err = "cannot read the layout \"" + layout + "\"";
            return nullptr;
        }
        GUIComponent* gui = GUIComponent::create(widget, layout);
        // A second component on the same node is refused, and its layer must not be added, so the
        // child is attached after this check.
        if (!node->addComponent(gui)) {
            err = "a node has one \"GUIComponent\" at most";
            return nullptr;
        }
        node->addChild(gui->getTouchGroup());
    }
    for (const DataValue& child : v["gameobjects"].asList()) {
        Node* c = build(child, err, depth + 1);
        if (!c) return nullptr;
        node->addChild(c);
    }
    return node;
}

} // namespace

Node* SceneReader::createNodeWithSceneText(const std::string& text, const std::string& file)
{
    DataValue root;
    std::string err;
    if (text.empty())
        err = "empty file";
    else if (!JsonData::parse(text, root, &err)) {
    } else if (!root.isMap() || !root["classname"].isText())
        err = "top level needs a \"classname\"";
    // Both a failed check above and a failed build leave their message in err, so one log line
    // serves for both.
    Node* node = err.empty() ? build(root, err, 0) : nullptr;
    if (!node) ResourceLog::error("scene: \"" + file + "\": " + err);
    return node;
}

} // namespace ui
} // namespace engine
