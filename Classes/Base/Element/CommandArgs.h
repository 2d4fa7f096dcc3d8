#pragma once
// Helpers of the command rows (ElementCommands*.cpp, NodeCommands.cpp):
// argument readers with the row's defaults, and the binding of one-shot calls
// and property accessors to the element that builds them.
//
// Arguments are positional from 0; a missing one takes the row's default and
// a present one that did not parse gives its stored value (0 for a number).
// A flag is an integer, true when greater than 0.
//
// Bound calls and accessors hold the element through a weak handle: an action
// that outlives the element that built it does nothing instead of calling
// into a freed element.

#include <string>
#include <utility>
#include <vector>

#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Actions/PropActions.h"
#include "Base/Element/BaseElement.h"
#include "engine/base/WeakRef.h"

namespace commands {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;

inline float argF(const Params& p, int i, float def)
{
    return BaseElement::parseParam(p, i, def);
}
inline int argI(const Params& p, int i, int def)
{
    return BaseElement::parseParam(p, i, def);
}
inline bool argFlag(const Params& p, int i, int def)
{
    return argI(p, i, def) > 0;
}
inline std::string argS(const Params& p, int i)
{
    return BaseElement::parseParam(p, i, std::string());
}
// The texts of every argument, in order.
inline std::vector<std::string> allTexts(const Params& p)
{
    std::vector<std::string> out;
    out.reserve(p.size());
    for (const Param& param : p) out.push_back(param.strValue);
    return out;
}

// A CCCallElementFunc that calls `f(element)` on the building element while
// it lives, holding it for the call.
template <typename F>
engine::Action* bindCall(BaseElement& self, F f)
{
    engine::WeakRef<BaseElement> handle(&self);
    return CCCallElementFunc::create([handle, f]() {
        BaseElement* e = handle.get();
        if (!e) return;
        e->retain();
        f(*e);
        e->release();
    });
}

// A property action over a getter and a setter of the building element.
using FloatGetter = float (BaseElement::*)() const;
using FloatSetter = void (BaseElement::*)(float);

template <template <typename> class Prop, typename Setter>
engine::Action* bindProp(BaseElement& self, float d, float amount, FloatGetter get, Setter set)
{
    engine::WeakRef<BaseElement> handle(&self);
    return Prop<float>::create(
        d, amount,
        [handle, get]() {
            BaseElement* e = handle.get();
            return e ? (e->*get)() : 0.0f;
        },
        [handle, set](float v) {
            if (BaseElement* e = handle.get()) set(*e, v);
        });
}

} // namespace commands
