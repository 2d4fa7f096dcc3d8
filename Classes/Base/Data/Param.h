#pragma once
// The values of the element script language.
//
// Param: one argument of a call: a plain value (a number, and always its text
// with its sign), a list "[a;b;c]", or a dynamic value "{name:arg:...}" whose
// number is computed from game state when the action that uses it is built.
// InitParam: a named initialiser such as "hp+=10".
// CName: a reference to an element definition, "group/name[:instance]".

#include <functional>
#include <string>
#include <vector>

class BaseElement;

class Param {
public:
    // Writes the number and the integer value of the Param it belongs to,
    // reading game state for the element that runs the script.
    using DynamicFunc = std::function<void(Param&, BaseElement*)>;

    // Range form, for call arguments and the values of named arguments.
    bool parse(const std::string& text, size_t pos, size_t len);
    // Whole-text form, for the values of element data "init_params": the text
    // is not trimmed, "{}" fails, and the ghost delays are not recognised.
    bool parse(const std::string& text);

    bool isDynamic() const { return static_cast<bool>(dynamicFunc); }
    // Runs the dynamic source, when there is one.
    void evaluate(BaseElement* element);

    // Reads the attack rate of the element that runs a script ("poison").
    // The element class installs it; without it the rate reads as 0.
    using AttackRateReader = std::function<float(const BaseElement*)>;
    static void setAttackRateReader(AttackRateReader reader);
    static float attackRateOf(const BaseElement* element);

    int intValue = 0;          // value truncated toward zero
    float value = 0.0f;        // the number, sign applied
    std::string strValue;      // plain value as written, sign included
    std::vector<int> intArray; // list items, truncated
    std::vector<float> floatArray;
    std::vector<std::string> parts; // list items, or dynamic name and arguments
    DynamicFunc dynamicFunc;
    bool valid = false; // set by the caller when parsing succeeded

private:
    bool parseImpl(const std::string& text, size_t pos, size_t len, bool callForm);
    void installDynamic(float sign, bool callForm);
};

class InitParam {
public:
    enum Op { ADD = 0, SUB = 1, SET = 2 }; // "+=", "-=", "="

    // One "init_params" entry of element data: name, operator, value.
    bool parse(const std::string& text);
    // A named argument of a call, the range [pos, pos + len) of its text.
    bool parse(const std::string& text, size_t pos, size_t len);

    std::string name;
    Op op = SET;
    Param value;
    bool valid = false;
};

class CName {
public:
    // May rewrite the key and the group for the element that runs the script.
    using Resolver = std::function<void(CName&, BaseElement*)>;

    // Fills the reference from text; never fails.
    void parse(const std::string& text);
    // Runs the resolver, when there is one.
    void resolve(BaseElement* element);
    bool hasResolver() const { return static_cast<bool>(resolver); }

    std::string key;   // group "/" name
    std::string iname; // instance name of the created element, may be empty
    std::string group; // key up to its first "/", or the whole key
    Resolver resolver;

    static std::string groupOf(const std::string& key);
};
