// The include directions hold over the whole tree, and the check itself
// catches every form of an upward include (shown on a fixture tree): between
// the layers and between the floors of Classes/Base. Since every include must
// stay on its floor or go lower, no include circle can run between floors.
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

} // namespace
