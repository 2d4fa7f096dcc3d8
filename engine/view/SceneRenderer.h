#pragma once
// Draws a scene graph into a Canvas: the software view of the headless engine.
//
// The walk follows the engine's drawing order (children below z 0, the node,
// then the rest; invisible nodes and disabled widgets skip their subtree;
// a transition draws its outgoing scene, then its incoming one, or the other
// way round when the incoming one is not on top). Each node is drawn with its
// node-to-world transform, then the design-to-frame mapping of the GL view
// (no-border scale, visible origin at the frame's lower left, y up), with its
// displayed colour and opacity, blend function, and the tinting shaders by
// name ("grey_scale", "grey_scale_dim", "blink_white") as colour maths.
//
// Drawn: sprites and sheet frames (trim offsets; a program with a second
// texture, the "mask_sp0" mask, multiplies them by that texture's alpha at
// the same texture coordinate), nine-slice sprites, labels (system-font text
// line by line as the label wrapped it, clipped to the box of a label with
// dimensions; rich texts that keep their size clip to their box; bitmap-font
// labels glyph by glyph from their font's pages, with the system font when
// they name no font; atlas labels from their character map), skeletons in
// their set-up pose (each slot's region attachment from the atlas), colour layers, clipping
// nodes (stencil coverage with the alpha threshold, inverted or not),
// progress timers (bar and radial), draw-node shapes, armatures (their bones'
// displays are plain child sprites), particle systems (simulated from their
// settings, engine/view/PackDrawing.h), motion streaks (their trail), and the widgets' renderers (image
// views, buttons with titles, texts, loading bars, check boxes, text fields,
// panel backgrounds and clipping). Any other drawable node is drawn as an
// outlined box with its description, never skipped silently.

#include "engine/view/Canvas.h"
#include "engine/view/ImageStore.h"
#include "engine/view/TextRaster.h"

#include <string>
#include <vector>

namespace engine {

class GLProgram;
class GLView;
class Label;
class LabelBMFont;
class Node;
class SkeletonAnimation;
class Sprite;

namespace view {

class SceneRenderer {
public:
    SceneRenderer() = default;

    // The mapping from design (world) points to frame pixels (row 0 at the top).
    static AffineTransform worldToFrame(const GLView* view);

    // Clears the canvas to opaque black and draws the director's running scene
    // into it, through the director's GL view (the canvas is the frame size).
    void renderRunningScene(Canvas& canvas);
    // Draws `root` and its subtree (root's own transform included).
    void render(Node* root, Canvas& canvas, const AffineTransform& worldToFrame);

    // Descriptions of the nodes drawn as outline boxes in the last render.
    const std::vector<std::string>& getFallbacks() const { return m_fallbacks; }
    ImageStore& images() { return m_images; }
    TextRaster& text() { return m_text; }

private:
    void visit(Node* node, const AffineTransform& parentToFrame);
    void visitChildren(Node* node, const AffineTransform& toFrame, bool below);
    void draw(Node* node, const AffineTransform& toFrame);
    void drawSprite(Sprite* sprite, const AffineTransform& toFrame);
    void drawFallback(Node* node, const AffineTransform& toFrame);
    void drawLabel(Label* label, const AffineTransform& toFrame);
    // False when the font or a page of it cannot be read.
    bool drawBitmapLabel(LabelBMFont* label, const AffineTransform& toFrame);
    void drawSkeleton(SkeletonAnimation* skeleton, const AffineTransform& toFrame);
    // Sets the paint's mask to the second texture of the program; false
    // when the program has one that cannot be read.
    bool secondTexture(const GLProgram* program, Paint& paint);
    // Limits drawing to the box (local points) until the matching popMask.
    void clipToBox(const Size& box, const AffineTransform& toFrame);

    Canvas* m_canvas = nullptr;
    ImageStore m_images;
    TextRaster m_text;
    std::vector<std::string> m_fallbacks;
};

} // namespace view
} // namespace engine
