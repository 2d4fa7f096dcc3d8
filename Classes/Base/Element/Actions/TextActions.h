#pragma once
// Fades of a whole subtree and a counting label.
//
// The engine's fades change one node; these set the opacity of the target and
// of every node below it (Util::setOpacityCascade) at progress t:
//   CascadeFadeIn   trunc(t x 255)
//   CascadeFadeOut  trunc((1 - t) x 255)
//   CascadeFadeTo   from + (to - from) x t, truncated; from is the target's
//                   opacity when the action starts.
// CCNumInc shows trunc(from + (to - from) x t) ("%d") in its target: a label's
// string, or a UI text; other targets are left alone.

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

class CascadeFadeIn : public engine::ActionInterval {
public:
    static CascadeFadeIn* create(float duration);
    void update(float t) override;
};

class CascadeFadeOut : public engine::ActionInterval {
public:
    static CascadeFadeOut* create(float duration);
    void update(float t) override;
};

class CascadeFadeTo : public engine::FadeTo {
public:
    static CascadeFadeTo* create(float duration, unsigned char opacity);
    void update(float t) override;
    unsigned char getToOpacity() const { return m_to; }
};

class CCNumInc : public engine::ActionInterval {
public:
    static CCNumInc* create(float duration, int from, int to);
    void update(float t) override;
    int getFrom() const { return m_from; }
    int getTo() const { return m_to; }

protected:
    CCNumInc() = default;
    int m_from = 0;
    int m_to = 0;
};
