/*
 * Turns script text such as "isReady()?attack(1)&wait(2)" into a condition statement and up to two
 * calls, without running anything. Script::parse cuts the text and hands the pieces on. Exp::parse
 * splits a call into instance path, command, plain arguments and named arguments, and
 * parseForCreate then takes the creation arguments off the front of the plain ones. Condition
 * builds on Exp::parse and reads its negation from the command's prefix.
 */
#include "Base/Data/Script.h"

#include "Base/Data/TextUtil.h"

// Clears the path, ease name and creation names, which parse writes only when the text supplies
// them. parse does not call this itself.
void Exp::reset()
{
    params.clear();
    initParams.clear();
    cnames.clear();
    pathParts.clear();
    instancePath.clear();
    easeName.clear();
    parsed = false;
    timeScale = false;
}

bool Exp::parse(const std::string& text)
{
    parsed = false;
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos) return false;
    // The first ")" has to be the last character, so a call nested in the arguments fails, as does
    // text after the call or a missing command name.
    if (open > close || close != text.size() - 1 || open == 0) return false;

    const std::string head = text.substr(0, open);
    // The last dot separates the command: "boss.gun.fire(1)" gives the path "boss.gun" and the
    // command "fire".
    const size_t dot = head.rfind('.');
    if (dot != std::string::npos) {
        instancePath = head.substr(0, dot);
        pathParts = TextUtil::split(instancePath, ".");
        cmdName = head.substr(dot + 1);
    } else {
        cmdName = head;
    }

    // Items: the argument text cut at ",", except that a "," right before ")"
    // does not end an item. An item whose first "=" lies inside it is named.
    struct Item {
        size_t pos;
        size_t len;
        bool named;
    };
    std::vector<Item> items;
    size_t itemCount = 0;
    if (close > open + 1) {
        itemCount = 1;
        // The count includes a comma right before ")", so it can exceed the items stored below.
        // "f(1,2,)" counts three but stores two, "1" and "2,", and the third plain slot keeps its
        // default with valid false.
        for (size_t i = open + 1; i < close; ++i)
            if (text[i] == ',') ++itemCount;
        size_t start = open + 1;
        for (size_t n = 0; n < itemCount && start <= close; ++n) {
            size_t comma = text.find(',', start);
            size_t end = close;
            bool lastItem = true;
            if (comma != std::string::npos && comma < close && comma != close - 1) {
                end = comma;
                lastItem = false;
            }
            // Comparing with end keeps the "=" of a later item from marking this one as named.
            size_t eq = text.find('=', start);
            items.push_back({start, end - start, eq != std::string::npos && eq < end});
            if (lastItem) break;
            start = end + 1;
        }
    }

    // Slots: every item counted by its commas is a plain slot unless it was
    // seen to be named, so no list is written past its end whatever the text.
    size_t namedCount = 0;
    for (const Item& item : items)
        if (item.named) ++namedCount;
    params.assign(itemCount - namedCount, Param());
    initParams.assign(namedCount, InitParam());

    size_t argIndex = 0;
    size_t namedIndex = 0;
    for (const Item& item : items) {
        if (item.named) {
            InitParam& slot = initParams[namedIndex++];
            slot.valid = slot.parse(text, item.pos, item.len);
            // The ease stays in initParams too; easeName is a direct copy of its text.
            if (slot.valid && slot.name == "ease") easeName = slot.value.strValue;
        } else {
            Param& slot = params[argIndex++];
            slot.valid = slot.parse(text, item.pos, item.len);
        }
    }

    parsed = true;
    create = false;
    if (!params.empty()) parseForCreate();
    timeScale = cmdName == "setTimeScale";
    return true;
}

// Expects a duration, a reference and an optional pattern name.
// "createInWorld(0.5,enemy/boss,line,3)" gives duration 0.5, one reference, the pattern "line",
// and leaves only 3 in params. For createInWidget and createInElem the first argument names the
// place, which shifts the others by one through k.
void Exp::parseForCreate()
{
    size_t k = 0;
    if (cmdName == "createInWorld") {
        createPlace = "world";
    } else if (cmdName == "createInThis") {
        createPlace = "this";
    } else if (cmdName == "createInUI") {
        createPlace = "ui";
    } else if (cmdName == "createInTarget") {
        createPlace = "target";
    } else if (cmdName == "createInParent") {
        createPlace = "parent";
    } else if (cmdName == "createInContact") {
        createPlace = "contact";
    } else if (cmdName == "createInWidget" || cmdName == "createInElem") {
        if (params.empty()) return;
        createPlace = params[0].strValue;
        k = 1;
    } else {
        return;
    }
    // With the duration or reference missing, create stays false and params remains untouched.
    if (params.size() < k + 2) return;

    create = true;
    createDuration = params[k].value;

    cnames.clear();
    const Param& refs = params[k + 1];
    // A list such as "[a/x;b/y]" gives one reference per item, a plain value just one.
    if (!refs.parts.empty()) {
        for (const std::string& part : refs.parts) {
            CName ref;
            ref.parse(part);
            cnames.push_back(ref);
        }
    } else {
        CName ref;
        ref.parse(refs.strValue);
        cnames.push_back(ref);
    }

    size_t consumed = k + 2;
    if (params.size() > k + 2) {
        patternName = params[k + 2].strValue;
        consumed = k + 3;
    } else {
        patternName.clear();
    }
    // Has to come last, since refs points into params and the erase would invalidate it.
    params.erase(params.begin(), params.begin() + consumed);
}

bool Condition::parse(const std::string& text)
{
    if (!Exp::parse(text)) return false;
    // "isReady()" and "notReady()" both end up with the command "Ready" and differ only in negate.
    // Without either prefix the success recorded by Exp::parse is taken back.
    if (cmdName.compare(0, 2, "is") == 0) {
        cmdName.erase(0, 2);
        negate = false;
    } else if (cmdName.compare(0, 3, "not") == 0) {
        cmdName.erase(0, 3);
        negate = true;
    } else {
        parsed = false;
        return false;
    }
    parsed = true;
    return true;
}

// A single "&&" anywhere makes the whole statement a conjunction split there. Pieces that fail to
// parse are left out, and the statement is valid as long as one condition remains.
bool ConditionStatement::parse(const std::string& text)
{
    conditions.clear();
    std::string sep;
    if (text.find("&&") != std::string::npos) {
        sep = "&&";
        conjunction = true;
    } else {
        sep = "||";
        conjunction = false;
    }
    for (const std::string& piece : TextUtil::split(text, sep)) {
        Condition cond;
        if (cond.parse(piece)) conditions.push_back(cond);
    }
    valid = !conditions.empty();
    return valid;
}

// The result speaks for the first call only; the else call and the conditions record their outcome
// in their own flags. An else call is looked for only after a "?".
bool Script::parse(const std::string& text)
{
    statement = ConditionStatement();
    thenExp = Exp();
    elseExp = Exp();
    timeScale = false;
    if (text.empty()) return false;

    std::string condText;
    std::string thenText;
    std::string elseText;
    bool hasElse = false;
    if (text.find('?') != std::string::npos) {
        std::vector<std::string> pieces = TextUtil::split(text, "?");
        if (pieces.size() != 2) return false;
        condText = pieces[0];
        if (pieces[1].find('&') != std::string::npos) {
            std::vector<std::string> calls = TextUtil::split(pieces[1], "&");
            if (calls.size() != 2) return false;
            thenText = calls[0];
            elseText = calls[1];
            hasElse = true;
        } else {
            thenText = pieces[1];
        }
    } else {
        thenText = text;
    }

    bool ok = thenExp.parse(thenText);
    if (hasElse) elseExp.parse(elseText);
    if (!condText.empty()) statement.parse(condText);
    // Testing parsed keeps a branch that failed from counting.
    timeScale = (thenExp.parsed && thenExp.timeScale) || (elseExp.parsed && elseExp.timeScale);
    return ok;
}
