/*
 * Gives scripts one stable value per engine object and builds the dotted paths that are logged for
 * touches. A push first narrows a plain "Widget" to a kind the state knows, then marks the object
 * as script-bound through the cast listed for its type, and last hands it to tolua under that
 * name. The two path functions share one walk up the parents and differ in whether plain widgets
 * count.
 */
#include "System/Script/ElementBindings.h"

#include <cstring>

#include <tolua++.h>

extern "C" {
#include <lauxlib.h>
}

#include "engine/platform/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

// The void* must go back to the very type it came from before it becomes a Ref*: the second
// conversion may shift the address when Ref is not the first base of T.
template <typename T>
engine::Ref* asRef(void* object)
{
    return static_cast<T*>(object);
}

// The engine types the package pushes, each with the cast from the pointer
// the generated code hands over (it was a T* before it became a void*).
struct RefType {
    const char* name;
    engine::Ref* (*cast)(void*);
};
const RefType kRefTypes[] = {
    {"Ref", asRef<engine::Ref>},
    {"Node", asRef<engine::Node>},
    {"NodeRGBA", asRef<engine::NodeRGBA>},
    {"Armature", asRef<engine::Armature>},
    {"Widget", asRef<engine::ui::Widget>},
    {"Text", asRef<engine::ui::Text>},
    {"ImageView", asRef<engine::ui::ImageView>},
    {"ListView", asRef<engine::ui::ListView>},
    {"BaseElement", asRef<BaseElement>},
    {"World", asRef<World>},
    {"UIElement", asRef<UIElement>},
    {"ConfirmDialog", asRef<ConfirmDialog>},
    {"RichTextElement", asRef<RichTextElement>},
    {"TextInputElement", asRef<TextInputElement>},
    {"NetworkManager", asRef<NetworkManager>},
    {"ItemsVarData", asRef<ItemsVarData>},
    {"PlaneModel", asRef<PlaneModel>},
    {"StageModel", asRef<StageModel>},
    {"ItemModel", asRef<ItemModel>},
};

// Walks from the node to the root and puts each name in front, so "btn" inside "bar" inside
// "scene" grows from "btn" to "bar.btn" to "scene.bar.btn". Nodes that are neither elements nor
// counted widgets add nothing, and a null node gives an empty path.
std::string joinUpwards(engine::Node* node, bool widgets)
{
    std::string path;
    for (engine::Node* n = node; n; n = n->getParent()) {
        std::string name;
        if (auto* e = dynamic_cast<BaseElement*>(n))
            name = e->getIName();
        else if (widgets && dynamic_cast<engine::ui::Widget*>(n))
            name = n->getName();
        else
            continue;
        path = path.empty() ? name : name + "." + path;
    }
    return path;
}

// A widget goes to the scripts as its own kind where the engine-widget
// package binds that kind (and the state has it), else as a plain Widget.
const char* widgetKind(lua_State* L, engine::ui::Widget* widget)
{
    const char* kind = dynamic_cast<engine::ui::ListView*>(widget)    ? "ListView"
                       : dynamic_cast<engine::ui::Text*>(widget)      ? "Text"
                       : dynamic_cast<engine::ui::ImageView*>(widget) ? "ImageView"
                                                                      : "Widget";
    // An unregistered kind pushes nil here, so the pop is needed in both cases to leave the stack
    // as it was.
    luaL_getmetatable(L, kind);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    return known ? kind : "Widget";
}

} // namespace

// A null object skips both the narrowing and the marking and reaches the script as nil. A type
// name absent from the table is still pushed, but without markScriptBound.
void elementScriptPushRef(lua_State* L, void* object, const char* typeName)
{
    if (object && std::strcmp(typeName, "Widget") == 0)
        typeName = widgetKind(L, static_cast<engine::ui::Widget*>(object));
    if (object) {
        for (const auto& t : kRefTypes) {
            if (std::strcmp(t.name, typeName) == 0) {
                t.cast(object)->markScriptBound();
                break;
            }
        }
    }
    tolua_pushusertype(L, object, typeName);
}

std::string elementTouchPath(BaseElement* element)
{
    return joinUpwards(element, false);
}

std::string widgetTouchPath(BaseElement* element)
{
    return joinUpwards(element, true);
}

void printElementTouchPath(BaseElement* element, const std::string& text)
{
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    engine::logDebug("%s %s", text.c_str(), elementTouchPath(element).c_str());
}

void printWidgetTouchPath(BaseElement* element, const std::string& text)
{
    engine::logDebug("%s %s", text.c_str(), widgetTouchPath(element).c_str());
}

void ElementScript::setTitle(ConfirmDialog* dialog, const std::string& text)
{
    if (auto* label = dynamic_cast<engine::ui::Text*>(dialog->findWidgetByName("text_title"))) label->setText(text);
}
