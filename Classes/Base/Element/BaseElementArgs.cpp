// Argument readers of the script commands.
#include "Base/Element/BaseElement.h"

#include "Base/App/Util.h"

namespace {

// The negative check must come before the cast, which would turn -1 into a huge index. The result
// points into the vector and is valid as long as that vector is not changed.
const Param* argAt(const std::vector<Param>& params, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= params.size()) return nullptr;
    return &params[static_cast<size_t>(index)];
}

} // namespace

// The default stands in for a missing parameter, not for an empty one: a parameter that is present
// gives its own value.
float ElementArgs::parseParam(const std::vector<Param>& params, int index, float def)
{
    const Param* p = argAt(params, index);
    return p ? p->value : def;
}

int ElementArgs::parseParam(const std::vector<Param>& params, int index, int def)
{
    const Param* p = argAt(params, index);
    return p ? p->intValue : def;
}

std::string ElementArgs::parseParam(const std::vector<Param>& params, int index, const std::string& def)
{
    const Param* p = argAt(params, index);
    return p ? p->strValue : def;
}

// The default merely selects the overload by its type; a missing parameter gives an empty list.
std::vector<float> ElementArgs::parseParamArray(const std::vector<Param>& params, int index,
                                                const std::vector<float>& /*def*/)
{
    const Param* p = argAt(params, index);
    return p ? p->floatArray : std::vector<float>();
}

std::vector<int> ElementArgs::parseParamArray(const std::vector<Param>& params, int index,
                                              const std::vector<int>& /*def*/)
{
    const Param* p = argAt(params, index);
    return p ? p->intArray : std::vector<int>();
}

std::vector<std::string> ElementArgs::parseParamArray(const std::vector<Param>& params, int index,
                                                      const std::vector<std::string>& /*def*/)
{
    const Param* p = argAt(params, index);
    return p ? p->parts : std::vector<std::string>();
}

// The result has exactly two entries, so callers may index both: "a:b:c" keeps "a" and "b", and
// "a" is followed by an empty string.
void ElementArgs::parseNames(const std::string& text, std::vector<std::string>& out)
{
    out = Util::split(text, ":");
    out.resize(2);
}
