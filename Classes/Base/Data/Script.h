#pragma once
// Calls, tests and statements of the element script language.
//
//   call:       a.b.moveBy(1, 100, 0, ease=sineInOut)
//   spawn call: createInWorld(0, [enemies/e1;enemies/e2:leader], grid, 3)
//   statement:  isHurt() && notDead() ? fadeOut(0.5) & blink(1, 3)
//
// Texts are parsed once, when the element or watcher data holding them loads.

#include "Base/Data/Param.h"

#include <string>
#include <vector>

class Exp {
public:
    Exp() = default;
    Exp(const Exp&) = default;
    Exp(Exp&&) = default;
    Exp& operator=(const Exp&) = default;
    Exp& operator=(Exp&&) = default;
    virtual ~Exp() = default;

    // One call "head(args)"; the text is used as given.
    virtual bool parse(const std::string& text);
    // Recognises the spawn calls (called by parse).
    void parseForCreate();
    // Clears what a parse fills so that the call can parse another text.
    void reset();

    bool isParsed() const { return parsed; }
    bool isCreate() const { return create; }

    std::string instancePath;           // head before its last "."
    std::vector<std::string> pathParts; // instancePath split at "."
    std::string cmdName;
    std::vector<Param> params;
    std::vector<InitParam> initParams; // named arguments
    std::string easeName;

    bool create = false;
    std::string createPlace;
    float createDuration = 0.0f;
    std::vector<CName> cnames;
    std::string patternName;

    bool timeScale = false;
    bool parsed = false;
};

// A call used as a test: "isDead()" tests "Dead", "notVisible()" tests
// "Visible" negated.
class Condition : public Exp {
public:
    bool parse(const std::string& text) override;

    bool negate = false;
};

// Tests joined by "&&" or by "||" (one kind per statement, no grouping).
class ConditionStatement {
public:
    bool parse(const std::string& text);

    bool conjunction = false; // true for "&&"
    std::vector<Condition> conditions;
    bool valid = false;
};

// "call", "tests ? call" or "tests ? then & else".
class Script {
public:
    bool parse(const std::string& text);

    bool isParsed() const { return thenExp.parsed; }

    ConditionStatement statement;
    Exp thenExp;
    Exp elseExp;
    bool timeScale = false;
};
