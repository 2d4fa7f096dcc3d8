/*
 * Walks a scene graph depth first and paints its visible nodes into a Canvas. render sets the
 * shared canvas and restarts the fallback list; visit then joins a node's transform to its
 * parent's and recurses through visitChildren, once for the children below the node and once for
 * the rest. Clips are pushed as canvas masks before those children and popped after them. draw
 * chooses a way to paint by the node's dynamic type and deals with that node's own content, not
 * its child list. Where a node's main art can't be loaded, drawFallback outlines it and notes its
 * description.
 */
#include "engine/view/SceneRenderer.h"

#include "engine/2d/BitmapFont.h"
#include "engine/2d/ClippingNode.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureBatchNode.h"
#include "engine/ui/RichText.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/TextMetrics.h"
#include "engine/2d/Layer.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/ShaderHolder.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "engine/view/NineSlice.h"
#include "engine/view/PackDrawing.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {
namespace view {

namespace {

// The offset is in local points and applies before `t`: under a scale of 2, an x of 10 moves the
// result 20 frame pixels.
AffineTransform translate(const AffineTransform& t, float x, float y)
{
    AffineTransform m;
    m.tx = x;
    m.ty = y;
    return AffineTransform::concat(m, t);
}

AffineTransform scaled(const AffineTransform& t, float sx, float sy)
{
    AffineTransform m;
    m.a = sx;
    m.d = sy;
    return AffineTransform::concat(m, t);
}

// Pixels per local point along the transform (for text resolution).
float pixelScale(const AffineTransform& t)
{
    // The determinant is the area factor, so its root is a mean scale: 2 by 8 gives 4. The
    // absolute value lets the frame's y flip through, and a collapsed or non-finite transform
    // gives 1, which keeps text sizes and line widths usable.
    float det = std::fabs(t.a * t.d - t.b * t.c);
    return det > 0.0f && std::isfinite(det) ? std::sqrt(det) : 1.0f;
}

// No program and a key not listed here both mean no colour maths. A program's extra texture is a
// separate matter, settled by secondTexture.
ColorMath mathOf(const GLProgram* program)
{
    if (!program) return ColorMath::None;
    const std::string& key = program->getKey();
    if (key == "grey_scale") return ColorMath::Grey;
    if (key == "grey_scale_dim") return ColorMath::GreyDim;
    if (key == "blink_white") return ColorMath::White;
    return ColorMath::None;
}

Paint paintOf(const NodeRGBA* rgba, const BlendFunc& blend, const GLProgram* program)
{
    const Color3B& c = rgba->getDisplayedColor();
    Paint p = Paint::of(c.r, c.g, c.b, rgba->getDisplayedOpacity(), blend);
    p.math = mathOf(program);
    return p;
}

// Nodes without a displayed colour keep the default paint colour; blend function and colour maths
// are still set for them.
Paint paintOf(const Node* node, const BlendFunc& blend)
{
    if (auto rgba = dynamic_cast<const NodeRGBA*>(node)) return paintOf(rgba, blend, getNodeShader(node));
    Paint p;
    p.blend = blend;
    p.math = mathOf(getNodeShader(node));
    return p;
}

Paint paintOf(const Color4F& c, const BlendFunc& blend)
{
    auto clamp01 = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    Paint p;
    p.a = clamp01(c.a);
    // Colour is stored premultiplied, so alpha must be clamped first: red 1 at alpha 0.5 becomes
    // 0.5.
    p.r = clamp01(c.r) * p.a;
    p.g = clamp01(c.g) * p.a;
    p.b = clamp01(c.b) * p.a;
    p.blend = blend;
    return p;
}

std::vector<Vec2> toFramePoints(const std::vector<Vec2>& pts, const AffineTransform& t)
{
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec2& p : pts) out.push_back(t.apply(p));
    return out;
}

} // namespace

AffineTransform SceneRenderer::worldToFrame(const GLView* glview)
{
    AffineTransform t;
    if (!glview) return t;
    float s = glview->getScaleX();
    Vec2 o = glview->getVisibleOrigin();
    // World y grows upwards and frame rows grow downwards, hence the negative d. With scale 2,
    // visible origin (10, 5) and frame height 640, tx is -20 and ty is 650, so the origin lands on
    // (0, 640), the lower left corner.
    t.a = s;
    t.d = -s;
    t.tx = -o.x * s;
    t.ty = glview->getFrameSize().height + o.y * s;
    return t;
}

void SceneRenderer::renderRunningScene(Canvas& canvas)
{
    canvas.clear(0, 0, 0, 255);
    Director* d = Director::getInstance();
    Scene* scene = d->getRunningScene();
    if (scene) render(scene, canvas, worldToFrame(d->getOpenGLView()));
}

void SceneRenderer::render(Node* root, Canvas& canvas, const AffineTransform& w2f)
{
    // Valid only during this call: the canvas belongs to the caller, and the drawing helpers below
    // rely on this pointer, so they must run inside render.
    m_canvas = &canvas;
    m_fallbacks.clear();
    if (root) {
        // The root's parent chain places it; its own transform is applied by visit.
        AffineTransform parentToFrame = w2f;
        if (Node* parent = root->getParent())
            parentToFrame = AffineTransform::concat(parent->getNodeToWorldTransform(), w2f);
        visit(root, parentToFrame);
    }
    m_canvas = nullptr;
}

void SceneRenderer::visitChildren(Node* node, const AffineTransform& toFrame, bool below)
{
    // Drawing never changes the tree, so the list is walked as it is.
    const std::vector<Node*>& children = node->getChildren();
    // Children keep their list order within both passes; nothing is sorted here. A z order of 0
    // counts as above the node.
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        if ((child->getLocalZOrder() < 0) == below) visit(child, toFrame);
    }
}

void SceneRenderer::visit(Node* node, const AffineTransform& parentToFrame)
{
    if (!node->isVisible()) return;
    AffineTransform toFrame = AffineTransform::concat(node->getNodeToParentTransform(), parentToFrame);
    // A plain sprite (most of a battle) is none of the kinds below.
    if (typeid(*node) == typeid(Sprite)) {
        visitChildren(node, toFrame, true);
        drawSprite(static_cast<Sprite*>(node), toFrame);
        visitChildren(node, toFrame, false);
        return;
    }
    if (auto w = dynamic_cast<ui::Widget*>(node)) {
        if (!w->isEnabled()) return;
    }

    if (auto t = dynamic_cast<TransitionScene*>(node)) {
        // The scene visited last covers the other. Both are drawn with the transition's transform
        // as their parent's, and the return keeps the transition's own child list from being drawn
        // as well.
        Scene* first = t->isInSceneOnTop() ? t->getOutScene() : t->getInScene();
        Scene* second = t->isInSceneOnTop() ? t->getInScene() : t->getOutScene();
        if (first) visit(first, toFrame);
        if (second) visit(second, toFrame);
        return;
    }

    // Counts the masks pushed for this node so that exactly as many are popped at the end. A node
    // can match more than one of the tests below, and a missed pop would clip whatever is drawn
    // next.
    int masks = 0;
    if (auto clip = dynamic_cast<ClippingNode*>(node)) {
        // The stencil is drawn through the normal walk, subtree included, but into a mask capture
        // instead of the picture. A clipping node without a stencil leaves its children unclipped.
        if (Node* stencil = clip->getStencil()) {
            m_canvas->beginMaskCapture(clip->getAlphaThreshold());
            visit(stencil, toFrame);
            m_canvas->pushMask(m_canvas->endMaskCapture(), clip->isInverted());
            ++masks;
        }
    }
    if (auto panel = dynamic_cast<ui::Layout*>(node)) {
        if (panel->isClippingEnabled()) {
            // Pushed before the first visitChildren call, so the box limits the panel's background
            // and the children below it as well as those above.
            clipToBox(panel->getContentSize(), toFrame);
            ++masks;
        }
    }

    if (auto rich = dynamic_cast<ui::RichText*>(node)) {
        // A rich text that keeps its size shows only what lies in its box.
        if (!rich->isIgnoreContentAdaptWithSize()) {
            clipToBox(rich->getContentSize(), toFrame);
            ++masks;
        }
    }

    visitChildren(node, toFrame, true);
    draw(node, toFrame);
    visitChildren(node, toFrame, false);
    while (masks-- > 0) m_canvas->popMask();
}

namespace {

// What is needed to paint a sprite's picture in its node's local space. `rect` and `drawn` are
// kept apart because source pixels and local size can differ, as they do for the white pixel
// texture.
struct SpriteArt {
    // Not owned; points at the image the ImageStore returned.
    const Image* image = nullptr;
    Rect rect;   // source pixels
    Vec2 offset; // of the drawn rectangle inside the content box
    Size drawn;  // local size of the drawn rectangle
};

// Fails only when the sprite has no texture. An image that couldn't be read still gives true, so
// callers must test art.image->empty() before drawing.
bool spriteArt(ImageStore& images, Sprite* s, SpriteArt& art)
{
    Texture2D* tex = s->getTexture();
    if (!tex) return false;
    art.image = &images.get(tex->getKey());
    art.rect = s->getTextureRect();
    if (art.rect.size.width <= 0 || art.rect.size.height <= 0)
        art.rect = Rect(0, 0, static_cast<float>(tex->getPixelsWide()), static_cast<float>(tex->getPixelsHigh()));
    // Taken before the next line shrinks the source: a 100 by 20 rectangle on the white pixel
    // texture is still drawn at 100 by 20, from a 1 by 1 source.
    art.drawn = art.rect.size;
    if (tex->getKey() == Texture2D::WHITE_PIXEL_KEY) art.rect = Rect(0, 0, 1, 1); // one pixel, stretched
    const Size& content = s->getContentSize();
    // The picture is centred in the content box, then moved by the frame's offset. A 40 wide
    // picture in a 50 wide box starts at x 5, and a frame offset of 3 makes that 8.
    art.offset = Vec2((content.width - art.drawn.width) / 2.0f, (content.height - art.drawn.height) / 2.0f);
    if (SpriteFrame* f = s->getSpriteFrame()) {
        art.offset.x += f->getOffset().x;
        art.offset.y += f->getOffset().y;
    }
    return true;
}

} // namespace

void SceneRenderer::drawSprite(Sprite* s, const AffineTransform& toFrame)
{
    if (!s->getTexture()) {
        // An empty sprite (no image chosen) shows nothing; one named after a missing image is a fault.
        if (!s->getFileName().empty() || !s->getFrameName().empty()) drawFallback(s, toFrame);
        return;
    }
    SpriteArt art;
    spriteArt(m_images, s, art);
    if (art.image->empty()) return drawFallback(s, toFrame);
    const GLProgram* program = s->getShaderProgram();
    Paint paint = paintOf(s, s->getBlendFunc(), program);
    // secondTexture is called here for its side effect too: on success it has put the mask into
    // `paint` before drawImage uses it. A mask that can't be read outlines the sprite rather than
    // drawing it unmasked.
    if (program && !program->getUniformTextures().empty() && !secondTexture(program, paint))
        return drawFallback(s, toFrame);
    m_canvas->drawImage(*art.image, art.rect, art.drawn, translate(toFrame, art.offset.x, art.offset.y), paint,
                        s->isFlipX(), s->isFlipY());
}

bool SceneRenderer::secondTexture(const GLProgram* program, Paint& paint)
{
    if (!program || program->getUniformTextures().empty()) return true;
    // Only the first entry of the program's textures is looked up. The paint keeps a pointer to
    // the image, so it must not outlive the stored image.
    const Image& mask = m_images.get(program->getUniformTextures().begin()->second);
    if (mask.empty()) return false;
    paint.mask = &mask;
    return true;
}

void SceneRenderer::drawSkeleton(SkeletonAnimation* skeleton, const AffineTransform& toFrame)
{
    // The set-up pose: each slot's region attachment in draw order, tinted
    // by the slot's colour under the node's colour and opacity.
    const Paint base = paintOf(skeleton, BlendFunc());
    const std::vector<SkeletonSlot>& slots = skeleton->getSlots();
    const std::vector<std::string>& pages = skeleton->getAtlasPages();
    for (size_t i = 0; i < slots.size(); ++i) {
        // Slots are painted in list order, later ones over earlier ones. A slot with no attachment
        // is simply empty and no cause for a fallback.
        const SkeletonAttachment* att = skeleton->getSlotAttachment(static_cast<int>(i));
        if (!att) continue;
        const SkeletonRegion* region = skeleton->getRegion(att->region);
        const Image* page = region && region->page >= 0 && region->page < static_cast<int>(pages.size())
                                ? &m_images.get(pages[static_cast<size_t>(region->page)])
                                : nullptr;
        // One unusable attachment ends the whole skeleton with an outline; slots painted before it
        // stay on the canvas. The negated comparisons also turn away NaN sizes.
        if (!page || page->empty() || !(att->width > 0) || !(att->height > 0)) return drawFallback(skeleton, toFrame);
        const SkeletonSlot& slot = slots[i];
        Paint paint = base;
        // The base paint is premultiplied, so the slot's alpha has to scale the colour channels as
        // well as alpha. An opaque white base under a slot with red 0.5 and alpha 0.5 gives red
        // 0.25 and alpha 0.5.
        paint.r *= slot.color.r * slot.color.a;
        paint.g *= slot.color.g * slot.color.a;
        paint.b *= slot.color.b * slot.color.a;
        paint.a *= slot.color.a;
        // The quad centred on the attachment's place, in its bone's space.
        float r = degreesToRadians(att->rotation), c = std::cos(r), sn = std::sin(r);
        // Scales first, then rotates, then moves to the attachment's place. With a rotation of 90
        // degrees and scaleX 2, the local point (1, 0) ends 2 above that place.
        AffineTransform local;
        local.a = c * att->scaleX;
        local.b = sn * att->scaleX;
        local.c = -sn * att->scaleY;
        local.d = c * att->scaleY;
        local.tx = att->x;
        local.ty = att->y;
        // Images are drawn from their lower left corner, so half the size is taken off: a 40 by 20
        // attachment starts at (-20, -10) and turns about its centre.
        AffineTransform quad = translate(local, -att->width / 2.0f, -att->height / 2.0f);
        // Innermost first: quad to bone, bone to skeleton node, node to frame. Swapping the
        // operands would turn the attachment about the wrong origin.
        AffineTransform t = AffineTransform::concat(
            quad, AffineTransform::concat(skeleton->getBoneToNodeTransform(slot.bone), toFrame));
        m_canvas->drawImage(*page, region->rect, Size(att->width, att->height), t, paint);
    }
}

bool SceneRenderer::drawBitmapLabel(LabelBMFont* label, const AffineTransform& toFrame)
{
    const BitmapFont* font = label->getFont();
    if (!font) return false;
    // Every page is checked before the first glyph is drawn, so a false result leaves nothing half
    // painted under the caller's outline. The pointers are held while further pages load, which
    // needs ImageStore::get to return references that stay valid across calls.
    std::vector<const Image*> pages;
    for (const std::string& page : font->pages()) {
        pages.push_back(&m_images.get(page));
        if (pages.back()->empty()) return false;
    }
    // Lines from the top of the box, each aligned in the box; glyph boxes
    // below the line's top by their y offset (label points are page pixels).
    const Paint paint = paintOf(label, BlendFunc());
    const Size& box = label->getContentSize();
    const float lineHeight = font->lineHeight();
    float top = box.height;
    for (const std::string& line : label->getLines()) {
        float x = 0;
        const float width = font->lineWidth(line);
        if (label->getHorizontalAlignment() == TextHAlignment::Center) x = (box.width - width) / 2.0f;
        if (label->getHorizontalAlignment() == TextHAlignment::Right) x = box.width - width;
        // Zero means no glyph yet on this line, so kerning never reaches across a line break.
        uint32_t previous = 0;
        // utf8Next moves `i` past the character it reads, which is why the loop has no increment
        // of its own.
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = utf8Next(line, i);
            const BitmapGlyph* g = font->glyph(cp);
            // A character the font lacks takes no width and leaves `previous` alone, so its
            // neighbours are kerned as if they were adjacent.
            if (!g) continue;
            if (previous) x += static_cast<float>(font->kerning(previous, cp));
            previous = cp;
            // A glyph without pixels, such as a space, draws nothing but still advances x below.
            if (g->width > 0 && g->height > 0) {
                Rect src(static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->width),
                         static_cast<float>(g->height));
                float gx = x + static_cast<float>(g->xoffset);
                // yoffset counts down from the line's top while label y points up, and drawImage
                // wants the lower edge: top 100, yoffset 4 and height 20 give 76.
                float gy = top - static_cast<float>(g->yoffset) - static_cast<float>(g->height);
                m_canvas->drawImage(*pages[static_cast<size_t>(g->page)], src, src.size, translate(toFrame, gx, gy),
                                    paint);
            }
            x += static_cast<float>(g->xadvance);
        }
        top -= lineHeight;
    }
    return true;
}

// The first matching type wins, so a type that would also pass a later test must be tested ahead
// of it. The transform is the caller's: when a widget passes its renderer here, the renderer's own
// position and scale are not applied.
void SceneRenderer::draw(Node* node, const AffineTransform& toFrame)
{
    Canvas& cv = *m_canvas;

    if (auto pt = dynamic_cast<ProgressTimer*>(node)) {
        Sprite* s = pt->getSprite();
        SpriteArt art;
        if (!s || !spriteArt(m_images, s, art) || art.image->empty()) return drawFallback(node, toFrame);
        std::vector<Vec2> region = pt->getShownPolygon();
        // Fewer than three points enclose no area: the timer shows nothing yet, which is a normal
        // state and not a fallback.
        if (region.size() < 3) return;
        // The shown polygon becomes a mask and the whole picture is drawn through it, so the
        // image's scale and position don't change with progress.
        cv.beginMaskCapture(1.0f);
        cv.fillPolygon(toFramePoints(region, toFrame), Paint());
        cv.pushMask(cv.endMaskCapture(), false);
        // Colour and opacity come from the timer, the blend function and flips from its sprite.
        Paint paint = paintOf(pt, s->getBlendFunc());
        cv.drawImage(*art.image, art.rect, art.drawn, translate(toFrame, art.offset.x, art.offset.y), paint,
                     s->isFlipX(), s->isFlipY());
        cv.popMask();
        return;
    }
    if (auto s9 = dynamic_cast<Scale9Sprite*>(node)) {
        Sprite* src = s9->getSourceSprite();
        SpriteArt art;
        if (!src || !spriteArt(m_images, src, art) || art.image->empty()) return drawFallback(node, toFrame);
        // Size and tint are those of the nine-slice node; the source sprite lends its picture and
        // blend function.
        drawNineSlice(cv, *art.image, art.rect, s9->getCapInsets(), s9->getContentSize(), toFrame,
                      paintOf(s9, src->getBlendFunc()));
        return;
    }
    if (auto s = dynamic_cast<Sprite*>(node)) return drawSprite(s, toFrame);
    if (auto atlas = dynamic_cast<LabelAtlas*>(node)) {
        const Image& img = m_images.get(atlas->getCharMapFile());
        int iw = atlas->getItemWidth(), ih = atlas->getItemHeight();
        if (img.empty() || iw <= 0 || ih <= 0) return drawFallback(node, toFrame);
        // Cells are numbered row by row. A 320 pixel wide image with 32 pixel items has 10
        // columns, so with start character 46 the byte 57 has index 11: column 1 of row 1. The
        // minimum of 1 avoids dividing by zero when an item is wider than the image.
        int columns = std::max(1, img.width / iw);
        Paint paint = paintOf(atlas, BlendFunc());
        const std::string& text = atlas->getString();
        for (size_t i = 0; i < text.size(); ++i) {
            int index = static_cast<unsigned char>(text[i]) - atlas->getStartChar();
            // A byte below the start character is left blank but keeps its cell, because x is
            // computed from `i`.
            if (index < 0) continue;
            Rect src(static_cast<float>((index % columns) * iw), static_cast<float>((index / columns) * ih),
                     static_cast<float>(iw), static_cast<float>(ih));
            cv.drawImage(img, src, Size(static_cast<float>(iw), static_cast<float>(ih)),
                         translate(toFrame, static_cast<float>(i) * iw, 0), paint);
        }
        return;
    }
    if (auto bm = dynamic_cast<LabelBMFont*>(node)) {
        // A label naming a font draws from its pages; one naming none draws with the system font.
        if (!bm->getFntFile().empty()) {
            if (!drawBitmapLabel(bm, toFrame)) drawFallback(node, toFrame);
            return;
        }
    }
    if (auto skeleton = dynamic_cast<SkeletonAnimation*>(node)) return drawSkeleton(skeleton, toFrame);
    if (auto label = dynamic_cast<Label*>(node)) {
        // No text is nothing to draw, so this comes before the font test and an empty label is not
        // reported as a fallback.
        if (label->getString().empty()) return;
        if (!m_text.hasFont()) return drawFallback(node, toFrame);
        drawLabel(label, toFrame);
        return;
    }
    if (auto layer = dynamic_cast<ColorLayer*>(node)) {
        cv.fillQuad(layer->getContentSize(), toFrame, paintOf(layer, BlendFunc()));
        return;
    }
    if (auto dn = dynamic_cast<DrawNode*>(node)) {
        // The vertices are mapped to frame pixels below, but radii and border widths are still in
        // local points and need this factor: a border of 2 at scale 1.5 reaches strokePolygon as
        // 6.
        float px = pixelScale(toFrame);
        for (const DrawNode::Shape& shape : dn->getShapes()) {
            Paint fill = paintOf(shape.fill, dn->getBlendFunc());
            std::vector<Vec2> pts = toFramePoints(shape.vertices, toFrame);
            switch (shape.kind) {
            case DrawNode::Kind::Dot:
                if (!pts.empty()) cv.fillCircle(pts[0], shape.radius * px, fill);
                break;
            case DrawNode::Kind::Segment:
                if (pts.size() >= 2) cv.strokeSegment(pts[0], pts[1], shape.radius * px, fill);
                break;
            case DrawNode::Kind::Polygon:
                cv.fillPolygon(pts, fill);
                if (shape.borderWidth > 0)
                    cv.strokePolygon(pts, shape.borderWidth * 2.0f * px, paintOf(shape.border, dn->getBlendFunc()));
                break;
            // One local point wide, but at least one pixel, so the outline doesn't fade when the
            // scene is scaled down.
            case DrawNode::Kind::RectOutline: cv.strokePolygon(pts, std::max(1.0f, px), fill); break;
            }
        }
        return;
    }
    if (auto ps = dynamic_cast<ParticleSystem*>(node)) {
        Texture2D* tex = ps->getTexture();
        const Image* img = tex ? &m_images.get(tex->getKey()) : nullptr;
        if (!img || !drawParticles(cv, *img, *ps, toFrame)) return drawFallback(node, toFrame);
        return;
    }
    if (auto ms = dynamic_cast<MotionStreak*>(node)) {
        const auto& trail = ms->getTrail();
        Paint paint = paintOf(ms, ms->getBlendFunc());
        // The trail is kept in world points; it is drawn without the node's own transform.
        AffineTransform w2f = AffineTransform::concat(node->getWorldToNodeTransform(), toFrame);
        // Half the stroke in frame pixels: a stroke of 6 at scale 2 gives 6. The floor of 0.5
        // keeps thin trails a pixel wide.
        float half = std::max(0.5f, ms->getStroke() / 2.0f * pixelScale(w2f));
        for (size_t i = 1; i < trail.size(); ++i)
            cv.strokeSegment(w2f.apply(trail[i - 1]), w2f.apply(trail[i]), half, paint);
        return;
    }
    if (auto w = dynamic_cast<ui::Widget*>(node)) {
        const Size& box = w->getContentSize();
        if (auto panel = dynamic_cast<ui::Layout*>(w)) {
            // A named image takes the place of the background colour, which is used only when no
            // image is set. If that image can't be read, the panel is outlined instead of falling
            // back to the colour.
            if (!panel->getBackGroundImage().empty()) {
                const Image& img = m_images.get(panel->getBackGroundImage());
                if (img.empty()) return drawFallback(node, toFrame);
                drawFramed(cv, img, Rect(0, 0, static_cast<float>(img.width), static_cast<float>(img.height)), box,
                           toFrame, paintOf(panel, BlendFunc()));
            } else if (panel->getBackGroundColorOpacity() > 0) {
                const Color3B& c = panel->getBackGroundColor();
                // Both opacities count, each out of 255: a background of 128 on a panel displayed
                // at 100 gives 50.
                uint8_t op =
                    static_cast<uint8_t>(panel->getBackGroundColorOpacity() * panel->getDisplayedOpacity() / 255);
                cv.fillQuad(box, toFrame, Paint::of(c.r, c.g, c.b, op));
            }
            return;
        }
        Node* renderer = w->getVirtualRenderer();
        // A widget that names itself as its renderer has to stop here, or the draw calls below
        // would recurse without end.
        if (!renderer || renderer == w) {
            // Plain widgets, rich texts and widgets of other kinds that hold
            // children (the game's element adapters) are containers: their
            // children draw. An unknown kind without children is outlined.
            if (typeid(*w) != typeid(ui::Widget) && !dynamic_cast<ui::RichText*>(w) && w->getChildrenCount() == 0)
                drawFallback(node, toFrame);
            return;
        }
        // The renderer fills the widget's box (its own size when the widget has none).
        Size own = renderer->getContentSize();
        Size target = (box.width > 0 && box.height > 0) ? box : own;
        AffineTransform t = toFrame;
        // Text is centred at its own size because stretching would distort it. Other renderers are
        // stretched to the box: one of 100 by 50 in a box of 200 by 50 is scaled by 2 and 1. An
        // empty renderer is left unscaled, which avoids a division by zero.
        if (dynamic_cast<Label*>(renderer)) {
            t = translate(toFrame, (target.width - own.width) / 2.0f, (target.height - own.height) / 2.0f);
        } else if (own.width > 0 && own.height > 0) {
            t = scaled(toFrame, target.width / own.width, target.height / own.height);
        }
        if (auto bar = dynamic_cast<ui::LoadingBar*>(w)) {
            // The shown part is cut out in the renderer's own points and mapped with `t`, so it
            // follows any stretching. At 25 percent of a 200 wide bar, direction Left shows x 0 to
            // 50 and the other 150 to 200.
            float f = bar->getPercent() / 100.0f;
            float x0 = bar->getDirection() == ui::LoadingBar::Direction::Left ? 0.0f : own.width * (1.0f - f);
            std::vector<Vec2> region = {Vec2(x0, 0), Vec2(x0 + own.width * f, 0), Vec2(x0 + own.width * f, own.height),
                                        Vec2(x0, own.height)};
            cv.beginMaskCapture(1.0f);
            cv.fillPolygon(toFramePoints(region, t), Paint());
            cv.pushMask(cv.endMaskCapture(), false);
            draw(renderer, t);
            cv.popMask();
            return;
        }
        auto* button = dynamic_cast<ui::Button*>(w);
        SpriteArt art;
        auto* face = dynamic_cast<Sprite*>(renderer);
        if (button && face && face->getTexture() && spriteArt(m_images, face, art) && !art.image->empty()) {
            // Gets `toFrame` and the target size rather than `t`, since drawFramed fills the box
            // itself and `t` would apply the stretch a second time. Faces that aren't sprites, or
            // whose image is missing, take the plain draw, which also handles the fallback.
            drawFramed(cv, *art.image, art.rect, target, toFrame, paintOf(face, face->getBlendFunc()));
        } else {
            draw(renderer, t);
        }
        if (auto cb = dynamic_cast<ui::CheckBox*>(w)) {
            // Painted after the box picture so that the cross lies on top, stretched over the same
            // target.
            if (cb->getSelectedState() && !cb->getCrossTextureName().empty()) {
                const Image& img = m_images.get(cb->getCrossTextureName());
                if (!img.empty())
                    cv.drawImage(img, Rect(0, 0, static_cast<float>(img.width), static_cast<float>(img.height)), target,
                                 toFrame, paintOf(cb, BlendFunc()));
            }
        }
        if (button) {
            if (Label* title = button->getTitleRenderer()) {
                Size ts = title->getContentSize();
                // Drawn last, over the face, and centred with the unscaled transform so that a
                // stretched button doesn't stretch its title.
                draw(title, translate(toFrame, (target.width - ts.width) / 2.0f, (target.height - ts.height) / 2.0f));
            }
        }
        return;
    }
    // A node that matches nothing above and isn't a ShaderHolder is taken as a mere container: it
    // paints nothing and isn't reported.
    if (dynamic_cast<ShaderHolder*>(node)) {
        // Bones, armatures and batch nodes draw through their children.
        if (dynamic_cast<Bone*>(node) || dynamic_cast<Armature*>(node) || dynamic_cast<ArmatureBatchNode*>(node))
            return;
        drawFallback(node, toFrame);
    }
}

// The box is captured as a transformed quad, so rotated and skewed boxes clip along their real
// edges. The caller owes one popMask: visit counts it in `masks`, drawLabel pops it itself.
void SceneRenderer::clipToBox(const Size& box, const AffineTransform& toFrame)
{
    m_canvas->beginMaskCapture(1.0f);
    m_canvas->fillQuad(box, toFrame, Paint());
    m_canvas->pushMask(m_canvas->endMaskCapture(), false);
}

void SceneRenderer::drawLabel(Label* label, const AffineTransform& toFrame)
{
    // Each line as the label laid it out, aligned in the label's box; a label
    // with dimensions shows only what lies in its box.
    const float px = pixelScale(toFrame);
    const float fontSize = label->getFontSize();
    const std::vector<std::string>& lines = label->getLines();
    const float lineHeight = TextMetrics::getInstance().lineHeight(fontSize);
    const Size& box = label->getContentSize();
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    float top = box.height; // the top of the first line, in label points
    // Label y points up, so `top` is the upper edge of the text block. With a box 100 high and
    // text 60 high, centring gives 80 and leaves 20 free above and below; bottom alignment gives
    // 60.
    if (label->getVerticalAlignment() == TextVAlignment::Center) top = (box.height + textHeight) / 2.0f;
    if (label->getVerticalAlignment() == TextVAlignment::Bottom) top = textHeight;
    const bool clip = label->hasDimensions();
    if (clip) clipToBox(box, toFrame);
    const Paint paint = paintOf(label, BlendFunc());
    // `top` moves in the loop header so that the `continue` for an empty line still leaves a blank
    // line's height.
    for (size_t i = 0; i < lines.size(); ++i, top -= lineHeight) {
        if (lines[i].empty()) continue;
        // Rendered at the size it will have in the frame, then shrunk back to label points below,
        // which keeps scaled text sharp.
        const TextImage& ti = m_text.render(lines[i], fontSize * px);
        if (ti.image.empty() || ti.lineWidths.empty() || !(ti.lineHeight > 0)) continue;
        // The image is in the pixels it was rendered at; the line's own width is the metric's.
        const float scale = lineHeight / ti.lineHeight;
        const float w = ti.image.width * scale, h = ti.image.height * scale;
        // Alignment goes by the measured line width, not the image's, as the two may differ. Each
        // image holds a single line, so the first entry is the one needed.
        const float lineWidth = ti.lineWidths[0] * scale;
        float x = 0;
        if (label->getHorizontalAlignment() == TextHAlignment::Center) x = (box.width - lineWidth) / 2.0f;
        if (label->getHorizontalAlignment() == TextHAlignment::Right) x = box.width - lineWidth;
        m_canvas->drawImage(ti.image,
                            Rect(0, 0, static_cast<float>(ti.image.width), static_cast<float>(ti.image.height)),
                            Size(w, h), translate(toFrame, x, top - h), paint);
    }
    if (clip) m_canvas->popMask();
}

void SceneRenderer::drawFallback(Node* node, const AffineTransform& toFrame)
{
    // Recorded before any drawing, so getFallbacks lists the node even when there is no font to
    // write its description.
    m_fallbacks.push_back(node->getDescription());
    Size box = node->getContentSize();
    AffineTransform t = toFrame;
    // A node without a usable size, NaN included, gets a 40 by 40 box centred on its local origin
    // so that it can still be seen.
    if (!(box.width > 0) || !(box.height > 0)) {
        box = Size(40, 40);
        t = translate(toFrame, -20, -20);
    }
    std::vector<Vec2> pts =
        toFramePoints({Vec2(0, 0), Vec2(box.width, 0), Vec2(box.width, box.height), Vec2(0, box.height)}, t);
    Paint magenta = Paint::of(255, 0, 255, 255);
    m_canvas->strokePolygon(pts, 1.0f, magenta);
    if (m_text.hasFont()) {
        // A fixed size, placed without toFrame, so the description stays readable however small or
        // turned the node is.
        const TextImage& ti = m_text.render(node->getDescription(), 12.0f);
        if (!ti.image.empty()) {
            AffineTransform at;
            // pts[3] is the box's local upper left corner; the text starts 2 pixels right of it
            // and 2 below.
            at.tx = pts[3].x + 2.0f;
            at.ty = pts[3].y + 2.0f;
            Size sz(static_cast<float>(ti.image.width), static_cast<float>(ti.image.height));
            // Frame pixels, y down: flip the quad so the text reads upright.
            at.d = -1.0f;
            // The flip makes the quad grow upwards from ty, so ty must be its lower edge: a corner
            // at y 100 and text 14 high give 116, and the text fills rows 102 to 116.
            at.ty += sz.height;
            m_canvas->drawImage(ti.image, Rect(0, 0, sz.width, sz.height), sz, at, magenta);
        }
    }
}

} // namespace view
} // namespace engine
