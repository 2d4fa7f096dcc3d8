/*
 * Turns layout JSON into a widget tree in one pass over the parsed data. A file name is resolved
 * to text, the text is parsed and checked, the animations are read, and build then walks the tree
 * from the root down, making each widget before its children. Errors travel up as a string and are
 * logged once at the top, so a failure anywhere gives no widget at all. The reader is a shared
 * single instance whose one piece of state, the design size, is replaced by each successful read.
 */
#include "engine/ui/LayoutReader.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonData.h"
#include "engine/platform/ResourceLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace ui {

LayoutReader* LayoutReader::getInstance()
{
    static LayoutReader instance;
    return &instance;
}

Widget* LayoutReader::widgetFromJsonFile(const std::string& file)
{
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(file);
    if (path.empty()) {
        ResourceLog::error("layout: cannot find \"" + file + "\"");
        return nullptr;
    }
    // The name the caller gave is passed on, not the resolved path, so it is what the log lines
    // show and what the animations are stored under.
    return widgetFromJsonText(fu->getStringFromFile(path), file);
}

// Limits before the cast, because the bare cast would wrap: 300 would become 44, but here gives
// 255, and -5 gives 0.
static uint8_t clampByte(int i)
{
    return static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

// Takes a list of exactly three entries and otherwise returns def whole, never a mix of the two.
// For example [300, -5, 10] gives (255, 0, 10).
static Color3B readColor(const DataValue& v, const Color3B& def)
{
    const auto& l = v.asList();
    if (l.size() != 3) return def;
    return Color3B(clampByte(l[0].asInt(255)), clampByte(l[1].asInt(255)), clampByte(l[2].asInt(255)));
}

// A value of the wrong type, such as a number in quotes, quietly gives def and is not an error.
// The three helpers below follow the same rule, so a bad property never stops a layout from
// loading.
static float num(const DataValue& v, const char* key, float def)
{
    const DataValue& x = v[key];
    return x.isNumber() ? x.asFloat() : def;
}

// Stricter than num: the value must be held as an integer, so 2.5 gives def and is not cut to 2.
static int integer(const DataValue& v, const char* key, int def)
{
    const DataValue& x = v[key];
    return x.getType() == DataValue::Type::Integer ? x.asInt() : def;
}

static bool flag(const DataValue& v, const char* key, bool def)
{
    const DataValue& x = v[key];
    return x.getType() == DataValue::Type::Bool ? x.asBool() : def;
}

static std::string text(const DataValue& v, const char* key, const std::string& def = "")
{
    const DataValue& x = v[key];
    return x.isText() ? x.asString() : def;
}

static TextureResType resType(const DataValue& v)
{
    return integer(v, "resType", 0) == 1 ? TextureResType::Plist : TextureResType::Local;
}

// Makes one widget in three steps: create it by type with its special properties, apply the
// properties common to all types, then recurse into the children. Each null return leaves a
// message in error, which callers pass up unchanged.
Widget* LayoutReader::build(const DataValue& v, std::string& error, int depth)
{
    // The root has depth 0, so 65 levels are accepted and the 66th fails. This bounds the
    // recursion, and with it the stack a deeply nested file can use.
    if (depth > 64) {
        error = "widget tree too deep";
        return nullptr;
    }
    if (!v.isMap()) {
        error = "widget is not an object";
        return nullptr;
    }
    std::string type = text(v, "type");
    std::string name = text(v, "name");
    Size size(num(v, "width", 0), num(v, "height", 0));
    Widget* w = nullptr;
    bool container = false; // anchor (0, 0) by default
    if (type == "Widget") {
        w = Widget::create();
        container = true;
    } else if (type == "Panel") {
        auto* p = Layout::create();
        p->setBackGroundColor(readColor(v["bgColor"], Color3B(255, 255, 255)));
        p->setBackGroundColorOpacity(clampByte(integer(v, "bgOpacity", 0)));
        p->setClippingEnabled(flag(v, "clip", false));
        p->setBackGroundImage(text(v, "backgroundImage"));
        w = p;
        container = true;
    } else if (type == "Button") {
        auto* b = Button::create();
        b->setSize(size);
        b->loadTextures(text(v, "normal"), text(v, "pressed"), text(v, "disabled"), resType(v));
        b->setTitleText(text(v, "titleText"));
        // Called just when the file gives a number, so otherwise the button keeps the title size
        // it was created with.
        if (v["fontSize"].isNumber()) b->setTitleFontSize(num(v, "fontSize", 14));
        w = b;
    } else if (type == "Label") {
        Text* t = Text::create(text(v, "text"), text(v, "fontName", "Arial"), num(v, "fontSize", 20));
        // A text area wraps the text at its width and bounds what shows.
        Size area(std::max(0.0f, num(v, "areaWidth", 0)), std::max(0.0f, num(v, "areaHeight", 0)));
        // Negative sizes count as 0. A width of 200 with no height sets an area of 200 by 0, while
        // two zeros leave the label without a text area.
        if (area.width > 0 || area.height > 0) t->setTextAreaSize(area);
        // Limited to 0..2 before the cast, so the enum never receives a number outside that range:
        // 7 becomes 2 and -1 becomes 0.
        t->setTextHorizontalAlignment(static_cast<TextHAlignment>(std::min(2, std::max(0, integer(v, "hAlign", 0)))));
        t->setTextVerticalAlignment(static_cast<TextVAlignment>(std::min(2, std::max(0, integer(v, "vAlign", 0)))));
        w = t;
    } else if (type == "LabelBMFont") {
        w = TextBMFont::create(text(v, "text"), text(v, "fntFile"));
    } else if (type == "LabelAtlas") {
        w = TextAtlas::create(text(v, "text"), text(v, "charMapFile"), integer(v, "itemWidth", 0),
                              integer(v, "itemHeight", 0), text(v, "startChar", "0"));
    } else if (type == "ImageView") {
        auto* iv = ImageView::create();
        iv->setScale9Enabled(flag(v, "scale9", false));
        iv->setCapInsets(Rect(num(v, "capX", 0), num(v, "capY", 0), num(v, "capWidth", 0), num(v, "capHeight", 0)));
        iv->loadTexture(text(v, "image"), resType(v));
        w = iv;
    } else if (type == "LoadingBar") {
        auto* lb = LoadingBar::create();
        lb->setSize(size);
        lb->loadTexture(text(v, "texture"), resType(v));
        lb->setPercent(integer(v, "percent", 0));
        lb->setDirection(integer(v, "direction", 0) == 1 ? LoadingBar::Direction::Right : LoadingBar::Direction::Left);
        w = lb;
    } else if (type == "CheckBox") {
        auto* cb = CheckBox::create();
        cb->setSize(size);
        cb->loadTextures(text(v, "background"), text(v, "cross"), resType(v));
        cb->setSelectedState(flag(v, "selected", false));
        w = cb;
    } else if (type == "TextField") {
        auto* tf = TextField::create(text(v, "placeholder"), text(v, "fontName", "Arial"), num(v, "fontSize", 20));
        // Zero, a negative number or a missing key turns the limit off. The limit is set before
        // setText hands over the initial text.
        int maxLength = integer(v, "maxLength", 0);
        tf->setMaxLengthEnabled(maxLength > 0);
        tf->setMaxLength(maxLength);
        tf->setPasswordEnabled(flag(v, "password", false));
        tf->setText(text(v, "text"));
        w = tf;
    } else if (type == "ScrollView" || type == "ListView") {
        ScrollView* sv = type == "ListView" ? ListView::create() : ScrollView::create();
        // 2 means horizontal; any other number, like a missing key, means vertical.
        int dir = integer(v, "direction", 1);
        sv->setDirection(dir == 2 ? ScrollViewDirection::Horizontal : ScrollViewDirection::Vertical);
        sv->setClippingEnabled(flag(v, "clip", true));
        sv->setBackGroundColor(readColor(v["bgColor"], Color3B(255, 255, 255)));
        sv->setBackGroundColorOpacity(clampByte(integer(v, "bgOpacity", 0)));
        // The view's size is set before the inner container's. A list view takes an item margin in
        // place of an inner size, so innerWidth and innerHeight are not read for it.
        sv->setSize(size);
        if (auto* lv = dynamic_cast<ListView*>(sv))
            lv->setItemsMargin(num(v, "itemMargin", 0));
        else
            sv->setInnerContainerSize(Size(num(v, "innerWidth", 0), num(v, "innerHeight", 0)));
        w = sv;
        container = true;
    } else {
        error = type.empty() ? "widget \"" + name + "\" has no \"type\""
                             : "widget \"" + name + "\" has unknown type \"" + type + "\"";
        return nullptr;
    }

    w->setName(name);
    w->setTag(integer(v, "tag", -1));
    // Each axis falls back by itself: a button with just anchorX 0 gets the anchor (0, 0.5), and a
    // panel with just anchorX 1 gets (1, 0).
    w->setAnchorPoint(Vec2(num(v, "anchorX", container ? 0.0f : 0.5f), num(v, "anchorY", container ? 0.0f : 0.5f)));
    // Skipped when neither side is positive, so a label or image without a size in the file keeps
    // its own. Scroll views, and list views as a kind of them, already have their size from their
    // branch.
    if ((size.width > 0 || size.height > 0) && !dynamic_cast<ScrollView*>(w)) w->setSize(size);
    w->setPosition(Vec2(num(v, "x", 0), num(v, "y", 0)));
    w->setScaleX(num(v, "scaleX", 1));
    w->setScaleY(num(v, "scaleY", 1));
    w->setRotation(num(v, "rotation", 0));
    w->setLocalZOrder(integer(v, "zOrder", 0));
    w->setVisible(flag(v, "visible", true));
    w->setEnabled(flag(v, "enabled", true));
    // The default is the widget's current state, so a type that is touchable from creation stays
    // so unless the file says otherwise.
    w->setTouchEnabled(flag(v, "touchEnabled", w->isTouchEnabled()));
    w->setBright(flag(v, "bright", true));
    w->setOpacity(clampByte(integer(v, "opacity", 255)));
    w->setColor(readColor(v["color"], Color3B(255, 255, 255)));
    w->setFlipX(flag(v, "flipX", false));
    w->setFlipY(flag(v, "flipY", false));

    const DataValue& children = v["children"];
    // A missing key means a leaf and is fine; a value of another type is an error.
    if (!children.isNone() && !children.isList()) {
        error = "\"children\" of \"" + name + "\" is not a list";
        return nullptr; // w is auto-released
    }
    // A list view takes its children as items in file order, with no z-order or tag passed. Other
    // parents read both back from the child, which works because build has set them by then.
    auto* list = dynamic_cast<ListView*>(w);
    for (const auto& cv : children.asList()) {
        Widget* child = build(cv, error, depth + 1);
        if (!child) return nullptr;
        if (list)
            list->pushBackCustomItem(child);
        else
            w->addChild(child, child->getLocalZOrder(), child->getTag());
    }
    return w;
}

Widget* LayoutReader::widgetFromJsonText(const std::string& json, const std::string& file)
{
    DataValue root;
    std::string err;
    // The first failed check decides the message. The parse branch is empty because parse writes
    // its own message into err, and root is looked into just after a successful parse.
    if (json.empty())
        err = "empty file";
    else if (!JsonData::parse(json, root, &err)) {
    } else if (!root.isMap())
        err = "top level is not an object";
    else if (!root["widgetTree"].isMap())
        err = "missing \"widgetTree\" object";
    if (!err.empty()) {
        ResourceLog::error("layout: \"" + file + "\": " + err);
        return nullptr;
    }
    std::vector<LayoutAction*> actions;
    // Checked before any widget is made, and one bad entry rejects the whole layout. A duration of
    // 0 is accepted.
    for (const auto& av : root["animations"].asList()) {
        if (!av.isMap() || !av["name"].isText() || !av["duration"].isNumber() || av["duration"].asFloat() < 0) {
            ResourceLog::error("layout: \"" + file + "\": an animation needs a \"name\" and a \"duration\" >= 0");
            return nullptr;
        }
        actions.push_back(
            LayoutAction::create(av["name"].asString(), av["duration"].asFloat(), flag(av, "loop", false)));
    }
    Widget* w = build(root["widgetTree"], err, 0);
    if (!w) {
        ResourceLog::error("layout: \"" + file + "\": " + err);
        return nullptr;
    }
    // Reached after a full success, so a failed read leaves the earlier design size and the
    // registered actions as they were.
    m_designSize = Size(num(root, "designWidth", 0), num(root, "designHeight", 0));
    auto* am = LayoutActionManager::getInstance();
    // When a layout is read again under the same name, the actions registered first stay and the
    // new list is not used.
    if (!am->hasFile(file)) am->setActions(file, actions);
    return w;
}

} // namespace ui
} // namespace engine
