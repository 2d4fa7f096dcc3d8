#pragma once
// An image from a file or a sprite-sheet frame, optionally nine-sliced. Its
// size is the image's unless nine-slicing is on (then it is set freely).

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& image, TextureResType type = TextureResType::Local);
    ~ImageView() override;
    std::string getDescription() const override { return "ImageView"; }

    // An image that cannot be found leaves the view empty (its name is still kept).
    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getTextureName() const { return m_image; }
    TextureResType getTextureResType() const { return m_resType; }
    bool hasImage() const { return m_loaded; }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    void setSize(const Size& size) override;
    Node* getVirtualRenderer() override { return m_renderer; }

protected:
    ImageView();
    Widget* createCloneInstance() override { return ImageView::create(); }
    void copySpecialProperties(Widget* model) override;

    Sprite* m_renderer = nullptr;
    std::string m_image;
    TextureResType m_resType = TextureResType::Local;
    bool m_loaded = false;
    bool m_scale9 = false;
    Rect m_capInsets;
};

// Loads an image by resource type into a sprite; false when it is missing.
bool loadSpriteImage(Sprite* sprite, const std::string& name, TextureResType type);

} // namespace ui
} // namespace engine
