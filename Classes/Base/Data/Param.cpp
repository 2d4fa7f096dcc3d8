/*
 * Parses the values of the script language and computes those that depend on game state.
 * Param::parse fills the number, text or list at once, but for a recognised "{...}" value it
 * stores a function that evaluate runs later for a given element. InitParam puts a name and an
 * operator in front of a Param, and CName may hold a resolver that rewrites it in the same
 * deferred way. The game state comes from ScriptSources, the ghost script module and the installed
 * attack rate reader.
 */
#include "Base/Data/Param.h"

#include "Base/Data/Lua/LuaCaller.h"
#include "Base/Data/ScriptSources.h"
#include "Base/Data/ScriptText.h"
#include "Base/Data/TextUtil.h"

#include <cmath>

using namespace script_text;

namespace {

const char* const kGhostModule = "ghost.ghostModel";

// Being local to the function, the reader is built on first use, so it can be installed whatever
// the order in which static objects are initialised.
Param::AttackRateReader& attackRateReader()
{
    static Param::AttackRateReader reader;
    return reader;
}

// Keeps the two number fields in step: a result of -2.7 also sets intValue to -2. The dynamic
// sources write through here and leave parts and dynamicFunc alone, so a Param can be evaluated
// again as the game state changes.
void setResult(Param& p, float result)
{
    p.value = result;
    p.intValue = truncToInt(result);
}

} // namespace

void Param::setAttackRateReader(AttackRateReader reader)
{
    attackRateReader() = std::move(reader);
}

float Param::attackRateOf(const BaseElement* element)
{
    const AttackRateReader& reader = attackRateReader();
    if (!element || !reader) return 0.0f;
    return reader(element);
}

void Param::evaluate(BaseElement* element)
{
    if (dynamicFunc) {
        // Copy first: the source writes into this Param.
        DynamicFunc fn = dynamicFunc;
        fn(*this, element);
    }
}

bool Param::parse(const std::string& text, size_t pos, size_t len)
{
    return parseImpl(text, pos, len, true);
}

bool Param::parse(const std::string& text)
{
    return parseImpl(text, 0, text.size(), false);
}

// Shared by both public forms; callForm selects the range rules. Every field is cleared first, so
// a reused Param keeps nothing of its former value, and valid stays false until the caller stores
// the outcome.
bool Param::parseImpl(const std::string& text, size_t pos, size_t len, bool callForm)
{
    intValue = 0;
    value = 0.0f;
    strValue.clear();
    intArray.clear();
    floatArray.clear();
    parts.clear();
    dynamicFunc = nullptr;
    valid = false;

    if (pos > text.size()) return false;
    // Comparing with the remaining length avoids the sum pos + len, which could wrap around for a
    // huge len.
    if (len > text.size() - pos) len = text.size() - pos;
    if (callForm) trimRange(text, pos, len);
    if (len == 0) return false;

    float sign = 1.0f;
    char signChar = 0;
    // The sign comes off before the bracket test, so it can stand before a list: "-[1;2]" gives -1
    // and -2.
    if (text[pos] == '-' || text[pos] == '+') {
        signChar = text[pos];
        sign = signChar == '-' ? -1.0f : 1.0f;
        ++pos;
        --len;
    }

    // A lone sign leaves a length of 0, where reading the last character would index before the
    // range.
    const char first = len > 0 ? text[pos] : '\0';
    const char last = len > 0 ? text[pos + len - 1] : '\0';
    const bool bracketed = len >= 2 && (first == '[' || first == '{') && (last == ']' || last == '}');

    if (!bracketed) {
        std::string plain = text.substr(pos, len);
        setResult(*this, sign * readNumber(plain));
        if (callForm) {
            // In the call form the text may hold the whole call, so the value's own text is put
            // together from its sign and range.
            strValue = signChar ? std::string(1, signChar) + plain : plain;
        } else {
            strValue = text;
        }
        return true;
    }

    if (first == '[') {
        // An empty list is a valid value with no items.
        if (len == 2) return true;
        parts = TextUtil::split(text.substr(pos + 1, len - 2), ";");
        for (const std::string& item : parts) {
            float f = sign * readNumber(item);
            floatArray.push_back(f);
            intArray.push_back(truncToInt(f));
        }
        return true;
    }

    // Dynamic value.
    if (len == 2) return callForm;
    parts = TextUtil::split(text.substr(pos + 1, len - 2), ":");
    installDynamic(sign, callForm);
    return true;
}

// Chooses the source by the first part: "{skill:fire:2}" has the name "skill" and two arguments.
// An unknown name or too few arguments leaves dynamicFunc empty, while parse still succeeds with
// the number 0. The functions capture copies of the arguments and receive the Param to write to,
// so they keep working when the Param is copied, moved or destroyed.
void Param::installDynamic(float sign, bool callForm)
{
    if (parts.empty()) return;
    const std::string& name = parts[0];
    const size_t args = parts.size() - 1;

    if (name == "skill") {
        if (args < 2) return;
        std::string skill = parts[1];
        int type = readInt(parts[2], 0);
        dynamicFunc = [sign, skill, type](Param& p, BaseElement*) {
            const auto& source = ScriptSources::get().skillParam;
            setResult(p, source ? sign * source(skill, type) : 0.0f);
        };
    } else if (name == "poison") {
        if (args < 1) return;
        float divisor = readNumber(parts[1]);
        dynamicFunc = [sign, divisor](Param& p, BaseElement* element) {
            // A divisor of 0 gives 0 rather than an infinite rate.
            float result = divisor == 0.0f ? 0.0f : sign * Param::attackRateOf(element) / divisor;
            setResult(p, result);
        };
    } else if (name == "dead_skill_waves") {
        if (args < 1) return;
        std::string planeName = parts[1];
        dynamicFunc = [sign, planeName](Param& p, BaseElement*) {
            const auto& source = ScriptSources::get().planeTotalForce;
            int force = 0;
            if (!source || !source(planeName, force)) {
                // A plane the model does not hold gives 0.
                setResult(p, 0.0f);
                return;
            }
            // A force of 4500 gives 2.25, rounded up to 3, plus 2 makes 5 waves; a force of 0
            // gives 2.
            int waves = truncToInt(std::ceil(force / 2000.0f) + 2.0f);
            setResult(p, sign * static_cast<float>(waves));
        };
    } else if (name == "sprint_waves") {
        dynamicFunc = [sign](Param& p, BaseElement*) {
            const auto& source = ScriptSources::get().sprintWaves;
            setResult(p, sign * static_cast<float>(source ? source() : 0));
        };
    } else if (callForm && name == "ghost_boss_delay") {
        if (args < 1) return;
        int n = readInt(parts[1], 1);
        dynamicFunc = [n](Param& p, BaseElement*) {
            setResult(p, LuaCallerBase::callLuaModuleFunc<float>(kGhostModule, "get_boss_time", n));
        };
    } else if (callForm && name == "ghost_missile_delay") {
        dynamicFunc = [](Param& p, BaseElement*) {
            setResult(p, LuaCallerBase::callLuaModuleFunc<float>(kGhostModule, "get_missile_time"));
        };
    }
}

bool InitParam::parse(const std::string& text)
{
    std::string sep;
    size_t at = text.find("+=");
    // The two-character operators are tried before "=", since "hp+=10" contains that as well. The
    // position must be at least 1 so that a name comes first.
    if (at != std::string::npos && at >= 1) {
        op = ADD;
        sep = "+=";
    } else if ((at = text.find("-=")) != std::string::npos && at >= 1) {
        op = SUB;
        sep = "-=";
    } else if ((at = text.find('=')) != std::string::npos && at >= 1) {
        // "+=5" and "-=5": an operator at the front has no name before it.
        if (at == 1 && (text[0] == '+' || text[0] == '-')) return false;
        op = SET;
        sep = "=";
    } else {
        return false;
    }

    std::vector<std::string> pieces = TextUtil::split(text, sep);
    if (pieces.size() < 2) return false;
    name = pieces[0];
    bool ok = value.parse(pieces[1]);
    value.valid = ok;
    return ok;
}

// Works on a range of a longer text and tolerates spaces: " hp += 10 " gives the name "hp", ADD
// and the value 10. The operator is told by the character directly before "=".
bool InitParam::parse(const std::string& text, size_t pos, size_t len)
{
    if (pos > text.size()) return false;
    if (len > text.size() - pos) len = text.size() - pos;
    trimRange(text, pos, len);
    const size_t end = pos + len;

    size_t eq = text.find('=', pos);
    // The search does not stop at the end of the range, so a "=" of a later argument has to be
    // ruled out. Refusing one at pos ensures that the character before it belongs to this range.
    if (eq == std::string::npos || eq == 0 || eq >= end || eq == pos) return false;

    size_t nameEnd = eq;
    if (text[eq - 1] == '+') {
        op = ADD;
        nameEnd = eq - 1;
    } else if (text[eq - 1] == '-') {
        op = SUB;
        nameEnd = eq - 1;
    } else {
        op = SET;
    }
    size_t namePos = pos;
    size_t nameLen = nameEnd - pos;
    trimRange(text, namePos, nameLen);
    name = text.substr(namePos, nameLen);

    const size_t valuePos = eq + 1;
    bool ok = value.parse(text, valuePos, end - valuePos);
    value.valid = ok;
    return ok;
}

std::string CName::groupOf(const std::string& key)
{
    size_t slash = key.find('/');
    return slash == std::string::npos ? key : key.substr(0, slash);
}

// The last colon cuts off the instance name: "enemy/boss:left" gives the key "enemy/boss", the
// instance name "left" and the group "enemy". Splitting at the last one leaves colons inside the
// key alone, so "{ghost_boss:2}:b" keeps "{ghost_boss:2}" as its key and gets a resolver.
void CName::parse(const std::string& text)
{
    resolver = nullptr;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        key = text.substr(0, colon);
        iname = text.substr(colon + 1);
    } else {
        key = text;
    }
    group = groupOf(key);

    if (key.size() >= 3 && key.front() == '{' && key.back() == '}') {
        std::vector<std::string> pieces = TextUtil::split(key.substr(1, key.size() - 2), ":");
        if (pieces.size() >= 2 && pieces[0] == "ghost_boss") {
            int n = readInt(pieces[1], 1);
            resolver = [n](CName& ref, BaseElement*) {
                std::string enemyName = LuaCallerBase::callLuaModuleFunc<std::string>(kGhostModule, "get_boss", n);
                const auto& source = ScriptSources::get().enemyStageCName;
                std::string cname;
                // Without a known definition for the enemy, the key and group stay as they were.
                if (!source || !source(enemyName, cname)) return;
                ref.key = cname;
                ref.group = groupOf(ref.key);
            };
        }
    }
}

void CName::resolve(BaseElement* element)
{
    if (resolver) {
        // Runs a copy, because the resolver is handed this same object and may change it.
        Resolver fn = resolver;
        fn(*this, element);
    }
}
