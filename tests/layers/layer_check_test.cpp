// The include directions hold over the whole tree, and the check itself
// catches every form of an upward include (shown on a fixture tree): between
// the layers and between the floors of Classes/Base. Since every include must
// stay on its floor or go lower, no include circle can run between floors;
// and since no floor defines a member of a class declared below it, no lower
// floor's header hands a call up either.
#include <gtest/gtest.h>

#include "LayerRules.h"

namespace {

std::string describe(const std::vector<layers::Violation>& found)
{
    std::string text;
    for (const auto& v : found) text += v.file + ":" + std::to_string(v.line) + " includes " + v.included + "\n";
    return text;
}

TEST(LayerCheck, EngineAndPlatformNeverIncludeTheGameAndBaseNeverIncludesSystemAndItsFloorsLookDown)
{
    const auto found = layers::findUpwardIncludes(VIRETH_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << "upward includes (give the lower layer a seam instead):\n" << describe(found);
}

TEST(LayerCheck, FixtureTreeReportsEveryUpwardIncludeAndNothingElse)
{
    const std::vector<layers::Violation> expected = {
        {"Classes/Base/App/Upward.cpp", 3, "System/Model/PushModel.h"},
        {"Classes/Base/App/Upward.cpp", 4, "../../System/Model/ItemsModel.h"},
        {"Classes/Base/App/Upward.cpp", 6, "System/UI/UIElement.h"},
        {"Classes/Base/App/Upward.cpp", 10, "Base/Element/Kinds/ButtonElement.h"},
        {"Classes/Base/Data/Records.h", 3, "Base/App/FileCache.h"},
        {"Classes/Base/Data/Records.h", 4, "Base/Element/BaseElement.h"},
        {"Classes/Base/Data/Records.h", 5, "../Element/Generated.h"},
        {"Classes/Base/Data/Records.h", 6, "Base/Stray/Unplaced.h"},
        {"Classes/Base/Element/Generated.h", 2, "System/Network/protobuf/Player.pb.h"},
        {"engine/base/IncludesGame.h", 2, "Base/Data/Util.h"},
        {"platform/jni/IncludesSystem.cpp", 2, "System/Operation/CDevInfo.h"},
    };
    const auto found = layers::findUpwardIncludes(std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/upward");
    EXPECT_EQ(found, expected) << describe(found);
}

std::string describe(const std::vector<layers::MemberAbove>& found)
{
    std::string text;
    for (const auto& m : found)
        text += m.file + ":" + std::to_string(m.line) + " defines " + m.member + " of " + m.declared + "\n";
    return text;
}

TEST(LayerCheck, NoFloorOfBaseDefinesAMemberOfAClassDeclaredBelowIt)
{
    const auto found = layers::findMembersDefinedAbove(VIRETH_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << "members defined above their class's floor (derive a class on the upper floor "
                                  "instead):\n"
                               << describe(found);
}

TEST(LayerCheck, FixtureTreeReportsEveryMemberDefinedAboveItsClassAndNothingElse)
{
    const std::string helper = "Classes/Base/Data/Helper.h";
    const std::vector<layers::MemberAbove> expected = {
        {"Classes/Base/App/HelperShell.cpp", 4, "Helper::shellOnly", helper},
        {"Classes/Base/App/HelperShell.cpp", 5, "Helper::wide", helper},
        {"Classes/Base/App/HelperShell.cpp", 11, "Helper::read", helper},
        {"Classes/Base/Element/ShellElement.cpp", 4, "Shell::pushHook", "Classes/Base/App/Shell.h"},
    };
    const auto found = layers::findMembersDefinedAbove(std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/upward");
    EXPECT_EQ(found, expected) << describe(found);
}

} // namespace
