// Widget bindings: what one update does per widget kind, value and property;
// the once-only widget search; the registrations a binding adds and removes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelValue.h"
#include "System/UI/UIField.h"
#include "Base/Data/Tables/GameData.h"
#include "support/VisualElement.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayer.h"
#include "support/ElementFixture.h"

using engine::ui::Widget;

namespace {

// A screen given its layout by hand (the life cycle builds it from "am_file").
class BindingScreen : public GivenLayout<UIElement> {
public:
    // Copies the first member of each entry in the screen's refresh table, in table order. Tests
    // count these ids to see which bindings a screen refresh would still run, and compare one with
    // a binding's key().
    std::vector<intptr_t> refreshIds() const
    {
        std::vector<intptr_t> ids;
        for (const auto& entry : m_updateUiFuncs) ids.push_back(entry.first);
        return ids;
    }
};

// A sub-screen taking a model, as a row or panel does.
class ModelChild : public UIElement {
public:
    // The base class takes the model first. The copy kept here only lets a test compare pointers,
    // so the test that made the model must still release it.
    void setModel(BaseModel* m) override
    {
        UIElement::setModel(m);
        model = m;
    }
    // Counts instead of calling the base refresh, so the difference between two readings is the
    // number of refreshes asked for in between.
    void updateUi() override { ++refreshes; }
    BaseModel* model = nullptr;
    int refreshes = 0;
};

// Element kinds of the icon and text screens, as the bindings see them: each
// records what it was given.
struct KindRecord : BaseElement {
    // One string per operation, in call order, so a comparison of the whole vector catches
    // missing, repeated and reordered calls alike.
    std::vector<std::string> calls;
};
struct ItemIconKind : KindRecord {
    // The count is recorded too, because a text binding supplies only a name: "gold" arrives as
    // "gold#0".
    void setItemName(const std::string& name, int count) { calls.push_back(name + "#" + std::to_string(count)); }
};
struct SkillIconKind : KindRecord {
    void setSkillName(const std::string& name) { calls.push_back("skill " + name); }
    // Both flags are written as digits, the grey one first: grey true with flag false gives "grey
    // 10".
    void setGreyScale(bool grey, bool flag)
    {
        calls.push_back(std::string("grey ") + (grey ? "1" : "0") + (flag ? "1" : "0"));
    }
};
struct PlaneKind : KindRecord {
    void setPlaneName(const std::string& name) { calls.push_back("plane " + name); }
};
struct RichTextKind : KindRecord {
    void parse(const std::string& text) { calls.push_back("parse " + text); }
};

// Creates a widget of the wanted kind under the name a binding will search for. Callers use the
// returned pointer without releasing it.
template <class W>
W* addWidget(Widget* parent, const std::string& name)
{
    W* w = W::create();
    w->setName(name);
    parent->addChild(w);
    return w;
}

// The bindings of one test, deleted before the values they bind (declare it
// after them), as the screen element deletes its own before its models go.
struct Held {
    // Takes ownership but returns the pointer in its concrete type, so a test can still call
    // getWidget() or key(), which it could not reach as conveniently through the stored base
    // pointers.
    template <class F>
    F* keep(F* field)
    {
        fields.emplace_back(field);
        return field;
    }
    // Deletes the bindings before the end of the test, for tests that release a bound model
    // themselves or check that no registrations remain.
    void clear() { fields.clear(); }
    std::vector<std::unique_ptr<BaseUIField>> fields;
};

class UIFieldTest : public ElementTest {
protected:
    void SetUp() override
    {
        // The grey program lives in the shader cache for the process, as
        // the file cache puts it there at start-up.
        auto* shaders = engine::ShaderCache::getInstance();
        // The cache outlives a single test, so the program is built and added only when the key is
        // still absent. GreyLookCoversTheSubtreeAndIsUndone reads this same key back from the
        // nodes.
        if (!shaders->getProgram("grey_scale"))
            shaders->addProgram(engine::GLProgram::createLinked(engine::GLProgram::positionTextureColorVert(),
                                                                engine::GLProgram::positionTextureColorFrag()),
                                "grey_scale");
        // The element a plain widget hosts, kept for the process like the
        // content pack's groups.
        static bool loaded = false;
        // SetUp runs before each test, but the static flag lets the group be added only once per
        // process.
        if (!loaded) {
            loaded = true;
            rapidjson::Document doc;
            // A group of one entry. Its c_name is the name the list and hosting tests use to
            // create an element, so the two must stay equal.
            doc.Parse(R"([{"c_name": "bindtest/badge"}])");
            GameData::getInstance()->addElementGroup("bindtest", "binding_test", doc);
        }
        ElementTest::SetUp();
        screen = make<BindingScreen>();
        root = engine::ui::Layout::create();
        root->setName("root");
        // The root is still empty here. Tests add their widgets to it afterwards, which is enough
        // because a binding looks for its widget when it updates.
        screen->giveWidget(root);
    }
    BindingScreen* screen = nullptr;
    engine::ui::Layout* root = nullptr;
};

TEST_F(UIFieldTest, TextLabelShowsNumbersTextsAndColours)
{
    auto* label = addWidget<engine::ui::Text>(root, "Label_n");
    auto* font = addWidget<engine::ui::TextBMFont>(root, "Font_n");
    int n = 0;
    std::string text = "alpha";
    engine::Color3B colour(1, 2, 3);
    // The getters capture locals by reference. Assigning to n therefore changes what the next read
    // returns, but no widget changes until a notification or a screen refresh.
    ModelValue<int> number([&] { return n; });
    ModelValue<std::string> words([&] { return text; });
    ModelValue<engine::Color3B> tint([&] { return colour; });
    Held held;
    // Two widget kinds share one value, so a single notifyListener() has to update both.
    held.keep(new UIField<engine::ui::Text, int, FieldPropData>(screen, "Label_n", number));
    held.keep(new UIField<engine::ui::TextBMFont, int, FieldPropData>(screen, "Font_n", number));
    auto* words_label = addWidget<engine::ui::Text>(root, "Label_t");
    held.keep(new UIField<engine::ui::Text, std::string, FieldPropData>(screen, "Label_t", words));
    held.keep(new UIField<engine::ui::Text, engine::Color3B, FieldPropColor>(screen, "Label_t", tint));

    // Nothing happens before the first refresh or notification.
    EXPECT_EQ(label->getStringValue(), "");
    // Zero must not show as empty text, the minus sign must survive, and 2147483647, the largest
    // 32-bit int, must be printed in full.
    for (int v : {0, -5, 2147483647}) {
        n = v;
        number.notifyListener();
        EXPECT_EQ(label->getStringValue(), std::to_string(v));
        EXPECT_EQ(font->getStringValue(), std::to_string(v));
    }
    // No notification was sent for the text or the colour. The screen's refresh alone brings both
    // to the label, through two separate bindings on it.
    screen->updateUi();
    EXPECT_EQ(words_label->getStringValue(), "alpha");
    EXPECT_EQ(words_label->getColor(), colour);
    // Bytes outside ASCII, written as escapes so that the source file's encoding does not matter.
    // The label must return them unchanged.
    text = "\xe9\x87\x91\xe5\xb8\x81";
    words.notifyListener();
    EXPECT_EQ(words_label->getStringValue(), text);
}

TEST_F(UIFieldTest, BooleanPropertiesFollowTheValueOrItsInverse)
{
    auto* button = addWidget<engine::ui::Button>(root, "Button_go");
    auto* panel = addWidget<engine::ui::Layout>(root, "Panel_p");
    bool on = true;
    ModelValue<bool> flag([&] { return on; });
    Held held;
    using B = engine::ui::Button;
    // ValueConvNot inverts the value before it reaches the property: with on true, this binding
    // turns touch off while the plain ones on the same flag receive true.
    held.keep(new UIField<B, bool, FieldPropTouchEnable, ValueConvNot>(screen, "Button_go", flag));
    held.keep(new UIField<B, bool, FieldPropBright>(screen, "Button_go", flag));
    held.keep(new UIField<Widget, bool, FieldPropVisible, ValueConvNot>(screen, "Panel_p", flag));
    held.keep(new UIField<Widget, bool, FieldPropEnable>(screen, "Panel_p", flag));

    struct Case {
        bool value;
        bool touch, highlighted, visible, enabled;
    };
    // The second round expects the opposite of the first in all four columns, so a property that
    // is stuck, or was right only by default, fails in one of them.
    for (const Case& c : {Case{true, false, true, false, true}, Case{false, true, false, true, false}}) {
        on = c.value;
        flag.notifyListener();
        EXPECT_EQ(button->isTouchEnabled(), c.touch) << c.value;
        // The bright property is observed as a style: true must select Highlight, and false must
        // leave it.
        EXPECT_EQ(button->getBrightStyle() == engine::ui::BrightStyle::Highlight, c.highlighted) << c.value;
        EXPECT_EQ(panel->isVisible(), c.visible) << c.value;
        EXPECT_EQ(panel->isEnabled(), c.enabled) << c.value;
    }
}

TEST_F(UIFieldTest, GreyLookCoversTheSubtreeAndIsUndone)
{
    auto* panel = addWidget<engine::ui::Layout>(root, "Panel_g");
    // This image has no binding of its own. Its shader can change only because the grey look is
    // applied to everything below the panel.
    auto* inner = addWidget<engine::ui::ImageView>(panel, "Image_inner");
    auto* button = addWidget<engine::ui::Button>(root, "Button_g");
    bool grey = true;
    ModelValue<bool> value([&] { return grey; });
    Held held;
    held.keep(new UIField<Widget, bool, FieldPropGray>(screen, "Panel_g", value));
    // A button greys while the value is false.
    held.keep(new UIField<engine::ui::Button, bool, FieldPropGray, ValueConvNot>(screen, "Button_g", value));

    value.notifyListener();
    EXPECT_EQ(engine::getNodeShaderKey(panel), "grey_scale");
    EXPECT_EQ(engine::getNodeShaderKey(inner), "grey_scale");
    // The shared value is true here, so the inverted binding hands the button false and it must
    // not be grey. After the flip to false the roles swap.
    EXPECT_NE(engine::getNodeShaderKey(button), "grey_scale");
    grey = false;
    value.notifyListener();
    // Undoing the look must restore the standard textured shader on the panel and on the unbound
    // child.
    EXPECT_EQ(engine::getNodeShaderKey(panel), engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
    EXPECT_EQ(engine::getNodeShaderKey(inner), engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
    EXPECT_EQ(engine::getNodeShaderKey(button), "grey_scale");
}

TEST_F(UIFieldTest, ProgressImageAndListViews)
{
    auto* bar = addWidget<engine::ui::LoadingBar>(root, "Bar_hp");
    auto* image = addWidget<engine::ui::ImageView>(root, "Image_icon");
    auto* list = addWidget<engine::ui::ListView>(root, "List_rows");
    // Deliberately above 100, to show that the limit comes from the bar and not from the binding.
    int percent = 150;
    std::string frame = "icon_gold.png";
    std::vector<BaseModel*> rows;
    ModelValue<int> hp([&] { return percent; });
    ModelValue<std::string> icon([&] { return frame; });
    // The value is a pointer to the vector, not a copy, so a row pushed later is seen at the next
    // read although the pointer itself stays the same.
    ModelValue<std::vector<BaseModel*>*> models([&] { return &rows; });
    ModelValue<std::vector<BaseModel*>*> none([] { return static_cast<std::vector<BaseModel*>*>(nullptr); });
    Held held;
    held.keep(new UIField<engine::ui::LoadingBar, int, FieldPropData>(screen, "Bar_hp", hp));
    held.keep(new UIField<engine::ui::ImageView, std::string, FieldPropData>(screen, "Image_icon", icon));
    held.keep(new UIField<engine::ui::ListView, std::vector<BaseModel*>*, FieldPropData>(screen, "List_rows", models));
    held.keep(new UIField<engine::ui::ListView, std::vector<BaseModel*>*, FieldPropData>(screen, "List_rows", none));
    // An item the binding did not create. It must be gone after the refresh, which shows that an
    // update replaces the list's content instead of adding to it.
    list->pushBackCustomItem(Widget::create());
    screen->updateUi();

    EXPECT_EQ(bar->getPercent(), 100); // the bar clamps; the binding passes the value unscaled
    percent = 40;
    hp.notifyListener();
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(image->getTextureName(), "icon_gold.png");
    // Plist means the name was taken as a frame of a sprite sheet, not as the path of an image
    // file.
    EXPECT_EQ(image->getTextureResType(), engine::ui::TextureResType::Plist);
    EXPECT_EQ(list->getItemCount(), 0);
    // One row per model; a missing list rebuilds the list view empty.
    screen->setListItemElement("List_rows", "bindtest/badge");
    BaseModel* row = new BaseModel();
    rows.push_back(row);
    models.notifyListener();
    EXPECT_EQ(list->getItemCount(), 1);
    // This binding shares the list view with the one above. Its null vector must be accepted and
    // must remove the row just built.
    none.notifyListener();
    EXPECT_EQ(list->getItemCount(), 0);
    // The bindings go before the row is released, so none of them can still reach the model
    // through rows.
    held.clear();
    row->release();
}

TEST_F(UIFieldTest, PlainWidgetHostsTheNamedElement)
{
    auto* slot = addWidget<engine::ui::Layout>(root, "Panel_slot");
    std::string name = "bindtest/badge";
    ModelValue<std::string> hosted([&] { return name; });
    Held held;
    held.keep(new UIField<Widget, std::string, FieldPropData>(screen, "Panel_slot", hosted));
    // Looks the element up by tag on each call, because an update may have replaced it. The result
    // is null when nothing is hosted or the child is not a BaseElement.
    auto hostedElement = [&]() { return dynamic_cast<BaseElement*>(slot->getChildByTag(uifield::hostTag(slot))); };

    screen->updateUi();
    BaseElement* first = hostedElement();
    ASSERT_NE(first, nullptr);
    // Tells whether the first element still exists after its raw pointer can no longer be used.
    engine::WeakRef<BaseElement> firstHandle(first);
    // The same name again replaces the element.
    screen->updateUi();
    // The replaced element is detached at once but still exists, so this read must come before the
    // next frame.
    EXPECT_EQ(first->getParent(), nullptr);
    // The frame lets the detached element be freed. From here on only firstHandle may be asked
    // about it.
    frames(1);
    EXPECT_EQ(firstHandle.get(), nullptr);
    ASSERT_NE(hostedElement(), nullptr);
    EXPECT_EQ(hostedElement()->getCName(), "bindtest/badge");
    // A name that cannot be created leaves the widget empty.
    name = "missing";
    hosted.notifyListener();
    EXPECT_EQ(hostedElement(), nullptr);
    // Checks the whole child list, since the tag lookup would miss something left behind under
    // another tag.
    EXPECT_EQ(slot->getChildrenCount(), 0u);
}

TEST_F(UIFieldTest, WidgetIsSearchedUntilFoundThenKept)
{
    int n = 7;
    ModelValue<int> number([&] { return n; });
    Held held;
    // Created before any widget has this name. The failed search must do no harm and must be
    // repeated at the next update.
    auto* field = held.keep(new UIField<engine::ui::Text, int, FieldPropData>(screen, "Label_late", number));
    screen->updateUi();
    EXPECT_EQ(field->getWidget(), nullptr);
    // Wrong kind: a button under the name of a text label counts as not found.
    auto* button = addWidget<engine::ui::Button>(root, "Label_late");
    screen->updateUi();
    EXPECT_EQ(field->getWidget(), nullptr);

    // Removes the wrong kind, so the label added next is the only widget with this name. It sits
    // inside a panel, so the search must go deeper than the root's direct children.
    root->removeChild(button);
    auto* panel = addWidget<engine::ui::Layout>(root, "Panel_late");
    auto* label = addWidget<engine::ui::Text>(panel, "Label_late");
    screen->updateUi();
    EXPECT_EQ(field->getWidget(), label);
    EXPECT_EQ(label->getStringValue(), "7");
    // Kept: a label of the same name placed before it later is not looked up.
    auto* other = engine::ui::Text::create();
    other->setName("Label_late");
    root->addChild(other, -1);
    // Proves that a new search would now return the other label. Without this, the checks below
    // could pass even if the binding searched again.
    ASSERT_EQ(screen->findWidgetByName("Label_late"), other);
    n = 8;
    number.notifyListener();
    EXPECT_EQ(label->getStringValue(), "8");
    EXPECT_EQ(other->getStringValue(), "");
}

TEST_F(UIFieldTest, ChildElementsBindVisibilityTouchAndModels)
{
    auto* child = make<ModelChild>("{}", screen);
    child->setIName("child_row");
    // Bindings to element kinds find their target by the name set with setIName, so the child is
    // named and registered before the first refresh.
    screen->addOwnedElement(child);
    bool on = false;
    ModelValue<bool> flag([&] { return on; });
    BaseModel* model = new BaseModel();
    ModelValue<BaseModel*> sub([&] { return model; });
    Held held;
    held.keep(new UIField<BaseElement, bool, FieldPropVisible>(screen, "child_row", flag));
    held.keep(new UIField<BaseElement, bool, FieldPropTouchEnable, ValueConvNot>(screen, "child_row", flag));
    held.keep(new UIField<ModelChild, BaseModel*, FieldPropData>(screen, "child_row", sub));

    const int before = child->refreshes; // initElement refreshes once
    screen->updateUi();
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(child->isTouchEnable());
    EXPECT_EQ(child->model, model);
    // Three bindings act on the child, yet one screen refresh may refresh it only once, along with
    // the new model.
    EXPECT_EQ(child->refreshes, before + 1);
    on = true;
    flag.notifyListener();
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isTouchEnable());
    // The bindings are deleted first because one of them reads the model pointer released on the
    // next line.
    held.clear();
    model->release();
}

TEST_F(UIFieldTest, DeletingABindingRemovesExactlyItsRegistrations)
{
    auto* label = addWidget<engine::ui::Text>(root, "Label_n");
    auto* font = addWidget<engine::ui::TextBMFont>(root, "Font_n");
    int n = 1;
    ModelValue<int> number([&] { return n; });
    Held held;
    // Not handed to held, because the test deletes it by hand below and held would delete it a
    // second time.
    auto* a = new UIField<engine::ui::Text, int, FieldPropData>(screen, "Label_n", number);
    held.keep(new UIField<engine::ui::TextBMFont, int, FieldPropData>(screen, "Font_n", number));
    int changes = 0;
    // The last argument, false, limits this watcher to notifications. It adds no refresh id and is
    // also deleted by hand.
    auto* watcher = new UIFieldModel<int>(
        screen, number, [&] { ++changes; }, false);
    auto* refresher = held.keep(new UIFieldModel<int>(
        screen, number, [&] { ++changes; }, true));
    EXPECT_EQ(screen->refreshIds().size(), 3u); // two fields and the refreshing watcher

    number.notifyListener();
    EXPECT_EQ(label->getStringValue(), "1");
    EXPECT_EQ(font->getStringValue(), "1");
    EXPECT_EQ(changes, 2);
    screen->updateUi();
    EXPECT_EQ(changes, 3); // only the watcher asked for refreshes runs on them

    delete a;
    delete watcher;
    // Asserted, not just expected, because the next line indexes the vector. What remains is the
    // font binding, then the refreshing watcher, in the order they were registered.
    ASSERT_EQ(screen->refreshIds().size(), 2u);
    EXPECT_EQ(screen->refreshIds()[1], refresher->key());
    n = 2;
    number.notifyListener();
    EXPECT_EQ(label->getStringValue(), "1");
    EXPECT_EQ(font->getStringValue(), "2");
    // Only the refreshing watcher is left to count this notification: 3 before, 4 now. A watcher
    // still registered after its deletion would have made it 5.
    EXPECT_EQ(changes, 4);
    held.clear();
    EXPECT_FALSE(number.hasActiveListener());
    EXPECT_TRUE(screen->refreshIds().empty());
}

TEST_F(UIFieldTest, TheScreenOwnsItsBindingsByGroup)
{
    addWidget<engine::ui::Text>(root, "Label_n");
    int n = 3;
    ModelValue<int> main([&] { return n; });
    ModelValue<int> selected([&] { return n; });
    // The screen takes ownership here, so there is no Held in this test. The second argument is
    // the group that clearUIFields later selects by.
    screen->addUIField(new UIField<engine::ui::Text, int, FieldPropData>(screen, "Label_n", main), -1);
    screen->addUIField(new UIField<engine::ui::Text, int, FieldPropData>(screen, "Label_n", selected), 1);
    ASSERT_EQ(screen->getUIFields().size(), 2u);
    EXPECT_EQ(screen->getUIFields()[1]->group, 1);
    screen->clearUIFields(1);
    // Clearing group 1 must end only that binding's listener. The one in group -1 keeps both its
    // listener and its refresh id.
    EXPECT_FALSE(selected.hasActiveListener());
    EXPECT_TRUE(main.hasActiveListener());
    EXPECT_EQ(screen->refreshIds().size(), 1u);
    // Leaving the scene cleans the screen up, and its bindings with it.
    screen->retain();
    // The retain above keeps the screen alive through its removal, so its refresh table can still
    // be read. The release at the end balances it.
    screen->removeFromParentAndCleanup(true);
    EXPECT_FALSE(main.hasActiveListener());
    EXPECT_TRUE(screen->refreshIds().empty());
    screen->release();
}

TEST_F(UIFieldTest, ElementKindsTakeTextsAndGreyByTheirOwnOperations)
{
    // Builds a child element by hand: world first, then init, then the name the bindings search
    // for. The screen then receives it both as a child and as an owned element.
    auto child = [&](KindRecord* e, const char* name) {
        e->setWorld(worldToken());
        e->init(nullptr);
        e->setIName(name);
        screen->addChild(e);
        screen->addOwnedElement(e);
        // Gives up the reference from new. The screen now keeps the element alive, so the returned
        // pointer stays valid for the test.
        e->release();
        return e;
    };
    KindRecord* icon = child(new ItemIconKind(), "icon");
    KindRecord* skill = child(new SkillIconKind(), "skill");
    KindRecord* plane = child(new PlaneKind(), "plane");
    KindRecord* rich = child(new RichTextKind(), "rich");
    std::string text = "gold";
    bool grey = true;
    ModelValue<std::string> name([&] { return text; });
    ModelValue<bool> dim([&] { return grey; });
    Held held;
    held.keep(new UIField<ItemIconKind, std::string, FieldPropData>(screen, "icon", name));
    held.keep(new UIField<SkillIconKind, std::string, FieldPropData>(screen, "skill", name));
    held.keep(new UIField<SkillIconKind, bool, FieldPropGray>(screen, "skill", dim));
    held.keep(new UIField<PlaneKind, std::string, FieldPropData>(screen, "plane", name));
    held.keep(new UIField<RichTextKind, std::string, FieldPropData>(screen, "rich", name));
    // The rich text's name on a kind that is not one: not found, nothing runs.
    held.keep(new UIField<PlaneKind, std::string, FieldPropData>(screen, "rich", name));
    screen->updateUi();
    grey = false;
    dim.notifyListener();

    using Calls = std::vector<std::string>;
    EXPECT_EQ(icon->calls, Calls{"gold#0"});
    // The refresh runs the text binding and then the grey one, giving "skill gold" and "grey 10";
    // the notification adds "grey 00". The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(skill->calls, (Calls{"skill gold", "grey 10", "grey 00"}));
    // A single entry also shows that the plane binding aimed at "rich" did not fall back to this
    // element.
    EXPECT_EQ(plane->calls, Calls{"plane gold"});
    EXPECT_EQ(rich->calls, Calls{"parse gold"});
}

} // namespace
