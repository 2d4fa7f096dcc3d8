// Panel, button, text, image, loading bar, check box and text field widgets.
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Utf8.h"
#include "engine/renderer/TextureCache.h"

namespace engine {
namespace ui {

// Returns whether the sprite got the image. A null sprite, an empty name or a local file that
// yields no texture leaves the sprite as it was.
bool loadSpriteImage(Sprite* sprite, const std::string& name, TextureResType type)
{
    if (!sprite || name.empty()) return false;
    if (type == TextureResType::Plist) return sprite->setSpriteFrame(name);
    Texture2D* t = TextureCache::getInstance()->addImage(name);
    if (!t) return false;
    sprite->setTexture(t);
    return true;
}

// Takes the reference that a widget holds on its renderer; the release in the widget's destructor
// balances it. The node must not be null.
template <typename T>
static T* retained(T* node)
{
    node->retain();
    return node;
}

// ---- Layout

Layout::Layout()
{
    // Replaces the centred anchor set by the Widget constructor, so a layout is positioned by its
    // origin corner.
    setAnchorPoint(Vec2(0, 0));
}

Layout* Layout::create()
{
    return autoreleased(new Layout());
}

void Layout::copySpecialProperties(Widget* model)
{
    // The cast also guards against a model of another kind, from which nothing is copied.
    if (auto* m = dynamic_cast<Layout*>(model)) {
        m_bgColor = m->m_bgColor;
        m_bgOpacity = m->m_bgOpacity;
        m_bgImage = m->m_bgImage;
        m_clipping = m->m_clipping;
    }
}

// ---- Button

Button::Button()
{
    m_touchEnabled = true;
    // Neither node is added as a child, so these references are what keeps them alive.
    m_renderer = retained(Sprite::create());
    m_title = retained(Label::create("", "Arial", 14));
}

Button::~Button()
{
    m_renderer->release();
    m_title->release();
}

Button* Button::create()
{
    return autoreleased(new Button());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type)
{
    Button* b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type)
{
    m_resType = type;
    m_normal = normal;
    m_pressed = pressed;
    m_disabled = disabled;
    // The normal image sets the size only while both dimensions are zero. A button already sized
    // 80 by 30, by hand or by copyProperties, stays 80 by 30 whatever the image measures.
    if (getContentSize().width == 0 && getContentSize().height == 0) {
        // Measured on a separate sprite, because m_renderer may have to show the pressed or
        // disabled image instead.
        Sprite* probe = Sprite::create();
        if (loadSpriteImage(probe, normal, type)) setContentSize(probe->getContentSize());
    }
    onPressStateChanged();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type)
{
    // The other two names are passed through unchanged, but the button keeps one resource type, so
    // the type given here applies to all three. The same holds for the two loaders below.
    loadTextures(name, m_pressed, m_disabled, type);
}

void Button::loadTexturePressed(const std::string& name, TextureResType type)
{
    loadTextures(m_normal, name, m_disabled, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type)
{
    loadTextures(m_normal, m_pressed, name, type);
}

void Button::showImage(const std::string& name)
{
    m_current = name;
    loadSpriteImage(m_renderer, name, m_resType);
}

void Button::onPressStateChanged()
{
    // Not being bright outranks the highlight. A missing pressed or disabled image falls back to
    // the normal one, so a button with only a normal image looks the same in every state.
    if (!m_bright)
        showImage(m_disabled.empty() ? m_normal : m_disabled);
    else if (m_brightStyle == BrightStyle::Highlight)
        showImage(m_pressed.empty() ? m_normal : m_pressed);
    else
        showImage(m_normal);
}

void Button::setTitleText(const std::string& text)
{
    m_title->setString(text);
}

void Button::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<Button*>(model)) {
        // The size was copied before this hook runs, so loadTextures adopts the image's size only
        // if the model's own size was zero.
        loadTextures(m->m_normal, m->m_pressed, m->m_disabled, m->m_resType);
        setTitleText(m->getTitleText());
        setTitleFontSize(m->getTitleFontSize());
        setTitleColor(m->getTitleColor());
    }
}

// ---- Text

Text::Text()
{
    m_label = retained(Label::create());
}
Text::~Text()
{
    m_label->release();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    Text* t = autoreleased(new Text());
    // The font is set on the label directly; the setText that follows brings the widget's size up
    // to date for all three values.
    t->m_label->setFontName(fontName);
    t->m_label->setFontSize(fontSize);
    t->setText(text);
    return t;
}

void Text::setText(const std::string& text)
{
    m_label->setString(text);
    // The widget's size has to follow the label's, so a setter that changes the text's extent ends
    // with this call.
    syncSize();
}

void Text::setFontSize(float size)
{
    m_label->setFontSize(size);
    syncSize();
}

void Text::setTextAreaSize(const Size& size)
{
    m_label->setDimensions(size);
    syncSize();
}

void Text::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<Text*>(model)) {
        // Going straight to the label avoids a size update per property; setText at the end does
        // it once, with everything in place.
        m_label->setFontName(m->getFontName());
        m_label->setFontSize(m->getFontSize());
        m_label->setDimensions(m->m_label->getDimensions());
        m_label->setHorizontalAlignment(m->m_label->getHorizontalAlignment());
        m_label->setVerticalAlignment(m->m_label->getVerticalAlignment());
        setText(m->getStringValue());
    }
}

TextBMFont::TextBMFont()
{
    m_label = retained(LabelBMFont::create());
}
TextBMFont::~TextBMFont()
{
    m_label->release();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile)
{
    TextBMFont* t = autoreleased(new TextBMFont());
    // The font comes first because setText takes the widget's size from the label straight after
    // setting the string.
    t->setFntFile(fntFile);
    t->setText(text);
    return t;
}

void TextBMFont::setText(const std::string& text)
{
    m_label->setString(text);
    setContentSize(m_label->getContentSize());
}

void TextBMFont::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<TextBMFont*>(model)) {
        // Same order as in create: the size is read in setText and depends on the font.
        setFntFile(m->getFntFile());
        setText(m->getStringValue());
    }
}

TextAtlas::TextAtlas()
{
    // An empty label stands in until setProperty builds the real one, so m_label is never null and
    // the destructor can release it.
    m_label = retained(LabelAtlas::create("", "", 0, 0, '0'));
}
TextAtlas::~TextAtlas()
{
    m_label->release();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar)
{
    TextAtlas* t = autoreleased(new TextAtlas());
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return t;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startChar)
{
    // The parameters are kept because copySpecialProperties needs them to build an equal label for
    // a clone.
    m_charMap = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    // Only the first byte of startChar counts, and an empty string means '0'. The cast to unsigned
    // char keeps bytes above 127 from turning negative.
    LabelAtlas* l = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight,
                                       startChar.empty() ? '0' : static_cast<unsigned char>(startChar[0]));
    // The reference moves from the old label to the new one; create does not leave the widget
    // owning it.
    l->retain();
    m_label->release();
    m_label = l;
    // The new label has not received the widget's displayed opacity and colour. Running the update
    // again with the parent's values passes them on to the virtual renderer.
    updateDisplayedOpacity(parentDisplayedOpacity());
    updateDisplayedColor(parentDisplayedColor());
    setContentSize(m_label->getContentSize());
}

void TextAtlas::setStringValue(const std::string& text)
{
    m_label->setString(text);
    setContentSize(m_label->getContentSize());
}

void TextAtlas::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<TextAtlas*>(model))
        setProperty(m->getStringValue(), m->m_charMap, m->m_itemWidth, m->m_itemHeight, m->m_startChar);
}

// ---- ImageView

ImageView::ImageView()
{
    m_renderer = retained(Sprite::create());
}
ImageView::~ImageView()
{
    m_renderer->release();
}

ImageView* ImageView::create()
{
    return autoreleased(new ImageView());
}

ImageView* ImageView::create(const std::string& image, TextureResType type)
{
    ImageView* v = create();
    v->loadTexture(image, type);
    return v;
}

void ImageView::loadTexture(const std::string& name, TextureResType type)
{
    m_image = name;
    m_resType = type;
    Sprite* s = Sprite::create();
    // On failure the fresh, imageless sprite still replaces the old one, while the widget's size
    // stays as it was.
    m_loaded = loadSpriteImage(s, name, type);
    s->retain();
    m_renderer->release();
    m_renderer = s;
    // As in TextAtlas::setProperty, a replaced renderer has to be given the displayed opacity and
    // colour again.
    updateDisplayedOpacity(parentDisplayedOpacity());
    updateDisplayedColor(parentDisplayedColor());
    // A scale-9 image is stretched to the widget, so there the widget's size must not follow the
    // image.
    if (m_loaded && !m_scale9) setContentSize(s->getContentSize());
}

void ImageView::setScale9Enabled(bool on)
{
    // Changes no size by itself; it decides what later calls to loadTexture and setSize do.
    m_scale9 = on;
}

void ImageView::setSize(const Size& size)
{
    if (!m_scale9 && m_loaded) return; // a plain image keeps its own size
    Widget::setSize(size);
}

void ImageView::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<ImageView*>(model)) {
        m_scale9 = m->m_scale9;
        m_capInsets = m->m_capInsets;
        // For a plain image loadTexture resets the size to the image's own, so the size already
        // copied from the model is saved and put back. It goes through setContentSize because
        // setSize ignores the request for a loaded plain image.
        Size size = getContentSize();
        loadTexture(m->m_image, m->m_resType);
        setContentSize(size);
    }
}

// ---- LoadingBar

LoadingBar::LoadingBar()
{
    m_renderer = retained(Sprite::create());
}
LoadingBar::~LoadingBar()
{
    m_renderer->release();
}

LoadingBar* LoadingBar::create(const std::string& texture, int percent)
{
    LoadingBar* b = autoreleased(new LoadingBar());
    if (!texture.empty()) b->loadTexture(texture);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type)
{
    m_texture = name;
    m_resType = type;
    // The image gives the size only while the width is zero, so a bar sized earlier keeps its
    // size.
    if (loadSpriteImage(m_renderer, name, type) && getContentSize().width == 0)
        setContentSize(m_renderer->getContentSize());
}

void LoadingBar::setPercent(int percent)
{
    // Out-of-range values are clamped: -5 becomes 0 and 140 becomes 100.
    m_percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

void LoadingBar::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<LoadingBar*>(model)) {
        m_texture = m->m_texture;
        m_resType = m->m_resType;
        // Loads the image without loadTexture, so the size copied from the model stands even when
        // its width is zero.
        loadSpriteImage(m_renderer, m_texture, m_resType);
        m_percent = m->m_percent;
        m_direction = m->m_direction;
    }
}

// ---- CheckBox

CheckBox::CheckBox()
{
    m_touchEnabled = true;
    m_renderer = retained(Sprite::create());
}

CheckBox::~CheckBox()
{
    m_renderer->release();
}

CheckBox* CheckBox::create()
{
    return autoreleased(new CheckBox());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type)
{
    CheckBox* c = create();
    c->loadTextures(background, cross, type);
    return c;
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross, TextureResType type)
{
    m_background = background;
    m_cross = cross;
    m_resType = type;
    // The box takes its size from the background image, and only while its width is zero.
    if (loadSpriteImage(m_renderer, background, type) && getContentSize().width == 0)
        setContentSize(m_renderer->getContentSize());
}

void CheckBox::onTouchEnded(const Vec2& worldPoint)
{
    // Read before the base call, which clears m_focus. A touch taken over by a scroll view needs
    // no separate test: loseTouchFocus cleared the focus, and moves do not restore it.
    bool inside = m_focus && hitTest(worldPoint);
    Widget::onTouchEnded(worldPoint);
    if (!inside) return;
    // Flipped before the callback, so the listener sees the new state. The touch listener has
    // already been told of the end by then.
    m_selected = !m_selected;
    if (m_listener) {
        // Called through a copy, as the listener may replace itself, with the widget retained in
        // case the callback lets go of it.
        Listener cb = m_listener;
        retain();
        cb(this, m_selected ? CheckBoxEventType::Selected : CheckBoxEventType::Unselected);
        release();
    }
}

void CheckBox::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<CheckBox*>(model)) {
        loadTextures(m->m_background, m->m_cross, m->m_resType);
        // Set directly, so copying a selected box does not notify a listener.
        m_selected = m->m_selected;
    }
}

// ---- TextField

TextField::TextField()
{
    m_touchEnabled = true;
    m_label = retained(Label::create());
}

TextField::~TextField()
{
    m_label->release();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    TextField* t = autoreleased(new TextField());
    t->m_placeholder = placeholder;
    t->m_label->setFontName(fontName);
    t->m_label->setFontSize(fontSize);
    t->refreshLabel();
    return t;
}

void TextField::refreshLabel()
{
    std::string shown = m_text;
    // One star per character as counted by utf8Length, not per byte, so the mask does not betray
    // multi-byte text.
    if (m_password) shown = std::string(utf8Length(m_text), '*');
    // An empty text gives an empty mask, so the placeholder appears unmasked in password mode too.
    m_label->setString(shown.empty() ? m_placeholder : shown);
}

void TextField::setText(const std::string& text)
{
    // The limit applies only when it is enabled and positive. Unlike insertText, this works on a
    // detached field and sends no event.
    m_text = (m_maxLengthEnabled && m_maxLength > 0) ? utf8Truncate(text, static_cast<size_t>(m_maxLength)) : text;
    refreshLabel();
}

void TextField::send(TextFieldEventType type)
{
    if (!m_listener) return;
    Listener cb = m_listener;
    retain();
    cb(this, type);
    release();
}

void TextField::attachWithIME()
{
    if (m_attached) return;
    // Set before the event goes out, so a listener that calls attachWithIME again returns at once
    // instead of recursing.
    m_attached = true;
    send(TextFieldEventType::Attach);
}

void TextField::detachWithIME()
{
    if (!m_attached) return;
    m_attached = false;
    send(TextFieldEventType::Detach);
}

void TextField::insertText(const std::string& text)
{
    if (!m_attached || text.empty()) return;
    std::string next = m_text + text;
    if (m_maxLengthEnabled && m_maxLength > 0) next = utf8Truncate(next, static_cast<size_t>(m_maxLength));
    // A full field swallows the input silently: with a limit of 5, "hello" plus "x" is cut back to
    // "hello" and no InsertText is sent.
    if (next == m_text) return;
    m_text = next;
    refreshLabel();
    send(TextFieldEventType::InsertText);
}

void TextField::deleteBackward()
{
    if (!m_attached || m_text.empty()) return;
    // Erases from the start of the last character to the end, so a multi-byte character goes as a
    // whole and no partial sequence remains.
    m_text.erase(utf8LastCharStart(m_text));
    refreshLabel();
    send(TextFieldEventType::DeleteBackward);
}

void TextField::onTouchEnded(const Vec2& worldPoint)
{
    // Taken before the base call for the same reason as in CheckBox: the base clears m_focus.
    bool inside = m_focus && hitTest(worldPoint);
    Widget::onTouchEnded(worldPoint);
    if (inside) attachWithIME();
}

void TextField::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<TextField*>(model)) {
        m_placeholder = m->m_placeholder;
        m_maxLength = m->m_maxLength;
        m_maxLengthEnabled = m->m_maxLengthEnabled;
        m_password = m->m_password;
        m_label->setFontName(m->m_label->getFontName());
        m_label->setFontSize(m->m_label->getFontSize());
        // Comes last because it applies the limit and the password mode copied above and refreshes
        // the label with the copied font. Whether the model is attached is not copied.
        setText(m->m_text);
    }
}

} // namespace ui
} // namespace engine
