// Render elements (the armature drawn through a texture, rebuilt after a
// return to the foreground) and text-input elements (edit box or text field).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Element/Kinds/MyTextField.h"
#include "Base/Element/Kinds/RenderElement.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "KindsFixture.h"
#include "engine/2d/RenderTexture.h"
#include "engine/armature/Armature.h"
#include "engine/base/Keyboard.h"
#include "engine/base/NotificationCenter.h"

namespace {

// A single bone with a single display, so the armature's box is exactly that of the image.
const char* const kFlagFile = R"({
  "armatures": [{"name": "flag", "bones": [{"name": "cloth", "displays": [{"name": "cloth.png"}]}]}],
  "animations": [{"name": "flag", "movements": [{"name": "wave", "frames": 10}]}]
})";

class KindsRenderTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // Written before any element is built, because the texture takes its size from this image.
        image("cloth.png"); // 240 x 80
        assets.write("am/flag.ExportJson", kFlagFile);
    }
};

TEST_F(KindsRenderTest, TheArmatureMovesIntoATextureOfItsSize)
{
    auto* e = build<RenderElement>(R"({"class_type": "RenderElement", "am_file": "am/flag.ExportJson",
        "am_actions": {"normal": {"name": "wave"}}})");
    // The pointer is kept through the whole test to show that the same armature is moved between
    // parents and not built anew.
    engine::Armature* armature = e->getArmature();
    ASSERT_NE(armature, nullptr);
    engine::RenderTexture* texture = e->getRenderTexture();
    ASSERT_NE(texture, nullptr);
    // The armature now hangs below the texture, and the texture below the element.
    EXPECT_EQ(texture->getParent(), e);
    EXPECT_EQ(armature->getParent(), texture);
    const engine::Size size = texture->getSprite()->getContentSize();
    EXPECT_EQ(size, engine::Size(240, 80)); // the shown display's box
    // The armature stands in the middle of the texture, here at (120, 40), so the image fills it
    // from edge to edge.
    EXPECT_EQ(armature->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    EXPECT_TRUE(texture->isAutoDraw());
    EXPECT_TRUE(texture->isClearColorOnly());
    // The texture is cleared to alpha 0, so whatever lies behind the element shows around the
    // drawn image.
    EXPECT_EQ(texture->getClearColor().a, 0.0f);

    // Back in the foreground: the armature comes out at once, a new texture follows.
    engine::NotificationCenter::getInstance()->postNotification(RenderElement::RESUME_NOTIFICATION);
    // Observers are called inside postNotification, so this already holds before another frame has
    // run.
    EXPECT_EQ(e->getRenderTexture(), nullptr);
    EXPECT_EQ(armature->getParent(), e);
    // The new texture is made in a later step, and one frame is enough for it.
    frames(1);
    ASSERT_NE(e->getRenderTexture(), nullptr);
    EXPECT_NE(e->getRenderTexture(), texture);
    EXPECT_EQ(armature->getParent(), e->getRenderTexture());

    // Out of the scene it no longer listens.
    e->retain();
    e->removeFromParentAndCleanup(true);
    // The retain above keeps the element alive here, so the question is asked about a valid
    // object.
    EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(e, RenderElement::RESUME_NOTIFICATION));
    e->release();
}

class KindsTextInputTest : public KindsTest {
protected:
    // The listener is attached after building, so `events` holds only what the test itself causes.
    // Extra fields must start with a comma.
    TextInputElement* input(const std::string& extra)
    {
        auto* e = build<TextInputElement>(R"({"class_type": "TextInputElement")" + extra + "}");
        e->setTextInputListener([this](TextInputEvent ev) { events.push_back(ev); });
        return e;
    }
    std::vector<int> events;
};

TEST_F(KindsTextInputTest, EditTypeOneMakesAnEditBoxFillingTheBox)
{
    struct Case {
        int maxLength;
        engine::ui::EditBoxInputMode mode;
    };
    // The two lengths sit on either side of the limit: up to 19 characters the box is single-line,
    // and from 20 on it takes any input.
    for (const Case& c :
         {Case{19, engine::ui::EditBoxInputMode::SingleLine}, Case{20, engine::ui::EditBoxInputMode::Any}}) {
        TextInputElement* e = input(R"(, "edit_type": 1, "width": 120, "height": 10, "default_font_size": 18,
            "default_font": "Arial", "placeholder_txt": "name", "txt": "abc", "max_length": )" +
                                    std::to_string(c.maxLength));
        engine::ui::EditBox* box = e->getEditBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(e->getTextField(), nullptr);
        EXPECT_EQ(box->getInputMode(), c.mode) << c.maxLength;
        EXPECT_EQ(box->getMaxLength(), c.maxLength);
        EXPECT_EQ(box->getContentSize(), engine::Size(120, 18)); // the height grows to the font size
        EXPECT_EQ(e->getContentSize(), engine::Size(120, 18));
        EXPECT_EQ(box->getAnchorPoint(), engine::Vec2(0, 1));
        // The anchor is the top left corner, so the box hangs from the element's upper edge. That
        // edge is at the grown height of 18, not at the 10 given in the data.
        EXPECT_EQ(box->getPosition(), engine::Vec2(0, 18));
        EXPECT_EQ(box->getReturnType(), engine::ui::KeyboardReturnType::Done);
        EXPECT_EQ(box->getPlaceHolder(), "name");
        EXPECT_EQ(box->getFontSize(), 18);
        EXPECT_EQ(box->getDelegate(), e);
        EXPECT_EQ(e->getText(), "abc");
    }
    TextInputElement* e = input(R"(, "edit_type": 1)");
    e->onTouchEnded(engine::Vec2(0, 0)); // a tap opens the keyboard
    EXPECT_TRUE(e->getEditBox()->isEditing());
    e->getEditBox()->closeKeyboard();
    // The whole list is compared, so a repeated or swapped event would fail as well.
    EXPECT_EQ(events, (std::vector<int>{TEXT_INPUT_EDITING_BEGAN, TEXT_INPUT_EDITING_ENDED}));
}

TEST_F(KindsTextInputTest, OtherTypesMakeTheGamesTextField)
{
    // The record gives no edit_type, which selects the text field instead of an edit box.
    TextInputElement* e = input(R"(, "width": 100, "height": 30, "max_length": 4.9, "txt": "hi",
        "placeholder_txt": "who")");
    MyTextField* field = e->getTextField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(e->getEditBox(), nullptr);
    // The fraction is cut off, not rounded: 4.9 becomes 4.
    EXPECT_EQ(field->getMaxLength(), 4);
    EXPECT_EQ(field->getTouchSize(), engine::Size(100, 30));
    EXPECT_EQ(field->getPosition(), engine::Vec2(0, 30));
    EXPECT_EQ(field->getPlaceHolder(), "who");
    EXPECT_EQ(e->getText(), "hi");

    e->onTouchEnded(engine::Vec2(0, 0));
    // The keyboard sends its text to the attached field, so this must hold before anything is
    // typed.
    EXPECT_TRUE(field->isAttachedWithIME());
    engine::Keyboard::getInstance()->insertText("xyz");
    // "hi" already takes two of the four characters, so only "xy" of the typed text fits.
    EXPECT_EQ(e->getText(), "hixy");
    field->closeIME();
    EXPECT_EQ(events, (std::vector<int>{TEXT_INPUT_EDITING_BEGAN, TEXT_INPUT_EDITING_ENDED}));
    // Text can also be set while the keyboard is closed, and it replaces the old content instead
    // of adding to it.
    e->setText("new");
    EXPECT_EQ(field->getText(), "new");
}

TEST_F(KindsTextInputTest, WithoutItsDataThereIsNoInputAndNoText)
{
    TextInputElement* e = build<TextInputElement>(R"({"class_type": "TextInputElement"})");
    ASSERT_NE(e, nullptr);
    // An element built from an empty record gets neither kind of input.
    TextInputElement* plain = make<TextInputElement>(data(R"({})"));
    EXPECT_EQ(plain->getTextField(), nullptr);
    EXPECT_EQ(plain->getEditBox(), nullptr);
    EXPECT_EQ(plain->getText(), "");
    // With no input to pass them to, both calls have no effect, and the text stays empty.
    plain->setText("x");
    plain->setActive();
    EXPECT_EQ(plain->getText(), "");
}

} // namespace
