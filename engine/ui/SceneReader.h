#pragma once
// Scene files (".json" with a top-level "classname"; format: SCENE_FORMAT.md)
// and the component that carries a scene node's UI.

#include "engine/2d/Component.h"
#include "engine/ui/UILayer.h"

#include <string>

namespace engine {
namespace ui {

// A scene node's UI: a touch layer (a child of the owner node while the
// component is attached) whose root panel holds the widget tree of a layout
// file. Named "GUIComponent". Holds the layer and the widget.
class GUIComponent : public Component {
public:
    static constexpr const char* NAME = "GUIComponent";

    // None without a widget.
    static GUIComponent* create(Widget* widget, const std::string& file = "");
    ~GUIComponent() override;

    UILayer* getTouchGroup() const { return m_layer; }
    Widget* getWidget() const { return m_widget; }
    const std::string& getFile() const { return m_file; }

private:
    GUIComponent() = default;
    UILayer* m_layer = nullptr; // retained
    Widget* m_widget = nullptr; // retained
    std::string m_file;
};

class SceneReader {
public:
    static SceneReader* getInstance();

    // A new node tree (auto-released), or none when the file is missing or
    // malformed or names a layout that cannot be read (logged with the
    // file's name; never a partial tree).
    Node* createNodeWithSceneFile(const std::string& file);
    Node* createNodeWithSceneText(const std::string& text, const std::string& file);

private:
    SceneReader() = default;
};

} // namespace ui
} // namespace engine
