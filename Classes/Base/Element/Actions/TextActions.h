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
//
// CCTextType reveals a text character by character (a typewriter) in a label,
// a UI text or a RichTextElement (markup: tags before the cut stay and a
// backslash-n separator is never split). Its duration is the per-character
// time (speed 0: 1/60 s, 2: 1/3 s, otherwise 1/6 s) x the UTF-8 characters of
// the text as given, markup included, so a rich text is complete before the
// duration ends. At progress t it shows the first trunc(count x t)
// characters, with "_" appended on every second update when the cursor is
// on; a text whose byte length equals the full-length marker shows whole at
// once (-1: never). A negative hold never lets the action finish.

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

#include <string>

class RichTextElement;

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

class CCTextType : public engine::ActionInterval {
public:
    static CCTextType* create(const std::string& text, int fullLength, float hold, int speed, bool cursor);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    bool isDone() const override;

    // The characters to reveal: of the plain text for a rich-text target.
    int getCharCount();
    // The part of the text shown at progress t (without the cursor).
    std::string getSubString(float t);
    static float perCharTime(int speed);

protected:
    CCTextType() = default;
    enum class TargetKind { None, Label, UIText, RichText };

    std::string m_text;
    int m_charCount = 0;
    int m_frame = 0;
    int m_fullLength = -1;
    float m_hold = 0.0f;
    bool m_cursor = false;
    float m_perChar = 1.0f / 6.0f;
    TargetKind m_kind = TargetKind::None;
    std::string m_plain;
    bool m_plainDone = false;
};
