// The screens and views the pack's scripts fill: the hangar's source-stone
// view, its wingman screen and the plane-get dialog, and the guild damage
// ranking, which asks the local game server with the raw request form.

#include "Base/Element/LuaCallerElement.h"
#include "System/Model/SourceStoneModel.h"
#include "System/Network/protobuf/GuildMessage.pb.h"
#include "support/HangarFixture.h"
#include "support/ElementPackageSupport.h"

namespace {

// The ranking request of the guild map's "Button_score_rank".
const int kHurtRankCommand = 30026;

// Opens the pack's scripted screens on top of the hangar fixture. Each test gets a fresh Lua state
// with the element package opened in it, so globals a test sets do not reach the next one.
class PackScriptViewsTest : public HangarTest {
protected:
    static void SetUpTestSuite()
    {
        HangarTest::SetUpTestSuite();
        // The pack's own group list (the hangar's fixture list lacks the
        // guild screens), its groups loaded before any Refs are counted.
        engine::FileUtils::getInstance()->setSearchPaths({});
        GameData::getInstance()->reloadElementData();
        // One lookup per group is enough to load it, so each name here stands for its whole group
        // and the returned record is dropped. A test that opens a screen of another group needs a
        // name of that group added.
        for (const char* name :
             {"source/red.png", "scenes/planeSelect", "uic/plane_list_item", "uic2/tip", "gild_ui/gildHurtRank"})
            GameData::getInstance()->getElementDataByCName(name);
    }
    void SetUp() override
    {
        HangarTest::SetUp();
        lua = openElementPackageInFreshState();
        ScreenSetup::installScriptType();
    }
    void TearDown() override
    {
        // The hook goes before the base fixture's tear-down, so it is no longer set while the
        // hangar is taken down.
        LuaCaller::setScriptTypeHook(nullptr);
        HangarTest::TearDown();
    }
    // False covers three cases: no element, no widget of that name, and a widget that is hidden. A
    // test that must tell them apart has to look the widget up itself.
    static bool shown(BaseElement* e, const char* name)
    {
        engine::ui::Widget* w = e ? e->findWidgetByName(name) : nullptr;
        return w && w->isVisible();
    }
    // Runs the code in this test's Lua state and returns what it left in the global "out", so each
    // snippet has to assign that variable.
    std::string run(const std::string& code) { return runExpectingOut(lua, code); }
    engine::LuaStack* lua = nullptr;
};

TEST_F(PackScriptViewsTest, TheSourceStoneViewShowsThePlanesStone)
{
    // Each pass opens the view by a click in the hangar and has to close it again, because the
    // count of exactly one open view below would fail if the last plane's view were still there.
    for (const char* name : {"plane1", "plane2", "plane3"}) {
        SCOPED_TRACE(name);
        SourceStoneModel* stone = planes_model.getPlane(name)->getSourceStone();
        ASSERT_NE(stone, nullptr);
        auto* hangar = hangarOn(name);
        ASSERT_NE(hangar, nullptr);
        click(hangar, "Panel_stone");
        std::vector<BaseElement*> open = inWorldOf(tipWorld(), "scenes/sourceStone");
        ASSERT_EQ(1u, open.size());
        // The texts its model gives a bound view.
        EXPECT_EQ(stone->getDisplayName(), text(open[0], "Label_stone_name"));
        EXPECT_EQ(stone->getDescription(), text(open[0], "Label_stone_desc"));
        EXPECT_EQ(stone->getRestrainDesc(), text(open[0], "Label_restrain"));
        EXPECT_EQ(stone->getRestrainedDesc(), text(open[0], "Label_restrained"));
        engine::ui::Widget* panel = open[0]->findWidgetByName("Panel_stone");
        ASSERT_NE(panel, nullptr);
        // Exactly one child shows that the picture was added once and that nothing else was put
        // into the panel.
        ASSERT_EQ(1u, panel->getChildren().size());
        auto* picture = dynamic_cast<BaseElement*>(panel->getChildren().front());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(stone->getIcon(), picture->getCName());
        // The view is removed first, then the scene is popped, and two frames run before the next
        // hangar is opened.
        open[0]->RemoveSelf();
        BaseElement::popScene();
        frames(2);
    }
}

TEST_F(PackScriptViewsTest, AViewForAPlaneWithoutAStoneStaysEmpty)
{
    auto* view = screen("scenes/sourceStone");
    ASSERT_NE(view, nullptr);
    // The script function is called directly, since no hangar can be opened on a plane that does
    // not exist. An unknown name has to leave the label blank and the panel without a picture.
    LuaCaller::callLuaTableFunc(view, "setall", std::string("nobody"));
    EXPECT_EQ("", text(view, "Label_stone_name"));
    EXPECT_TRUE(view->findWidgetByName("Panel_stone")->getChildren().empty());
}

TEST_F(PackScriptViewsTest, TheWingmanScreenShowsThePlaneAndTheWingmen)
{
    own("plane1");
    auto* hangar = hangarOn("plane1");
    ASSERT_NE(hangar, nullptr);
    click(hangar, "panel_wingmanEquip");
    frames(2);
    ASSERT_EQ("scenes/wingmanEquip", BaseElement::getTopScene().name);
    BaseElement* screen = tipWorld();
    std::vector<BaseElement*> open = inWorldOf(screen, "scenes/wingmanEquip");
    // The wingman view may be an element below the top scene or the scene's root itself. When the
    // search finds nothing below, the root is read.
    BaseElement* view = open.empty() ? screen : open[0];
    EXPECT_EQ(planes_model.getPlane("plane1")->getDisplayName(), text(view, "Label_plane_name"));
    EXPECT_EQ("wing_hawk", text(view, "Label_wingman_1"));
    EXPECT_EQ("星级 2", text(view, "Label_wingman_star_1"));
    EXPECT_EQ("wing_owl", text(view, "Label_wingman_2"));
    EXPECT_EQ("星级 1", text(view, "Label_wingman_star_2"));
    // The blank label is the counterpart of the two filled rows: the notice for an empty list must
    // not show beside them.
    EXPECT_EQ("", text(view, "Label_empty"));
}

TEST_F(PackScriptViewsTest, ThePlaneGetDialogNamesWhatWasGotAndTheNote)
{
    struct Case {
        const char* name;
        const char* note;
        std::string shownName;
        bool noteShown;
    };
    // The cases follow the order in which a name is resolved: a plane's display name, then an
    // item's name, then the given text unchanged. The note is visible exactly when it is not
    // empty, so "plane3" hides it and "nobody" with "x" shows it.
    const Case cases[] = {
        {"plane2", "您抽到的战机将转化成10个碎片", planes_model.getPlane("plane2")->getDisplayName(), true},
        {"plane3", "", planes_model.getPlane("plane3")->getDisplayName(), false},
        {"crystal", "", "能量水晶", false}, // not a plane: the item's name
        {"nobody", "x", "nobody", true},    // in no table: the name as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIElement* dialog = PlaneSelectElement::showPlaneGetDialog(world, c.name, c.note, nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(c.shownName, text(dialog, "Label_plane_name"));
        EXPECT_EQ(c.note, text(dialog, "Label_note"));
        EXPECT_EQ(c.noteShown, shown(dialog, "Label_note"));
        dialog->RemoveSelf();
    }
}

TEST_F(PackScriptViewsTest, WidgetsFoundByNameAnswerTheOperationsOfTheirKind)
{
    UIElement* dialog = PlaneSelectElement::showPlaneGetDialog(world, "plane1", "", nullptr);
    ASSERT_NE(dialog, nullptr);
    // The cast makes the pointer agree with the type name passed beside it. Lua sees only an
    // address and that name, so the two must describe the same base class.
    lua->pushObject(static_cast<BaseElement*>(dialog), "BaseElement");
    lua_setglobal(lua->getLuaState(), "d");
    struct Case {
        const char* code;
        const char* out; // the result, or the function a failing call names
    };
    // All cases work on the one dialog "d" and run in order, so their changes add up. The checks
    // after the loop depend on this: the text, the hidden label and the disabled button are what
    // the earlier cases left behind, and the failing calls at the end must not alter them.
    const Case cases[] = {
        {"local w = d:findWidgetByName('Label_note') out = tolua.type(w)", "Text"},
        {"local w = d:findWidgetByName('btn_close') out = tolua.type(w)", "Widget"},
        {"local w = d:findWidgetByName('panel_mask') out = tolua.type(w)", "Widget"},
        {"out = tostring(d:findWidgetByName('btn_close').setText)", "nil"},
        {"local w = d:findWidgetByName('Label_note') w:setText('转化') out = w:getStringValue()", "转化"},
        {"local w = d:findWidgetByName('Label_note') w:setVisible(false) out = tostring(w:isVisible())", "false"},
        {"local w = d:findWidgetByName('btn_close') w:setEnabled(false) out = tostring(w:isEnabled())", "false"},
        // Wrong arguments raise the binding's error naming the function.
        {"local ok, err = pcall(function() d:findWidgetByName('Label_note'):setText() end) out = err", "setText"},
        {"local ok, err = pcall(function() d:findWidgetByName('Label_note'):setVisible('x') end) out = err",
         "setVisible"},
    };
    for (const Case& c : cases) {
        const std::string out = run(c.code);
        // Cases that use pcall expect an error. Its message carries more than the part of
        // interest, so that part is searched for, while the other results are compared whole.
        if (std::string(c.code).find("pcall") == std::string::npos) {
            EXPECT_EQ(c.out, out) << c.code;
        } else {
            const std::string error = std::string("error in function '") + c.out + "'.";
            EXPECT_NE(out.find(error), std::string::npos) << c.code << " -> " << out;
        }
    }
    // Read from the C++ side, these show that the scripts changed the real widgets and not just
    // values held in Lua.
    EXPECT_EQ("转化", text(dialog, "Label_note"));
    EXPECT_FALSE(shown(dialog, "Label_note"));
    EXPECT_FALSE(dialog->findWidgetByName("btn_close")->isEnabled());
}

TEST_F(PackScriptViewsTest, TheDamageRankingListsTheReplyInOrder)
{
    userdata::BossHurtRankResponse reply;
    const struct {
        const char* nickname;
        int level;
        int hurt;
    } rows[] = {{"苍鹰", 32, 98000}, {"pilot", 7, 1200}};
    for (const auto& r : rows) {
        userdata::HurtItem* item = reply.add_hurts();
        item->set_nickname(r.nickname);
        item->set_rolelevel(r.level);
        item->set_totalhurt(r.hurt);
    }
    std::string bytes;
    // The partial form serializes without insisting that every required field is set, so the rows
    // need only the fields the ranking shows.
    reply.SerializePartialToString(&bytes);
    // The answer has to be in place before showRank sends the request.
    server.script(kHurtRankCommand, peers::Answer::success(bytes));

    BaseElement* ranking = BaseElement::pushScene("gild_ui/gildHurtRank");
    ASSERT_NE(ranking, nullptr);
    frames(2);
    // The first argument is the type and the second the section, as the checks on the sent request
    // confirm: 9 arrives as type and 3 as sectionid.
    LuaCaller::callLuaTableFunc(ranking, "showRank", 9, 3);
    auto* list = dynamic_cast<engine::ui::ListView*>(ranking->findWidgetByName("list_rank"));
    ASSERT_NE(list, nullptr);
    // The rows appear only once the reply has come back, so the test runs on until both are there
    // instead of counting frames.
    ASSERT_TRUE(until([&] { return list->getItems().size() == 2; }));

    userdata::BossHurtRankRequest sent;
    // The server's record holds the frames of other commands too. Should there be several ranking
    // requests, the last one is the one left in "sent".
    for (const auto& frame : server.frames())
        if (frame.envelope.commandid() == kHurtRankCommand) sent.ParsePartialFromString(frame.envelope.messagedata());
    EXPECT_EQ(3, sent.sectionid());
    EXPECT_EQ(9, sent.type());
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Each row holds the row element the script added.
        BaseElement* row = nullptr;
        for (engine::Node* child : list->getItems()[i]->getChildren())
            if (!row) row = dynamic_cast<BaseElement*>(child);
        ASSERT_NE(row, nullptr);
        auto label = [&](const char* name) { return text(row, name); };
        // Ranks count from 1 while the loop counts from 0, so the first reply item shows "1". The
        // rows keep the reply's order.
        EXPECT_EQ(std::to_string(i + 1), label("text_rank"));
        EXPECT_EQ(rows[i].nickname, label("text_name"));
        EXPECT_EQ("Lv." + std::to_string(rows[i].level), label("text_level"));
        EXPECT_EQ(std::to_string(rows[i].hurt), label("text_hurt"));
    }
    EXPECT_EQ("", text(ranking, "text_empty"));
}

TEST_F(PackScriptViewsTest, AnEmptyRankingSaysSoAndALateReplyFindsNoScreen)
{
    // Zero bytes parse as a valid message without any entries, so this is a successful reply with
    // an empty list, not a failed request.
    server.script(kHurtRankCommand, peers::Answer::success(std::string()));
    BaseElement* ranking = BaseElement::pushScene("gild_ui/gildHurtRank");
    ASSERT_NE(ranking, nullptr);
    frames(2);
    LuaCaller::callLuaTableFunc(ranking, "showRank", 8, 1);
    ASSERT_TRUE(until([&] { return text(ranking, "text_empty") == "暂无排行"; }));

    // A second ask whose reply comes after the screen has gone.
    server.script(kHurtRankCommand, peers::Answer::success(std::string()).after(50));
    // The answer is delayed so that the screen can be popped while the request is still open.
    LuaCaller::callLuaTableFunc(ranking, "showRank", 8, 1);
    BaseElement::popScene();
    frames(2);
    // The count is 2 because the first request's reply is included. The frames after it give
    // anything the late reply set off time to run, with the screen already gone.
    EXPECT_TRUE(repliesRun(kHurtRankCommand, 2));
    frames(4);
}

} // namespace
