// The explicit registration list covers every element class that exists: each
// class type of the factory's registry whose class is declared in the game
// builds an object of exactly that class once the list has run.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>

#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementFactory.h"
#include "System/GameSetup.h"

namespace {

// Names of the classes defined (with a body and a base class) in the game's
// headers. Every element class derives from another; a first version of a
// screen that is not an element yet (a plain class) is not counted.
std::set<std::string> classesDefinedInTheGame()
{
    static const std::regex kClass(R"(\bclass\s+(\w+)\s*(?:final\s*)?:[^{;]*\{)");
    std::set<std::string> names;
    const std::filesystem::path root = std::filesystem::path(VIRETH_SOURCE_DIR) / "Classes";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), kClass), end; it != end; ++it) names.insert((*it)[1]);
    }
    return names;
}

std::string dynamicClassName(const BaseElement& element)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(element).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : typeid(element).name();
    std::free(name);
    return out;
}

TEST(ElementClassesTest, EveryClassThatExistsIsRegisteredAndBuildsItself)
{
    GameSetup::registerElementClasses();
    const std::set<std::string> defined = classesDefinedInTheGame();
    ASSERT_TRUE(defined.count("BaseElement")) << "the header scan found no element class";

    int registered = 0;
    for (const std::string& type : ElementFactory::classTypes()) {
        const std::string className = ElementFactory::classNameFor(type);
        ElementFactory::Constructor ctor = ElementFactory::constructorFor(type);
        if (!defined.count(className)) {
            EXPECT_EQ(ctor, nullptr) << type << " is registered but no class " << className << " is defined";
            continue;
        }
        ASSERT_NE(ctor, nullptr) << "class " << className << " exists but \"" << type
                                 << "\" has no line in the registration list (System/ElementClasses.cpp)";
        BaseElement* element = ctor();
        ASSERT_NE(element, nullptr) << type;
        EXPECT_EQ(dynamicClassName(*element), className) << "\"" << type << "\" builds another class";
        element->release();
        ++registered;
    }
    EXPECT_GE(registered, 1);
}

TEST(ElementClassesTest, RunningTheListAgainChangesNothing)
{
    GameSetup::registerElementClasses();
    ElementFactory::Constructor first = ElementFactory::constructorFor("BaseElement");
    GameSetup::registerElementClasses();
    EXPECT_EQ(ElementFactory::constructorFor("BaseElement"), first);
    EXPECT_NE(first, nullptr);
}

} // namespace
