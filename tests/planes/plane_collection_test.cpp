// The plane collection over the fixture tables: start-up from the caches, the
// sorted lists, the sortie choices per key and mode, what a change in the
// cache or the item counts notifies, and repeated logins.

#include "PlanesTestSupport.h"

#include "Base/Data/Tables/ItemTables.h"
#include "Base/Data/ScriptSources.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/SourceStoneModel.h"

namespace {

using planetest::PlaneModelFixture;

// Drives planes_model over seven plane records and five sets of sortie slots, which are written to
// the caches before init() starts the collection. The tests then change an item count, a record's
// field, the current stage or the stage mode, and compare the values read back with what the
// models should derive from them. The counters returned by watch() are placed after the preparing
// writes, so they hold just the notifications of the step under test. No plane is owned at the
// start, and the chapter stage is current with alpha chosen for it.
class PlaneCollectionTest : public PlaneModelFixture {
protected:
    void SetUp() override
    {
        PlaneModelFixture::SetUp();
        // Every record gets a full set of equipment and skills, so the models can be built alike
        // and the names alone decide which table rows apply.
        for (const char* name : {"alpha", "golden", "beta", "beta_twin", "gamma", "delta", "omega"})
            setPlane(std::string("name: '") + name + "' " + sixEquips() + fourSkills());
        // Each key holds three slots and an empty string is a free one. The gaps matter: endless
        // leaves its middle slot free for the test that fills it.
        StagesVarData* stages = StagesVarData::getInstance();
        stages->getPlanesUsed("stage").planes = {"alpha", "", ""};
        stages->getPlanesUsed("boss").planes = {"beta", "gamma", "delta"};
        stages->getPlanesUsed("endless").planes = {"beta", "", "gamma"};
        stages->getPlanesUsed("ghost").planes = {"delta", "", ""};
        stages->getPlanesUsed("gild").planes = {"omega", "", ""};
        stages_model.setCurrStageModel(&chapterStage);
        // Comes last, so that the collection starts from filled caches and a known current stage.
        planes_model.init();
    }
    // Rows of a stage type and nothing else.
    struct TypeRow : StageData {
        explicit TypeRow(int t) { type = t; }
    };
    // The rows are declared before the models that take their addresses, so they are built first
    // and destroyed last.
    TypeRow chapterRow{1}, bossRow{6}, guildRow{9};
    StageModel chapterStage{&chapterRow};
    StageModel bossStage{&bossRow};
};

// Keeps the order of the list, which is what the sorting checks compare. The list must not be
// null.
std::vector<std::string> namesOf(const ModelList::Models* list)
{
    std::vector<std::string> out;
    // The cast is unchecked, so pass only lists that hold plane models.
    for (BaseModel* m : *list) out.push_back(static_cast<PlaneModel*>(m)->getName());
    return out;
}

// Sorting happens when a list is rebuilt or asked for, not at each change of a record. The steps
// therefore depend on which getter was called last.
TEST_F(PlaneCollectionTest, OwnedFirstListsSortByForceLevelAndName)
{
    EXPECT_EQ(7, planes_model.getPlaneCount());
    EXPECT_EQ(0, planes_model.getOwnedPlaneCount());
    setCount("gamma", 1);
    setCount("beta", 1);
    setCount("beta_twin", 1);
    EXPECT_EQ(3, planes_model.getOwnedPlaneCount()); // the counts rebuild the lists

    // Forces at level 0: beta and beta_twin 2500, gamma 2000; unowned omega 0
    // (its divisors are 0), golden 99, delta 500, alpha 1415.
    EXPECT_EQ(2500, plane("beta")->getTotalForce());
    EXPECT_EQ(1415, plane("alpha")->getTotalForce());
    // The two halves run in opposite directions: owned planes from the strongest down, unowned
    // ones from the weakest up (0, 99, 500, 1415). beta precedes beta_twin by name, as force and
    // level are equal.
    EXPECT_EQ((std::vector<std::string>{"beta", "beta_twin", "gamma", "omega", "golden", "delta", "alpha"}),
              namesOf(planes_model.planes_owned_first.get()));
    EXPECT_EQ((std::vector<std::string>{"beta", "beta_twin", "gamma"}), namesOf(planes_model.getPlanesOwned()));
    // Equal force: the higher level first.
    cache->getPlane("beta_twin").level = 2;
    // Reading the owned list sorts it afresh, so the new level shows at once.
    EXPECT_EQ((std::vector<std::string>{"beta_twin", "beta", "gamma"}), namesOf(planes_model.getPlanesOwned()));
    EXPECT_EQ("beta", planes_model.getPlane(0)->getName()); // the owned-first list as last sorted
    // Called for its effect alone: it sorts the owned-first list again, and index 0 moves from
    // beta to beta_twin.
    planes_model.getPlanesOwnedFirst();
    EXPECT_EQ("beta_twin", planes_model.getPlane(0)->getName());
    // Last of seven, so index 6 is the highest valid one. Misses give -1 for an index and null for
    // a model, on both sides of the range.
    EXPECT_EQ(6, planes_model.getPlaneIdx("alpha"));
    EXPECT_EQ(-1, planes_model.getPlaneIdx("nobody"));
    EXPECT_EQ(nullptr, planes_model.getPlane(7));
    EXPECT_EQ(nullptr, planes_model.getPlane(-1));
    EXPECT_EQ(nullptr, planes_model.getPlane("nobody"));
    EXPECT_EQ(7u, planes_model.planes.get()->size());
}

// The stage's type and the stage mode together pick the key, and the flags, the stored name and
// getCurrPlane() must all follow each switch without a new selection.
TEST_F(PlaneCollectionTest, StageChoicesFollowTheCurrentSortieKey)
{
    PlaneModel* alpha = plane("alpha");
    PlaneModel* beta = plane("beta");
    EXPECT_EQ("alpha", planes_model.select_plane_for_stages.get());
    EXPECT_TRUE(alpha->isSelectedForStages.get());
    EXPECT_EQ("alpha", planes_model.getCurrPlane());

    stages_model.setCurrStageModel(&bossStage);
    // Type 6 leads to the "boss" slots {beta, gamma, delta}, of which the first name is the
    // choice.
    EXPECT_EQ("beta", planes_model.getSelectedPlaneForStages());
    EXPECT_FALSE(alpha->getIsSelectedForStages());
    EXPECT_TRUE(beta->getIsSelectedForStages());
    stages_model.setCurrStageModel(nullptr); // no current stage: the key is empty
    EXPECT_EQ("", getCurrentPlanesTag());
    // With an empty key no plane is chosen, so the flag set for the chapter stage must not linger.
    EXPECT_FALSE(alpha->getIsSelectedForStages());
    EXPECT_FALSE(planes_model.has_select_plane_for_stages.get());

    StageModel guildStage(&guildRow);
    stages_model.setCurrStageModel(&guildStage);
    // The cache does hold omega under "gild", so the empty name shows that the entry is left out
    // on purpose and not merely absent.
    EXPECT_EQ("", planes_model.getSelectedPlaneForStages()); // guild choices are not carried over
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GILD);
    EXPECT_EQ("", planes_model.getCurrPlane());

    // B after A: each plane and each member of the collection notified once.
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
    stages_model.setCurrStageModel(&chapterStage);
    // Watched only after mode and stage are back to normal, with alpha chosen again, so the
    // switches above do not count.
    int* aFlag = watch(alpha->isSelectedForStages);
    int* bFlag = watch(beta->isSelectedForStages);
    int* has = watch(planes_model.has_select_plane_for_stages);
    int* selected = watch(planes_model.select_plane_for_stages);
    // One call changes two planes: alpha loses its flag and beta gains it, while the collection
    // stores the new name once.
    beta->selectForStages(true);
    EXPECT_EQ(1, *aFlag);
    EXPECT_EQ(1, *bFlag);
    EXPECT_EQ(1, *has);
    EXPECT_EQ(1, *selected);
    EXPECT_FALSE(alpha->isSelectedForStages.get());
    EXPECT_TRUE(beta->isSelectedForStages.get());
    EXPECT_EQ("beta", planes_model.getCurrPlane());

    // Choosing the chosen plane again clears its own flag and stores it again.
    beta->selectForStages(true);
    EXPECT_FALSE(beta->isSelectedForStages.get());
    // The flag and the stored name part here: the flag is false while beta stays the choice. Do
    // not derive one from the other.
    EXPECT_EQ("beta", planes_model.getSelectedPlaneForStages());

    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    EXPECT_EQ("", planes_model.getCurrPlane()); // endless mode flies its own slots
}

// Member names count the slots from 1 and the method arguments from 0, so
// select_plane2_for_endless and getSelectedPlanesForEndless(1) mean the same slot.
TEST_F(PlaneCollectionTest, EndlessAndGhostSlots)
{
    PlaneModel* beta = plane("beta");
    PlaneModel* delta = plane("delta");
    PlaneModel* alpha = plane("alpha");
    EXPECT_TRUE(beta->isSelectedForEndless.get());
    // The text belongs to the plane in the slot: gamma sits in the third, while the free second
    // slot gives an empty text.
    EXPECT_EQ("loot/gamma_dead_skill", planes_model.select_plane3_dead_skill_for_endless.get());
    EXPECT_EQ("", planes_model.select_plane2_dead_skill_for_endless.get());
    EXPECT_TRUE(planes_model.couldSelectPlaneForEndless());

    // Three counters per slot, for its presence, name and dead skill text, since these must change
    // together.
    int* slot0[] = {watch(planes_model.has_select_plane1_for_endless), watch(planes_model.select_plane1_for_endless),
                    watch(planes_model.select_plane1_dead_skill_for_endless)};
    int* slot1[] = {watch(planes_model.has_select_plane2_for_endless), watch(planes_model.select_plane2_for_endless),
                    watch(planes_model.select_plane2_dead_skill_for_endless)};
    // Takes the first free slot, index 1. The occupied slot 0 must stay silent, which the loop
    // below checks with 0 against 1.
    delta->selectForEndless(true);
    EXPECT_TRUE(delta->isSelectedForEndless.get());
    EXPECT_EQ("delta", planes_model.getSelectedPlanesForEndless(1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, *slot0[i]);
        EXPECT_EQ(1, *slot1[i]);
    }
    EXPECT_FALSE(planes_model.couldSelectPlaneForEndless());

    // A fourth choice is false: notified once, the flag stays false.
    int* alphaFlag = watch(alpha->isSelectedForEndless);
    alpha->selectForEndless(true);
    EXPECT_EQ(1, *alphaFlag);
    EXPECT_FALSE(alpha->isSelectedForEndless.get());
    EXPECT_EQ((std::vector<std::string>{"beta", "delta", "gamma"}), planes_model.getSelectedPlanesForEndless());

    // Clears by position. The other planes keep their places, so the list later reads {"", delta,
    // gamma} and not a closed-up one.
    planes_model.unSelectPlaneForEndLess(0);
    EXPECT_FALSE(beta->isSelectedForEndless.get());
    EXPECT_EQ(1, *slot0[0]);
    planes_model.unSelectPlaneForEndLess(0); // empty: nothing
    EXPECT_EQ(1, *slot0[0]);

    // Ghost mode works on the ghost list; the endless list is untouched.
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GHOST);
    EXPECT_TRUE(delta->isSelectedForEndless.get()); // the ghost flag from the stage cache
    // gamma is in the endless list but not in the ghost list, so its flag must follow the mode.
    EXPECT_FALSE(plane("gamma")->isSelectedForEndless.get());
    // The ghost list starts as {delta, "", ""}, so alpha lands at index 1 and the call reports
    // success.
    EXPECT_TRUE(planes_model.selectPlaneForEndless("alpha"));
    EXPECT_EQ((std::vector<std::string>{"delta", "alpha", ""}), planes_model.getSelectedPlanesForEndless());
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    EXPECT_EQ((std::vector<std::string>{"", "delta", "gamma"}), planes_model.getSelectedPlanesForEndless());
    // One filled slot is enough, even though the first is empty.
    EXPECT_TRUE(planes_model.getHasSelectPlaneForEndless());
}

// A single count feeds many members through several models. Exactly 1 is expected throughout: 0
// would mean a missing listener, 2 a doubled one.
TEST_F(PlaneCollectionTest, OwningThePlaneNotifiesItsMembersAndEveryEquipment)
{
    PlaneModel* alpha = plane("alpha");
    int* owned = watch(alpha->isOwned);
    int* force = watch(alpha->total_force);
    int* attack = watch(alpha->attack);
    int* healing = watch(alpha->healing);
    int* debris = watch(alpha->debris_status);
    int* star = watch(alpha->star_lv);
    int* starUp = watch(alpha->couldStarUp);
    std::vector<int*> equipUp, equipBreak;
    for (int slot = 0; slot < 6; ++slot) {
        equipUp.push_back(watch(alpha->getEquip(slot)->could_up));
        equipBreak.push_back(watch(alpha->getEquip(slot)->could_break));
    }
    int* proficiency = watch(alpha->getActiveSkill(0)->isLocked);
    setCount("alpha", 1);
    EXPECT_TRUE(alpha->isOwned.get());
    // proficiency watches the first active skill's lock, which depends on ownership as well as on
    // proficiency.
    for (int* n : {owned, force, attack, healing, debris, star, starUp, proficiency}) EXPECT_EQ(1, *n);
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(1, *equipUp[slot]) << slot;
        EXPECT_EQ(1, *equipBreak[slot]) << slot;
    }
    EXPECT_EQ(1, planes_model.getOwnedPlaneCount());

    // The fragments, the record's values and the skill slot reach their members.
    int* debrisPercent = watch(alpha->debris_percent);
    setCount("alpha_debris", 4);
    EXPECT_EQ(1, *debrisPercent);
    int* grade = watch(alpha->display_grade);
    // A second, fresh counter on a member already watched above, so it starts at 0 and the
    // ownership change is not in it.
    int* couldUp = watch(alpha->getEquip(0)->could_up);
    cache->getPlane("alpha").level = 4;
    EXPECT_EQ(1, *grade);
    EXPECT_EQ(1, *couldUp);
    // One notification from owning the plane and one from the level. The fragments in between
    // added none.
    EXPECT_EQ(2, *force);
    int* name = watch(alpha->display_name);
    cache->getPlane("alpha").break_ = 3;
    EXPECT_EQ(1, *name);
    int* points = watch(alpha->refine_points);
    cache->getPlane("alpha").refineBlood = 2;
    EXPECT_EQ(1, *points);
    int* skillCost = watch(alpha->active_skill_cost);
    int* pskill = watch(alpha->isPSkillRedDotShow);
    cache->getPlane("alpha").skill(0)->level = 1;
    cache->getPlane("alpha").skill(1)->level = 1;
    // Slot 0 is the active skill and slot 1 the first passive one. Read after both writes, each
    // member has been notified once in all.
    EXPECT_EQ(1, *skillCost);
    EXPECT_EQ(1, *pskill);
}

// The break level decides both suffix and colour: 0 gives the bare name in white, 3 adds "+1" in
// green, and 16 gives the bare name again.
TEST_F(PlaneCollectionTest, GradeNamesColoursAndForwarding)
{
    PlaneModel* alpha = plane("alpha");
    EXPECT_EQ("阿尔法", alpha->display_name.get());
    EXPECT_EQ(engine::Color3B(0xFF, 0xFF, 0xFF), alpha->display_name_color.get());
    cache->getPlane("alpha").break_ = 3;
    EXPECT_EQ("阿尔法+1", alpha->display_name.get());
    EXPECT_EQ(engine::Color3B(0x25, 0xFF, 0x0D), alpha->display_name_color.get());
    cache->getPlane("alpha").break_ = 16;
    EXPECT_EQ("阿尔法", alpha->getDisplayName());
    EXPECT_EQ("country/alpha.png", alpha->country_icon.get());
    EXPECT_EQ("loot/alpha_dead_skill", alpha->dead_skill_description.get());
    EXPECT_EQ("alpha desc", alpha->description.get());
    EXPECT_EQ("a", alpha->getSourceStone()->getName());

    // The last argument counts from 0, so 1 fills wingman2name.
    planes_model.equipWingman("alpha", "w_a", 1);
    EXPECT_EQ("w_a", alpha->wingman2name.get());
    // A wingman serves one plane at a time: giving w_a to beta takes it from alpha, with no
    // separate call to remove it.
    planes_model.equipWingman("beta", "w_a", 0);
    EXPECT_EQ("", alpha->wingman2name.get());
    planes_model.unEquipWingman("beta", "w_a", 0);
    EXPECT_FALSE(plane("beta")->isWingman1Exist.get());

    int* refine = watch(planes_model.refine_plane);
    planes_model.setRefinePlane(alpha);
    EXPECT_EQ(1, *refine);
    EXPECT_TRUE(planes_model.has_refine_plane.get());

    // Starts at a value that is not alpha's force, so a lookup that left the output unwritten
    // would fail the comparison.
    int force = -1;
    EXPECT_TRUE(ScriptSources::get().planeTotalForce("alpha", force));
    EXPECT_EQ(alpha->getTotalForce(), force);
    EXPECT_FALSE(ScriptSources::get().planeTotalForce("nobody", force));
}

TEST_F(PlaneCollectionTest, TwoLoginsLeakNoModel)
{
    // Models are reset before the cache, and the records are written before init(), so the new
    // models start from the new data.
    const auto login = [&] {
        ModelMgr::getInstance()->reset();
        cache->reset();
        for (const char* name : {"alpha", "golden", "beta", "beta_twin", "gamma", "delta", "omega"})
            setPlane(std::string("name: '") + name + "' " + sixEquips() + fourSkills());
        ModelMgr::getInstance()->init();
    };
    // Set before the login to show that the reset clears it.
    planes_model.setExpItem("exp_book");
    login();
    EXPECT_EQ("", planes_model.getExpItem());
    EXPECT_FALSE(planes_model.getHasRefinePlane());
    // Taken after the first login, so both figures come from the same sequence of steps.
    const unsigned long live = engine::Ref::getLiveCount();
    // The plane model, six equipment and three passive models listen to the level.
    EXPECT_EQ(10u, cache->getPlane("alpha").level.listenerCount());
    // The collection, the plane model and its three active skills listen to the count.
    EXPECT_EQ(5u, ItemsVarData::getInstance()->getItem("alpha").listenerCount());
    // Listeners left over from the first login would show here as 20 and 10 instead of 10 and 5.
    login();
    EXPECT_EQ(live, engine::Ref::getLiveCount());
    EXPECT_EQ(10u, cache->getPlane("alpha").level.listenerCount());
    EXPECT_EQ(5u, ItemsVarData::getInstance()->getItem("alpha").listenerCount());

    // A model kept alive past the reset is dropped by the collection and,
    // when released, leaves no listener behind.
    PlaneModel* alpha = plane("alpha");
    // Keeps the object alive across the reset. Without it the reference count below could be read
    // from a destroyed model.
    alpha->retain();
    planes_model.reset();
    // The test's own reference is the only one left.
    EXPECT_EQ(1u, alpha->getReferenceCount());
    EXPECT_EQ(nullptr, planes_model.getPlane("alpha"));
    alpha->release();
    // The equipment and passive models must go with the plane, or some of the ten listeners would
    // remain.
    EXPECT_EQ(0u, cache->getPlane("alpha").level.listenerCount());
    EXPECT_EQ(0u, ItemsVarData::getInstance()->getItem("alpha").listenerCount());
}

} // namespace
