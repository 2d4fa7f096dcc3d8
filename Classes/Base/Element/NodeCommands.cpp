// The engine's node actions by name (on the element or on a widget of its
// layout), the widget-only commands, and the ease curves of the "ease" named
// argument. Arguments are read as the element commands read them
// (CommandArgs.h); a second axis value defaults to the first.
#include <cstdint>

#include "Base/Element/Actions/MotionCommands.h"
#include "Base/Element/Actions/SequenceActions.h"
#include "Base/Element/Actions/TextActions.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Element/ElementCommands.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

using namespace commands;
using engine::Action;
using engine::Node;

namespace {

// Opacities and colours keep their low 8 bits; tint steps their low 16.
uint8_t byteArg(const Params& p, int i, int def)
{
    // Out-of-range values wrap instead of clamping: 300 is 0x12C and comes out as 44, 256 as 0,
    // and -1 as 255.
    return static_cast<uint8_t>(argI(p, i, def) & 0xFF);
}
int16_t shortArg(const Params& p, int i, int def)
{
    // Going through the unsigned type first keeps the bit pattern, so small negative steps
    // survive: -50 masks to 65486 and comes back as -50. Values past 32767 turn negative, 40000
    // becoming -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(argI(p, i, def) & 0xFFFF));
}

// A CCCallElementFunc calling `f(node)` on the node the command was built
// for, while that node lives.
template <typename N, typename F>
Action* bindNodeCall(N& node, F f)
{
    // The action may run long after it was built, when the node is already gone, so the closure
    // holds a weak handle instead of the reference. `f` is copied in beside it, so whatever `f`
    // captures must be held by value too.
    engine::WeakRef<N> handle(&node);
    return CCCallElementFunc::create([handle, f]() {
        if (N* n = handle.get()) f(*n);
    });
}
// bindNodeCall on the node as an N (a widget, a layout); none when the node
// is no N.
template <typename N, typename F>
Action* bindCallAs(Node& node, F f)
{
    // The kind of node is tested while the command is built, not when it runs. A node of the wrong
    // kind therefore gives a null action, not an action that does nothing.
    auto* n = dynamic_cast<N*>(&node);
    return n ? bindNodeCall(*n, f) : nullptr;
}

Action* show(Node&, const Params&, const Named&)
{
    return engine::Show::create();
}
Action* hide(Node&, const Params&, const Named&)
{
    return engine::Hide::create();
}
Action* fadeIn(Node&, const Params& p, const Named&)
{
    return CascadeFadeIn::create(argF(p, 0, 0.0f));
}
Action* fadeOut(Node&, const Params& p, const Named&)
{
    return CascadeFadeOut::create(argF(p, 0, 0.0f));
}
Action* fadeTo(Node&, const Params& p, const Named&)
{
    // Without a second argument the fade goes to 128, about half of the full 255.
    return CascadeFadeTo::create(argF(p, 0, 0.0f), byteArg(p, 1, 128));
}

// (d = 0, x = def, y = x)
template <typename A>
Action* twoAxes(const Params& p, float def)
{
    // x is read first because it is also the default for y: arguments (0.5, 2) give 2 on both
    // axes, (0.5, 2, 3) give 2 and 3, and (0.5) alone gives `def` on both.
    const float x = argF(p, 1, def);
    return A::create(argF(p, 0, 0.0f), x, argF(p, 2, x));
}
Action* rotateTo(Node&, const Params& p, const Named&)
{
    return twoAxes<engine::RotateTo>(p, 0.0f);
}
Action* rotateBy(Node&, const Params& p, const Named&)
{
    return twoAxes<engine::RotateBy>(p, 0.0f);
}
Action* scaleTo(Node&, const Params& p, const Named&)
{
    return twoAxes<engine::ScaleTo>(p, 1.0f);
}
Action* scaleBy(Node&, const Params& p, const Named&)
{
    return twoAxes<engine::ScaleBy>(p, 1.0f);
}
Action* screwTo(Node&, const Params& p, const Named&)
{
    return twoAxes<engine::SkewTo>(p, 1.0f);
}
Action* screwBy(Node&, const Params& p, const Named&)
{
    return twoAxes<engine::SkewBy>(p, 1.0f);
}

engine::Vec2 pointArg(const Params& p, int i)
{
    // Unlike the two-axis commands, a missing y here is 0 and not a copy of x, so moveTo with (1,
    // 50) heads for (50, 0). The point uses up two arguments, `i` and `i + 1`.
    return engine::Vec2(argF(p, i, 0.0f), argF(p, i + 1, 0.0f));
}
Action* moveTo(Node&, const Params& p, const Named&)
{
    return engine::MoveTo::create(argF(p, 0, 0.0f), pointArg(p, 1));
}
Action* moveBy(Node&, const Params& p, const Named&)
{
    return engine::MoveBy::create(argF(p, 0, 0.0f), pointArg(p, 1));
}
Action* blink(Node&, const Params& p, const Named&)
{
    return engine::Blink::create(argF(p, 0, 0.0f), argI(p, 1, 1));
}
template <typename A>
Action* jump(Node&, const Params& p, const Named&)
{
    // The point fills arguments 1 and 2, so the height is argument 3 and the number of jumps
    // argument 4. With only a duration and a point, it is a single jump of height 0.
    return A::create(argF(p, 0, 0.0f), pointArg(p, 1), argF(p, 3, 0.0f), argI(p, 4, 1));
}
Action* tintTo(Node&, const Params& p, const Named&)
{
    // Each missing channel counts as 255, so a tint given only a duration goes to white.
    return engine::TintTo::create(argF(p, 0, 0.0f), byteArg(p, 1, 255), byteArg(p, 2, 255), byteArg(p, 3, 255));
}
Action* tintBy(Node&, const Params& p, const Named&)
{
    // The channel values are signed steps, which is why they go through shortArg: byteArg would
    // turn a darkening step of -50 into 206. A missing channel is left as it is.
    return engine::TintBy::create(argF(p, 0, 0.0f), shortArg(p, 1, 0), shortArg(p, 2, 0), shortArg(p, 3, 0));
}
Action* setAnchorPoint(Node& node, const Params& p, const Named&)
{
    // The arguments are read now, but the anchor changes only when the action runs, so the command
    // keeps its place among the other actions of a sequence.
    const engine::Vec2 anchor = pointArg(p, 0);
    return bindNodeCall(node, [anchor](Node& n) { n.setAnchorPoint(anchor); });
}

// ---- widget-only commands --------------------------------------------

// A call on the widget with one flag (default true).
template <void (engine::ui::Widget::*F)(bool)>
Action* widgetFlag(Node& node, const Params& p, const Named&)
{
    // The setter is a template argument and not a captured value, so every instantiation is a
    // plain function with the signature the command table expects. The flag is fixed at build
    // time.
    const bool on = argFlag(p, 0, 1);
    return bindCallAs<engine::ui::Widget>(node, [on](engine::ui::Widget& w) { (w.*F)(on); });
}
Action* setBrightStyle(Node& node, const Params& p, const Named&)
{
    // The script gives the enum's numeric value directly; 1 is used when it is left out.
    const auto style = static_cast<engine::ui::BrightStyle>(argI(p, 0, 1));
    return bindCallAs<engine::ui::Widget>(node, [style](engine::ui::Widget& w) { w.setBrightStyle(style); });
}
Action* removeWidget(Node&, const Params&, const Named&)
{
    return engine::RemoveSelf::create(true);
}
Action* incNum(Node& node, const Params& p, const Named&)
{
    // The counting action is tied to the node the command was built for through
    // CCTargetedActionEx. It takes a duration-like float followed by two integers, each 0 when
    // missing.
    return CCTargetedActionEx::create(&node, CCNumInc::create(argF(p, 0, 0.0f), argI(p, 1, 0), argI(p, 2, 0)));
}
// The widget's sprite renderer blends additively (flag true) or normally;
// the source factor follows the texture's premultiplied alpha.
Action* blendAdd(Node& node, const Params& p, const Named&)
{
    const bool additive = argFlag(p, 0, 1);
    return bindCallAs<engine::ui::Widget>(node, [additive](engine::ui::Widget& w) {
        // The renderer is looked up when the action runs, so the one the widget has at that moment
        // is changed. A widget drawn by anything other than a Sprite is left alone.
        auto* sprite = dynamic_cast<engine::Sprite*>(w.getVirtualRenderer());
        if (!sprite) return;
        // A sprite without a texture counts as not premultiplied.
        const bool premultiplied = sprite->getTexture() && sprite->getTexture()->hasPremultipliedAlpha();
        engine::BlendFunc blend;
        // Premultiplied colours already contain their alpha; multiplying by it a second time would
        // darken translucent edges, hence the factor ONE.
        blend.src = premultiplied ? engine::BlendFunc::ONE : engine::BlendFunc::SRC_ALPHA;
        // Adding keeps the whole background, normal blending only the part the sprite does not
        // cover. A plain texture with the flag on gets (SRC_ALPHA, ONE); a premultiplied one with
        // the flag off gets (ONE, ONE_MINUS_SRC_ALPHA).
        blend.dst = additive ? engine::BlendFunc::ONE : engine::BlendFunc::ONE_MINUS_SRC_ALPHA;
        sprite->setBlendFunc(blend);
    });
}
Action* setBackGroundColorOpacity(Node& node, const Params& p, const Named&)
{
    const uint8_t opacity = byteArg(p, 0, 1);
    // Narrower than the other widget commands: a widget that is not a Layout gets no action.
    return bindCallAs<engine::ui::Layout>(node,
                                          [opacity](engine::ui::Layout& l) { l.setBackGroundColorOpacity(opacity); });
}

} // namespace

// Built on the first call and shared from then on. All builders have one signature, so those that
// ignore the node or the named arguments still take them.
const NodeCommandTable& nodeCommands()
{
    static const NodeCommandTable table{
        {"show", 0, show},
        {"hide", 0, hide},
        {"fadeIn", 0, fadeIn},
        {"fadeOut", 0, fadeOut},
        {"fadeTo", 0, fadeTo},
        {"rotateTo", 0, rotateTo},
        {"rotateBy", 0, rotateBy},
        {"moveTo", 0, moveTo},
        {"moveBy", 0, moveBy},
        {"moveToX", 0, motion_commands::moveToX},
        {"moveToY", 0, motion_commands::moveToY},
        {"scaleTo", 0, scaleTo},
        {"scaleBy", 0, scaleBy},
        {"screwTo", 0, screwTo},
        {"screwBy", 0, screwBy},
        {"blink", 0, blink},
        {"jumpTo", 0, jump<engine::JumpTo>},
        {"jumpBy", 0, jump<engine::JumpBy>},
        {"tintTo", 0, tintTo},
        {"tintBy", 0, tintBy},
        {"moveToRnd", 0, motion_commands::moveToRnd},
        {"moveByRnd", 0, motion_commands::moveByRnd},
        {"setAnchorPoint", 0, setAnchorPoint},
    };
    return table;
}

// Kept apart from nodeCommands because its builders, except those of removeSelf and incNum, need
// the node to be a Widget or a Layout and give null otherwise.
const NodeCommandTable& widgetCommands()
{
    using W = engine::ui::Widget;
    static const NodeCommandTable table{
        {"setEnabled", 0, widgetFlag<&W::setEnabled>},
        {"setBright", 0, widgetFlag<&W::setBright>},
        {"setTouchEnabled", 0, widgetFlag<&W::setTouchEnabled>},
        {"setBrightStyle", 0, setBrightStyle},
        {"setFlipX", 0, widgetFlag<&W::setFlipX>},
        {"setFlipY", 0, widgetFlag<&W::setFlipY>},
        {"removeSelf", 0, removeWidget},
        {"incNum", 0, incNum},
        {"blendAdd", 0, blendAdd},
        {"setBackGroundColorOpacity", 0, setBackGroundColorOpacity},
    };
    return table;
}

// Null means that no ease was made: no ease name, no action, an action without a duration, or a
// name not handled here. `action` is not changed in those cases.
Action* BaseElement::createActionEase(const Exp& call, Action* action)
{
    if (call.easeName.empty()) return nullptr;
    // An ease reshapes progress over time, so only an interval action can be wrapped.
    engine::ActionInterval* interval = action ? action->asInterval() : nullptr;
    if (!interval) return nullptr;
    if (call.easeName == "sineInOut") return engine::EaseSineInOut::create(interval);
    if (call.easeName == "elasticOut") {
        float period = 0.3f;
        // The first valid argument named "period" wins; an invalid one is passed over and the
        // search goes on. Without any, the period stays 0.3.
        for (const InitParam& named : call.initParams)
            if (named.valid && named.name == "period") {
                period = named.value.value;
                break;
            }
        return engine::EaseElasticOut::create(interval, period);
    }
    return nullptr;
}
