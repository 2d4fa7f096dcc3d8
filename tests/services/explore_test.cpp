// Planet exploration: the replies written into the model's star and plane
// lists, by the indexes of the reply (full refresh, explore) or of the request
// (site operations); indexes off the four stars and four sites are skipped.

#include <algorithm>
#include <sstream>

#include "support/ServiceTestSupport.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/ModelMgr.h"

namespace {

using servicetest::Outcome;
using servicetest::ServiceTest;

using Stars = ExploreModel::Stars;

// Prints one site as two flag letters, P for present and F for fresh, followed at once by the
// resource id and the numbers. "P-ore/2/10/20" is a present, not fresh site with "ore", status 2,
// mineTime 10 and collectTime 20.
std::string site(const ExploreModel::StarResource& r)
{
    std::ostringstream out;
    out << (r.present ? "P" : "-") << (r.fresh ? "F" : "-") << r.resID << "/" << r.status << "/" << r.mineTime << "/"
        << r.collectTime;
    return out.str();
}

// Puts a star and its sites into one string, so a test also notices changes to fields it did not
// mean to touch. The flags stand for explored, guard, magic box and buff, in that order.
std::string star(const ExploreModel::StarInfo& s)
{
    std::ostringstream out;
    out << (s.explored ? "E" : "-") << (s.hasGuard ? "G" : "-") << (s.hasMagicBox ? "M" : "-") << (s.buff ? "B" : "-")
        << " " << s.destroyTime << " " << s.resourceCount << " " << s.guardStageId << "/" << s.challengeTimes << "/"
        << s.escapeTime << " [";
    // Every site is followed by a space, the last one too, which is why the expected texts end in
    // " ]".
    for (const auto& r : s.resources) out << site(r) << " ";
    out << "]";
    return out.str();
}

// A star nothing was written to. The guard id is empty, so its slash follows the space directly.
const char* const kDefaultStar = "---- 0 0 /0/0 [--/0/0/0 --/0/0/0 --/0/0/0 --/0/0/0 ]";

// GoogleTest builds a new fixture object for each test, so each test starts with default stars and
// changes to them do not carry over.
class ExploreTest : public ServiceTest {
protected:
    // Sends through `send` with a scripted reply and waits for the callback.
    void exchange(int command, const std::string& reply, const std::function<void(ExploreModel::DoneFn)>& send)
    {
        answer(command, reply);
        Outcome o;
        send([&o] { o.set("done"); });
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // an exchange still run and may fail as well.
        ASSERT_TRUE(waitFor(o));
    }
    Stars stars = Stars(ExploreModel::kStarCount);
};

// Stars are matched by starIndex, not by their place in the reply. The list has stars 0 to 3, so 4
// and -1 lie just outside either end, and the size must stay at four.
TEST_F(ExploreTest, AFullRefreshRebuildsEveryStar)
{
    stars[0].explored = true; // gone after the refresh: star 0 is not listed
    exchange(20300,
             "allStar { starIndex: 2 destroyTime: 500 hasMagicBox: true "
             "guarderInfo { stageid: 'g1' challengeTimes: 2 escapeTime: 90 buff: true } "
             "allResource { resIndex: 1 resID: 'ore' status: 2 mineTime: 10 collectTime: 20 destoryTime: 7 } } "
             "allStar { starIndex: 4 destroyTime: 1 hasMagicBox: false } "
             "allStar { starIndex: -1 destroyTime: 1 hasMagicBox: false }",
             [this](ExploreModel::DoneFn fn) { ExploreModel::StarAndResourceInfoReflash(stars, fn); });
    ASSERT_EQ(4u, stars.size());
    EXPECT_EQ(kDefaultStar, star(stars[0]));
    EXPECT_EQ(kDefaultStar, star(stars[1]));
    // Being listed is enough for E, and guarderInfo gives G. B comes from the buff inside
    // guarderInfo, though the model keeps it on the star. The count 1 is the single allResource
    // entry, which lands at site 1 as present but not fresh.
    EXPECT_EQ("EGMB 500 1 g1/2/90 [--/0/0/0 P-ore/2/10/20 --/0/0/0 --/0/0/0 ]", star(stars[2]));
    EXPECT_EQ(kDefaultStar, star(stars[3]));
    EXPECT_EQ("<none>", request());
    EXPECT_TRUE(logged("ExploreModel::StarAndResourceInfoReflash"));
    EXPECT_TRUE(logged("ExploreModel::StarAndResourceInfoReflash done"));
    EXPECT_TRUE(logged("ExploreModel::StarAndResourceInfoReflash: star index 4 skipped"));
}

TEST_F(ExploreTest, AnExploreReplyMarksItsSitesFreshAndKeepsTheRest)
{
    // These values are absent from the reply or contradicted by it, so that what survives can be
    // seen: site 1 keeps "old", site 2 stays present, and the magic box stays set although the
    // reply says false.
    stars[1].resources[1].resID = "old";
    stars[1].resources[2].present = true;
    stars[1].hasGuard = true;
    stars[1].guardStageId = "kept";
    stars[1].hasMagicBox = true;
    // The reply names star 3 while the request is for star 1. Sites 0 and 3 are written and marked
    // fresh, and index 9 is skipped, yet the expected resourceCount is 3 because it follows the
    // number of entries in the reply.
    exchange(20301,
             "starInfo { starIndex: 3 destroyTime: 800 hasMagicBox: false "
             "allResource { resIndex: 0 resID: 'a' status: 1 mineTime: 2 collectTime: 3 } "
             "allResource { resIndex: 3 resID: 'b' status: 4 mineTime: 5 collectTime: 6 } "
             "allResource { resIndex: 9 resID: 'c' status: 4 mineTime: 5 collectTime: 6 } }",
             [this](ExploreModel::DoneFn fn) { ExploreModel::BeginExplore(1, "p7", stars, fn); });
    EXPECT_EQ("starIndex: 1 planeid: \"p7\"", request());
    // The request's star is written; no guard in the reply keeps the guard.
    EXPECT_EQ("EGM- 800 3 kept/0/0 [PFa/1/2/3 --old/0/0/0 P-/0/0/0 PFb/4/5/6 ]", star(stars[1]));
    EXPECT_EQ(kDefaultStar, star(stars[3]));
    EXPECT_TRUE(logged("ExploreModel::BeginExplore"));
    // This call logs no " done" line, so code that waits for it has to use the callback.
    EXPECT_FALSE(logged("ExploreModel::BeginExplore done"));

    // A reply with a guard but no starInfo marks star 0 explored and sets its guard, while
    // destroyTime, the count and the sites stay at their defaults.
    exchange(20301, "guarderInfo { stageid: 'g2' challengeTimes: 1 escapeTime: 5 }",
             [this](ExploreModel::DoneFn fn) { ExploreModel::BeginExplore(0, "p1", stars, fn); });
    EXPECT_EQ("EG-- 0 0 g2/1/5 [--/0/0/0 --/0/0/0 --/0/0/0 --/0/0/0 ]", star(stars[0]));
}

TEST_F(ExploreTest, SiteRepliesWriteTheSiteTheRequestNamed)
{
    struct SiteCase {
        const char* name;
        int command;
        std::function<void(ExploreModel::DoneFn)> send;
        const char* reply;
        const char* request;
        const char* site;
    };
    // The cases share star 2, site 1, so their order matters: collect comes first, while the times
    // are still 0, as its reply has a status alone. The other replies carry a resIndex and a resID
    // 'x'; the expected texts show an empty id, so neither value is taken over.
    const std::vector<SiteCase> cases = {
        {"collect", 20302, [this](auto fn) { ExploreModel::CollectResource(2, 1, stars, fn); }, "status: 3",
         "starIndex: 2 resIndex: 1", "--/3/0/0"},
        {"power", 20303, [this](auto fn) { ExploreModel::BuyPower(2, 1, stars, fn); },
         "resIndex: 3 resID: 'x' status: 4 mineTime: 5 collectTime: 6", "starIndex: 2 resIndex: 1", "--/4/5/6"},
        {"speed up", 20305, [this](auto fn) { ExploreModel::SpeedUp(2, 1, "speed_02", stars, fn); },
         "resIndex: 0 resID: 'x' status: 7 mineTime: 8 collectTime: 9",
         "starIndex: 2 resIndex: 1 speedId: \"speed_02\"", "--/7/8/9"},
        {"finish now", 20307, [this](auto fn) { ExploreModel::TimeClearing(2, 1, stars, fn); },
         "resIndex: 1 resID: 'x' status: 1 mineTime: 0 collectTime: 2", "starIndex: 2 resIndex: 1", "--/1/0/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exchange(c.command, c.reply, c.send);
        EXPECT_EQ(c.request, request());
        EXPECT_EQ(c.site, site(stars[2].resources[1]));
        // Checks the sites beside the requested one. A model that followed the reply would write
        // site 3 for "power" or site 0 for "speed up" and be caught here.
        for (int s = 0; s < 4; ++s) {
            if (s != 1) {
                EXPECT_EQ("--/0/0/0", site(stars[2].resources[s]));
            }
        }
    }
    // Off-range indexes of a request reach no site, and the callback still runs.
    exchange(20303, "resIndex: 0 resID: 'x' status: 9 mineTime: 9 collectTime: 9",
             [this](auto fn) { ExploreModel::BuyPower(2, 4, stars, fn); });
    exchange(20302, "status: 9", [this](auto fn) { ExploreModel::CollectResource(-1, 0, stars, fn); });
    // Status 9 occurs in the two off-range replies and in none of the cases above, so a 9 anywhere
    // means that one of them was written.
    for (const auto& s : stars) {
        for (const auto& r : s.resources) EXPECT_NE(9, r.status);
    }
}

TEST_F(ExploreTest, BuffMagicBoxAndPlanes)
{
    // The reply is empty, so the star to mark comes from the request. B appears without G: the
    // buff does not depend on a guard being there.
    exchange(20304, "", [this](auto fn) { ExploreModel::BuyGuradBuf(3, stars, fn); });
    EXPECT_EQ("starIndex: 3", request());
    EXPECT_EQ("---B 0 0 /0/0 [--/0/0/0 --/0/0/0 --/0/0/0 --/0/0/0 ]", star(stars[3]));
    EXPECT_EQ(kDefaultStar, star(stars[2]));

    exchange(20306, "", [](auto fn) { ExploreModel::MagicBoxRequest(1, fn); });
    EXPECT_EQ("starIndex: 1", request());
    EXPECT_TRUE(logged("ExploreModel::MagicBoxRequest done"));

    // Starts with an old entry to show that the reply replaces the list and is not added to it:
    // two planes are expected, not three. An empty reply then leaves an empty list.
    ExploreModel::Planes planes{{1, "stale"}};
    exchange(20308, "planes { planeid: 'p1' cdTime: 10 } planes { planeid: 'p2' cdTime: 0 }",
             [&planes](auto fn) { ExploreModel::PlaneInfoRequest(planes, fn); });
    ASSERT_EQ(2u, planes.size());
    EXPECT_EQ("p1", planes[0].planeid);
    EXPECT_EQ(10, planes[0].cdTime);
    EXPECT_EQ("p2", planes[1].planeid);
    exchange(20308, "", [&planes](auto fn) { ExploreModel::PlaneInfoRequest(planes, fn); });
    EXPECT_TRUE(planes.empty());
}

TEST(ExploreModelInstance, FourStarsAndTheStarIndexGoesBackToZeroAtInit)
{
    ExploreModel* model = ExploreModel::getInstance();
    EXPECT_EQ(4u, model->stars.size());
    // Holds because the tests above pass in lists of their own and leave the shared model's planes
    // alone.
    EXPECT_TRUE(model->planes.empty());
    // Static, so it outlives any single use of the model; it is set to a value other than 0 to
    // make the reset by init visible.
    ExploreModel::m_curStarIndex = 3;
    const auto& models = ModelMgr::getInstance()->getModels();
    EXPECT_NE(models.end(), std::find(models.begin(), models.end(), model));
    model->init();
    EXPECT_EQ(0, ExploreModel::m_curStarIndex);
}

} // namespace
