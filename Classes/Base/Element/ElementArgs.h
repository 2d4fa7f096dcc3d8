#pragma once
// The argument readers of the script commands, shared by every element class
// (BaseElement derives from ElementArgs, so they read as BaseElement::parseParam).

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Data/Param.h"

struct ElementArgs {
    // Argument readers of the script commands. Arguments are numbered from
    // 0; the default is returned only for an index past the end (or below
    // 0): a present argument that did not parse gives its stored value.
    static float parseParam(const std::vector<Param>& params, int index, float def);
    static int parseParam(const std::vector<Param>& params, int index, int def);
    static std::string parseParam(const std::vector<Param>& params, int index, const std::string& def);
    // List arguments: the argument's floats, integers or parts; an index past
    // the end gives an empty list, and the default is not used.
    static std::vector<float> parseParamArray(const std::vector<Param>& params, int index,
                                              const std::vector<float>& def);
    static std::vector<int> parseParamArray(const std::vector<Param>& params, int index, const std::vector<int>& def);
    static std::vector<std::string> parseParamArray(const std::vector<Param>& params, int index,
                                                    const std::vector<std::string>& def);
    // "name:instance" cut at ":" (pieces trimmed) into exactly two entries,
    // missing ones empty and extra pieces dropped.
    static void parseNames(const std::string& text, std::vector<std::string>& out);
    // One value of type T read from the text as formatted stream input in
    // the C locale (a text value is its first word); an empty or unreadable
    // text gives the default.
    template <typename T>
    static T parseParam(const std::string& text, const T& def)
    {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        T value;
        return (in >> value) ? value : def;
    }
};
