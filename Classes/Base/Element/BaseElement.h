#pragma once
// The element: the game's data-driven object, an engine colour-and-opacity
// node. First version: what the script calls need (its class type and the
// module name of its script); the element life cycle completes it.

#include <string>
#include <vector>

#include "Base/Element/Param.h"
#include "engine/2d/Node.h"

class BaseElement : public engine::NodeRGBA {
public:
    static BaseElement* create();
    BaseElement() = default;

    // The data's "class_type"; it names the element's script type.
    const std::string& getClsType() const { return m_classType; }
    void setClsType(const std::string& type) { m_classType = type; }

    // Module name of the element's script: empty for an element without one.
    const std::string& getLuaModule() const { return m_luaModule; }
    void setLuaModule(const std::string& module) { m_luaModule = module; }

    // Shows the screen of that element data name in place of the running
    // scene; returns the screen element. Until screens are built from their
    // data this shows an empty scene named after the element and returns none.
    static BaseElement* replaceScene(const std::string& name, const std::vector<InitParam>& initParams);
    static BaseElement* replaceScene(const std::string& name);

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
    static std::vector<int> parseParamArray(const std::vector<Param>& params, int index,
                                            const std::vector<int>& def);
    static std::vector<std::string> parseParamArray(const std::vector<Param>& params, int index,
                                                    const std::vector<std::string>& def);
    // "name:instance" cut at ":" (pieces trimmed) into exactly two entries,
    // missing ones empty and extra pieces dropped.
    static void parseNames(const std::string& text, std::vector<std::string>& out);

protected:
    std::string m_classType;
    std::string m_luaModule;
};
