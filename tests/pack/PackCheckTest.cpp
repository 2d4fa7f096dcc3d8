// The pack check: a fixture pack with one slip of each kind is reported slip
// by slip (and its sound records are not), and the shipped pack has no
// problem beyond the allow-lists below, each entry with its reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "System/Pack/PackCheck.h"

namespace {

using packcheck::Allowed;
using packcheck::Problem;

const std::string kSource = VIRETH_SOURCE_DIR;

std::vector<Problem> withoutCode(const std::vector<Problem>& problems)
{
    std::vector<Problem> left;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(left),
                 [](const Problem& p) { return p.file != "(code)"; });
    return left;
}

std::string listed(const std::vector<Problem>& problems)
{
    std::string text;
    for (const Problem& p : problems) text += packcheck::format(p) + "\n";
    return text;
}

TEST(PackCheckTest, TheFixtureReportsOneProblemPerSlip)
{
    const std::vector<Problem> problems = packcheck::checkPack(kSource + "/tests/pack/fixture");
    using Key = std::tuple<std::string, std::string, std::string>;
    const std::set<Key> expected = {
        {"element", "newData/data_scenes.json", "scenes/startScene.go_nowhere"},
        {"watcher", "newData/data_scenes.json", "scenes/startScene.fire"},
        {"file", "newData/data_scenes.json", "scenes/enemy.am_file"},
        {"image", "ui/dialog.ExportJson", "image_icon.image"},
        {"sound", "newData/data_scenes.json", "scenes/startScene.init_scripts"},
        // data, a guide row and a screen class's code
        {"widget", "newData/data_scenes.json", "scenes/startScene.go_nowhere"},
        {"widget", "data/data_Newbie_guide.json", "guide_1_2.btn_name"},
        {"widget", "newData/data_scenes.json", "scenes/store.class_type"},
        {"param", "newData/data_scenes.json", "scenes/startScene.go_store"},
        {"prop_mask", "newData/data_scenes.json", "scenes/enemy.prop_mask"},
        {"skill", "data/data_skill.json", "skill_bad.skill_c_name"},
        // an SDK dialog with the retry question, a screen dialog with the notices
        {"z_order", "newData/data_OperationUI.json", "OperationUI/opLoginDialog.z_order"},
        {"z_order", "newData/data_uic.json", "uic/dialog.z_order"},
        {"reach", "newData/data_scenes.json", "scenes/orphan"},
    };
    std::set<Key> got;
    for (const Problem& p : withoutCode(problems)) {
        EXPECT_FALSE(p.message.empty());
        got.insert({p.kind, p.file, p.key});
    }
    EXPECT_EQ(expected, got) << listed(problems);
    // The names the code opens are looked up too: the fixture has none of them.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const Problem& p) {
        return p.kind == "element" && p.file == "(code)" && p.key == "StartScene" &&
               p.message == "names the missing element data scenes2/createRoleDialog";
    })) << listed(problems);
}

// Battle records the pack keeps on purpose, each with its reason.
const std::vector<Allowed> kBattleOwned = {
    {"element", "LoadingStageElement", "the battle loading screen preloads effects the pack does not hold"},
    {"element", "StageResultElement", "the ghost invasion screen after a ghost stage is not in the pack"},
};

// Records the pack keeps that nothing opens on a player's way, or that the
// code opens from places the check does not follow.
const std::vector<Allowed> kKnownExceptions = {
    {"sound", "scenes/startScene",
     "the start scene's music is named as a file; music plays only through the bank's music events"},
    {"element", "ConfirmDialog",
     "the guide dialogs of types 2 and 4 are opened only by guide rows and scripts, and the pack's rows use "
     "uic/guideDialog"},
    {"reach", "endlessUI/endlessRankUp", "the endless rank-up notice has no opener in the game yet"},
    {"reach", "uic/upPlaneList", "the level-up plane list is a list layout the hangar does not open"},
    {"reach", "uis/sampleList", "a sample screen the list and tip suites build"},
    {"reach", "uis/sampleRow", "a sample row the list suite builds"},
    {"z_order", "uic2/loading",
     "the battle loading transition: a notice opened while it shows is added later and drawn above it"},
};

TEST(PackCheckTest, TheShippedPackHasNoProblemOutsideTheAllowLists)
{
    std::vector<Allowed> allowed;
    for (const auto* list : {&kBattleOwned, &kKnownExceptions})
        allowed.insert(allowed.end(), list->begin(), list->end());
    const std::vector<Problem> problems = packcheck::checkPack(kSource + "/assets");
    const std::vector<Problem> left = packcheck::notAllowed(problems, allowed);
    EXPECT_TRUE(left.empty()) << listed(left);
    // An exception that no longer covers anything is dropped from its list.
    for (const auto* list : {&kBattleOwned, &kKnownExceptions})
        for (const Allowed& a : *list) {
            const bool used = packcheck::notAllowed(problems, {a}).size() < problems.size();
            EXPECT_TRUE(used) << a.kind << " " << a.name << " is allowed but no longer reported";
        }
}

} // namespace
