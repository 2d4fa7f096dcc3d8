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
#include "element/VisualElement.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/ElementFixture.h"

using engine::ui::Widget;

namespace {

// The owner side a binding uses: the refresh list, element hosting and list
// filling, as the screen element offers them.
class BindingScreen : public VisualElement {
public:
    void addUpdateUiFuncs(std::function<void()> fn, intptr_t id) { refresh.emplace_back(id, std::move(fn)); }
    void removeUpdateUiFunc(intptr_t id)
    {
        for (auto it = refresh.begin(); it != refresh.end(); ++it)
            if (it->first == id) {
                refresh.erase(it);
                return;
            }
    }
    void updateUi()
    {
        for (auto& entry : std::vector<std::pair<intptr_t, std::function<void()>>>(refresh))
            if (entry.second) entry.second();
    }
    // A plain element named after the data name; "missing" has no data.
    BaseElement* createElement(const std::string& name, Widget* widget)
    {
        ++created;
        if (name == "missing") return nullptr;
        auto* e = new BaseElement();
        e->init(nullptr);
        e->setIName(name);
        widget->addChild(e);
        e->release();
        return e;
    }
    void updateListElement(engine::ui::ListView* list, const std::vector<BaseModel*>& models)
    {
        listCalls.push_back({list, models.size()});
    }

    std::vector<std::pair<intptr_t, std::function<void()>>> refresh;
    int created = 0;
    std::vector<std::pair<engine::ui::ListView*, size_t>> listCalls;
};

// The bindings, owned by the test screen.
template <class W, class T, class P, class V = ValueConvNone>
using Field = UIField<W, T, P, V, BindingScreen>;
template <class T>
using Model = UIFieldModel<T, BindingScreen>;

// A child element taking a model, as a row or sub-screen does.
class ModelChild : public BaseElement {
public:
    void setModel(BaseModel* m) { model = m; }
    void updateUi() { ++refreshes; }
    BaseModel* model = nullptr;
    int refreshes = 0;
};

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
    template <class F>
    F* keep(F* field)
    {
        fields.emplace_back(field);
        return field;
    }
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
        if (!shaders->getProgram("grey_scale"))
            shaders->addProgram(engine::GLProgram::createLinked(engine::GLProgram::positionTextureColorVert(),
                                                                engine::GLProgram::positionTextureColorFrag()),
                                "grey_scale");
        ElementTest::SetUp();
        screen = make<BindingScreen>();
        root = engine::ui::Layout::create();
        root->setName("root");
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
    ModelValue<int> number([&] { return n; });
    ModelValue<std::string> words([&] { return text; });
    ModelValue<engine::Color3B> tint([&] { return colour; });
    Held held;
    held.keep(new Field<engine::ui::Text, int, FieldPropData>(screen, "Label_n", number));
    held.keep(new Field<engine::ui::TextBMFont, int, FieldPropData>(screen, "Font_n", number));
    auto* words_label = addWidget<engine::ui::Text>(root, "Label_t");
    held.keep(new Field<engine::ui::Text, std::string, FieldPropData>(screen, "Label_t", words));
    held.keep(new Field<engine::ui::Text, engine::Color3B, FieldPropColor>(screen, "Label_t", tint));

    // Nothing happens before the first refresh or notification.
    EXPECT_EQ(label->getStringValue(), "");
    for (int v : {0, -5, 2147483647}) {
        n = v;
        number.notifyListener();
        EXPECT_EQ(label->getStringValue(), std::to_string(v));
        EXPECT_EQ(font->getStringValue(), std::to_string(v));
    }
    screen->updateUi();
    EXPECT_EQ(words_label->getStringValue(), "alpha");
    EXPECT_EQ(words_label->getColor(), colour);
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
    held.keep(new Field<B, bool, FieldPropTouchEnable, ValueConvNot>(screen, "Button_go", flag));
    held.keep(new Field<B, bool, FieldPropBright>(screen, "Button_go", flag));
    held.keep(new Field<Widget, bool, FieldPropVisible, ValueConvNot>(screen, "Panel_p", flag));
    held.keep(new Field<Widget, bool, FieldPropEnable>(screen, "Panel_p", flag));

    struct Case {
        bool value;
        bool touch, highlighted, visible, enabled;
    };
    for (const Case& c : {Case{true, false, true, false, true}, Case{false, true, false, true, false}}) {
        on = c.value;
        flag.notifyListener();
        EXPECT_EQ(button->isTouchEnabled(), c.touch) << c.value;
        EXPECT_EQ(button->getBrightStyle() == engine::ui::BrightStyle::Highlight, c.highlighted) << c.value;
        EXPECT_EQ(panel->isVisible(), c.visible) << c.value;
        EXPECT_EQ(panel->isEnabled(), c.enabled) << c.value;
    }
}

TEST_F(UIFieldTest, GreyLookCoversTheSubtreeAndIsUndone)
{
    auto* panel = addWidget<engine::ui::Layout>(root, "Panel_g");
    auto* inner = addWidget<engine::ui::ImageView>(panel, "Image_inner");
    auto* button = addWidget<engine::ui::Button>(root, "Button_g");
    bool grey = true;
    ModelValue<bool> value([&] { return grey; });
    Held held;
    held.keep(new Field<Widget, bool, FieldPropGray>(screen, "Panel_g", value));
    // A button greys while the value is false.
    held.keep(new Field<engine::ui::Button, bool, FieldPropGray, ValueConvNot>(screen, "Button_g", value));

    value.notifyListener();
    EXPECT_EQ(engine::getNodeShaderKey(panel), "grey_scale");
    EXPECT_EQ(engine::getNodeShaderKey(inner), "grey_scale");
    EXPECT_NE(engine::getNodeShaderKey(button), "grey_scale");
    grey = false;
    value.notifyListener();
    EXPECT_EQ(engine::getNodeShaderKey(panel), engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
    EXPECT_EQ(engine::getNodeShaderKey(inner), engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
    EXPECT_EQ(engine::getNodeShaderKey(button), "grey_scale");
}

TEST_F(UIFieldTest, ProgressImageAndListViews)
{
    auto* bar = addWidget<engine::ui::LoadingBar>(root, "Bar_hp");
    auto* image = addWidget<engine::ui::ImageView>(root, "Image_icon");
    auto* list = addWidget<engine::ui::ListView>(root, "List_rows");
    int percent = 150;
    std::string frame = "icon_gold.png";
    std::vector<BaseModel*> rows;
    ModelValue<int> hp([&] { return percent; });
    ModelValue<std::string> icon([&] { return frame; });
    ModelValue<std::vector<BaseModel*>*> models([&] { return &rows; });
    ModelValue<std::vector<BaseModel*>*> none([] { return static_cast<std::vector<BaseModel*>*>(nullptr); });
    Held held;
    held.keep(new Field<engine::ui::LoadingBar, int, FieldPropData>(screen, "Bar_hp", hp));
    held.keep(new Field<engine::ui::ImageView, std::string, FieldPropData>(screen, "Image_icon", icon));
    held.keep(new Field<engine::ui::ListView, std::vector<BaseModel*>*, FieldPropData>(screen, "List_rows", models));
    held.keep(new Field<engine::ui::ListView, std::vector<BaseModel*>*, FieldPropData>(screen, "List_rows", none));
    screen->updateUi();

    EXPECT_EQ(bar->getPercent(), 100); // the bar clamps; the binding passes the value unscaled
    percent = 40;
    hp.notifyListener();
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(image->getTextureName(), "icon_gold.png");
    EXPECT_EQ(image->getTextureResType(), engine::ui::TextureResType::Plist);
    // An empty list and a missing list both rebuild the list view empty.
    ASSERT_EQ(screen->listCalls.size(), 2u);
    EXPECT_EQ(screen->listCalls[0], std::make_pair(list, size_t(0)));
    EXPECT_EQ(screen->listCalls[1], std::make_pair(list, size_t(0)));
}

TEST_F(UIFieldTest, PlainWidgetHostsTheNamedElement)
{
    auto* slot = addWidget<engine::ui::Layout>(root, "Panel_slot");
    std::string name = "ui/badge";
    ModelValue<std::string> hosted([&] { return name; });
    Held held;
    held.keep(new Field<Widget, std::string, FieldPropData>(screen, "Panel_slot", hosted));
    auto hostedElement = [&]() { return dynamic_cast<BaseElement*>(slot->getChildByTag(uifield::hostTag(slot))); };

    screen->updateUi();
    BaseElement* first = hostedElement();
    ASSERT_NE(first, nullptr);
    engine::WeakRef<BaseElement> firstHandle(first);
    // The same name again replaces the element.
    screen->updateUi();
    EXPECT_EQ(screen->created, 2);
    EXPECT_EQ(first->getParent(), nullptr);
    frames(1);
    EXPECT_EQ(firstHandle.get(), nullptr);
    ASSERT_NE(hostedElement(), nullptr);
    EXPECT_EQ(hostedElement()->getIName(), "ui/badge");
    // A name that cannot be created leaves the widget empty.
    name = "missing";
    hosted.notifyListener();
    EXPECT_EQ(hostedElement(), nullptr);
    EXPECT_EQ(slot->getChildrenCount(), 0u);
}

TEST_F(UIFieldTest, WidgetIsSearchedUntilFoundThenKept)
{
    int n = 7;
    ModelValue<int> number([&] { return n; });
    Held held;
    auto* field = held.keep(new Field<engine::ui::Text, int, FieldPropData>(screen, "Label_late", number));
    screen->updateUi();
    EXPECT_EQ(field->getWidget(), nullptr);
    // Wrong kind: a button under the name of a text label counts as not found.
    auto* button = addWidget<engine::ui::Button>(root, "Label_late");
    screen->updateUi();
    EXPECT_EQ(field->getWidget(), nullptr);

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
    screen->addOwnedElement(child);
    bool on = false;
    ModelValue<bool> flag([&] { return on; });
    BaseModel* model = new BaseModel();
    ModelValue<BaseModel*> sub([&] { return model; });
    Held held;
    held.keep(new Field<BaseElement, bool, FieldPropVisible>(screen, "child_row", flag));
    held.keep(new Field<BaseElement, bool, FieldPropTouchEnable, ValueConvNot>(screen, "child_row", flag));
    held.keep(new Field<ModelChild, BaseModel*, FieldPropData>(screen, "child_row", sub));

    screen->updateUi();
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(child->isTouchEnable());
    EXPECT_EQ(child->model, model);
    EXPECT_EQ(child->refreshes, 1);
    on = true;
    flag.notifyListener();
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isTouchEnable());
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
    auto* a = new Field<engine::ui::Text, int, FieldPropData>(screen, "Label_n", number);
    held.keep(new Field<engine::ui::TextBMFont, int, FieldPropData>(screen, "Font_n", number));
    int changes = 0;
    auto* watcher = new Model<int>(
        screen, number, [&] { ++changes; }, false);
    auto* refresher = held.keep(new Model<int>(
        screen, number, [&] { ++changes; }, true));
    EXPECT_EQ(screen->refresh.size(), 3u); // two fields and the refreshing watcher

    number.notifyListener();
    EXPECT_EQ(label->getStringValue(), "1");
    EXPECT_EQ(font->getStringValue(), "1");
    EXPECT_EQ(changes, 2);
    screen->updateUi();
    EXPECT_EQ(changes, 3); // only the watcher asked for refreshes runs on them

    delete a;
    delete watcher;
    EXPECT_EQ(screen->refresh.size(), 2u);
    EXPECT_EQ(screen->refresh[1].first, refresher->key());
    n = 2;
    number.notifyListener();
    EXPECT_EQ(label->getStringValue(), "1");
    EXPECT_EQ(font->getStringValue(), "2");
    EXPECT_EQ(changes, 4);
    held.clear();
    EXPECT_FALSE(number.hasActiveListener());
    EXPECT_TRUE(screen->refresh.empty());
}

} // namespace
