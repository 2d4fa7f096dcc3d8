// Every text of the shipped pack fits its box as the view draws it (the view
// and these checks share one text metric): the texts its layouts and
// rich-text elements hold, and the tips, questions and counts the game's code
// shows, with the longest values their formats take, the guide's messages and
// the loading tips.

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "Base/Element/UIElement.h"
#include "System/GameSetup.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/base/Director.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "pack/ShippedPack.h"
#include "support/ContentPack.h"
#include "support/WorldFixture.h"

namespace fs = std::filesystem;

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// How far a text may pass its box (float sums).
const float kSlack = 0.5f;

// The longest values a format takes: an int prints at most 10 digits as a
// count, and a name at most 8 characters (longer than every item name).
const char* const kLongestInt = "2147483647";
const char* const kLongestName = "八个字的物品名称";

// Replaces each conversion of a printf format by the longest value it is taken to print. "%d/%d"
// becomes "2147483647/2147483647", and "%s" becomes the eight-character name.
std::string fillFormat(const std::string& format)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end starts no conversion and is copied like an ordinary
        // character.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // Flags, width, precision and the length letter "l" are stepped over and not applied:
        // "%02d" and "%ld" both give the ten digits, and "%.2f" gives the same "2147483647.0" as
        // "%.1f".
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.l").find(format[j]) != std::string::npos) ++j;
        // A format that ends inside a conversion has no letter to fill in, so the text ends with
        // what came before it.
        if (j >= format.size()) break;
        char conv = format[j];
        if (conv == 'd' || conv == 'i' || conv == 'u')
            out += kLongestInt;
        else if (conv == 's')
            out += kLongestName;
        else if (conv == 'f')
            out += std::string(kLongestInt) + ".0";
        else
            out += conv; // "%%" is "%", "%?" a literal "?"
        // Leaves the index on the conversion letter; the loop's own step then moves past it.
        i = j;
    }
    return out;
}

// A file that cannot be opened reads as empty text and raises no failure here. Callers notice it
// only by what they then fail to find.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A text shown by the game's code: the call that shows it and its format.
struct CodeText {
    std::string call;
    // The literal as written in the source, without its quotes and with its escapes left as they
    // stand.
    std::string format;
    // The file name without its folder, used only to say in a fault where the text comes from.
    std::string where;
};

// The texts the sources pass, as literals or named constants, to the calls
// that show tips, the waiting tip and confirmations ("offer" is the cost
// checks' own confirmation).
std::vector<CodeText> harvestCodeTexts()
{
    // Works in two passes. The first reads every source and notes constants, text-making functions
    // and the places of calls; the second finds each call's text. They cannot be merged, because a
    // call may use a constant or function of a source that is read later. The pattern here accepts
    // escaped quotes inside a literal.
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    const std::regex constant(R"re(\b(k[A-Z]\w*)\s*(?:\[\s*\])?\s*=\s*"((?:[^"\\]|\\.)*)")re");
    const std::regex call(R"re(\b(sendTip|sendUpTip|showWaitingTip|confirm|confirmAuto|confirmOne|offer)\s*\()re");
    const std::regex aConstant(R"(\b(k[A-Z]\w*))");
    const std::regex aCall(R"(\b(\w+)\s*\()");
    // The return type, the parameters and the opening brace must stand on one line for a function
    // to be recognised, because the search sees a single line at a time.
    const std::regex textFunction(R"re(std::string\s+(?:\w+::)?(\w+)\s*\([^)]*\)\s*\{)re");
    // Tells texts for the player from names and keys: a byte from 0x80 up belongs to a non-ASCII
    // character, and a percent sign marks a format. "%d/%d" passes, "Label_msg" does not. The cast
    // matters because a signed char would never reach 0x80.
    auto isGameText = [](const std::string& s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80 || c == '%') return true;
        return false;
    };
    // Both maps are keyed by the bare name across all sources, so a second definition of a name
    // replaces the first.
    std::map<std::string, std::string> constants;
    std::map<std::string, std::string> functions; // a function making a text: its first game text
    // Each call found: its name, the source and where its arguments start.
    struct Found {
        std::string call;
        size_t source;
        size_t args;
    };
    std::vector<Found> found;
    std::vector<std::pair<fs::path, std::string>> sources;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(VIRETH_SOURCE_DIR) + "/Classes")) {
        if (entry.path().extension() != ".cpp") continue;
        std::string text = readFile(entry.path());
        // Line by line, each pattern only where a plain search says it may match (regexes are slow).
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            std::smatch m;
            if (line.find("= \"") != std::string::npos && std::regex_search(line, m, constant)) constants[m[1]] = m[2];
            if (line.rfind("std::string ", 0) == 0 && std::regex_search(line, m, textFunction)) {
                // Match positions count from the start of the line, so the line's start is added.
                // The body ends at the first closing brace in column one; if none comes within 400
                // characters, all 400 are searched.
                std::string body = text.substr(start + m.position() + m.length(), 400);
                body = body.substr(0, body.find("\n}"));
                std::smatch lit;
                if (std::regex_search(body, lit, literal) && isGameText(lit[1])) functions[m[1]] = lit[1];
            }
            // The source's index is taken as the current size of the list, because the file is
            // appended only after its lines are scanned. The argument position lies just behind
            // the opening parenthesis, counted in the whole file, so arguments running over
            // several lines can be followed later.
            if (line.find('(') != std::string::npos)
                for (std::sregex_iterator it(line.begin(), line.end(), call), e; it != e; ++it)
                    found.push_back(Found{(*it)[1], sources.size(), start + it->position() + it->length()});
            // Steps over the line break. After a last line without one this passes the end of the
            // text, which ends the loop.
            start = end + 1;
        }
        sources.emplace_back(entry.path(), std::move(text));
    }
    std::vector<CodeText> out;
    for (const Found& f : found) {
        const std::string& text = sources[f.source].second;
        const fs::path& path = sources[f.source].first;
        {
            // The arguments up to the matching parenthesis (strings skipped).
            size_t i = f.args;
            // Starts at 1 because the opening parenthesis has already been passed. The piece cut
            // out below includes the closing one.
            int depth = 1;
            size_t start = i;
            for (; i < text.size() && depth > 0; ++i) {
                // Parentheses inside a string must not change the depth, and a backslash skips the
                // next character so that an escaped quote does not end the string early.
                if (text[i] == '"') {
                    for (++i; i < text.size() && text[i] != '"'; ++i)
                        if (text[i] == '\\') ++i;
                } else if (text[i] == '(') {
                    ++depth;
                } else if (text[i] == ')') {
                    --depth;
                }
            }
            std::string args = text.substr(start, i - start);
            std::string format;
            std::smatch m;
            std::string rest = args;
            // Takes the first literal that is game text and passes over others before it: for the
            // arguments "uic/some", "确定吗" the second one is chosen.
            while (format.empty() && std::regex_search(rest, m, literal)) {
                if (isGameText(m[1])) format = m[1];
                rest = m.suffix();
            }
            // Without a fitting literal, the first name of the constant form in the arguments is
            // tried, and only that one.
            if (format.empty()) {
                std::smatch k;
                if (std::regex_search(args, k, aConstant) && constants.count(k[1]) && isGameText(constants[k[1]]))
                    format = constants[k[1]];
            }
            // The last attempt is the first function called within the arguments, if it was noted
            // as making a text.
            if (format.empty()) {
                std::smatch fm;
                if (std::regex_search(args, fm, aCall) && functions.count(fm[1])) format = functions[fm[1]];
            }
            // What has no text by now is left out, for example a declaration of one of these
            // functions or a call that passes only variables.
            if (format.empty()) continue;
            bool seen = false;
            // The same text through another call is kept, since it may show in another box. For
            // repeats, the first source found is the one named.
            for (const CodeText& t : out) seen = seen || (t.call == f.call && t.format == format);
            if (!seen) out.push_back(CodeText{f.call, format, path.filename().string()});
        }
    }
    return out;
}

// Converts two opposite corners and sorts them, so a node mirrored by a negative scale still gives
// a box with a positive size.
Rect worldBox(engine::Node* node, const Size& size)
{
    Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
    Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The slack applies to each side on its own, so a box may stand out by up to half a unit on
// several sides at once.
bool inside(const Rect& r, const Rect& box)
{
    return r.getMinX() >= box.getMinX() - kSlack && r.getMaxX() <= box.getMaxX() + kSlack &&
           r.getMinY() >= box.getMinY() - kSlack && r.getMaxY() <= box.getMaxY() + kSlack;
}

std::string describe(const Rect& r)
{
    std::ostringstream o;
    o << "(" << r.getMinX() << ", " << r.getMinY() << ") " << r.size.width << " x " << r.size.height;
    return o.str();
}

// The box a text has to stay in: its nearest enclosing widget with a size
// that holds the text's place (a caption placed beside an icon belongs to
// the box around both).
engine::ui::Widget* boxOf(engine::ui::Widget* w)
{
    // Only the widget's position is tested here, not its whole area; whether the area fits is for
    // the caller to check. Parents without a size, or whose box does not hold that point, are
    // passed over. If none is left the result is null and the outer check is skipped.
    const Vec2 place = w->getWorldPosition();
    for (engine::ui::Widget* p = w->getWidgetParent(); p; p = p->getWidgetParent()) {
        const Size& s = p->getContentSize();
        if (s.width > 0 && s.height > 0 && worldBox(p, s).containsPoint(place)) return p;
    }
    return nullptr;
}

// Faults of one widget tree's texts, one line each.
void checkTexts(engine::ui::Widget* w, const std::string& where, std::vector<std::string>& faults)
{
    auto fault = [&](const std::string& text, const Rect& r, const Rect& box) {
        faults.push_back(where + ": \"" + text + "\" of " + w->getName() + " " + describe(r) + " leaves " +
                         describe(box));
    };
    auto* text = dynamic_cast<engine::ui::Text*>(w);
    if (text && !text->getStringValue().empty()) {
        // The label's broken lines are measured, not the raw string, so wrapping counts: the width
        // is that of the widest line and the height is the number of lines times the line height.
        engine::Label* label = text->getLabel();
        // The lines as drawn, inside the label's own box first, then inside the box that holds it.
        Size drawn(0, static_cast<float>(label->getLines().size()) *
                          engine::TextMetrics::getInstance().lineHeight(label->getFontSize()));
        for (const std::string& line : label->getLines())
            drawn.width = std::max(drawn.width, engine::measureText(line, label->getFontSize()).width);
        const Size& own = w->getContentSize();
        if (drawn.width > own.width + kSlack || drawn.height > own.height + kSlack)
            fault(text->getStringValue(), Rect(0, 0, drawn.width, drawn.height), Rect(Vec2(), own));
        // The outer check uses the widget's own box in world coordinates, because the two widgets
        // may be scaled or placed differently.
        if (engine::ui::Widget* box = boxOf(w)) {
            Rect r = worldBox(w, own), b = worldBox(box, box->getContentSize());
            if (!inside(r, b)) fault(text->getStringValue(), r, b);
        }
    }
    auto* button = dynamic_cast<engine::ui::Button*>(w);
    if (button && !button->getTitleText().empty()) {
        Size title = button->getTitleRenderer()->getContentSize();
        Size box = button->getContentSize();
        // A button without a width has no box to compare with, so its title is not judged.
        if (box.width > 0 && (title.width > box.width + kSlack || title.height > box.height + kSlack))
            fault(button->getTitleText(), Rect(Vec2(), title), Rect(Vec2(), box));
    }
    auto* field = dynamic_cast<engine::ui::TextField*>(w);
    if (field) {
        auto* label = dynamic_cast<engine::Label*>(field->getVirtualRenderer());
        Size box = field->getContentSize();
        // Only the width is compared for an input field.
        if (label && box.width > 0 && label->getContentSize().width > box.width + kSlack)
            fault(label->getString(), Rect(Vec2(), label->getContentSize()), Rect(Vec2(), box));
    }
    for (engine::ui::Widget* child : w->getWidgetChildren()) checkTexts(child, where, faults);
}

// Faults of a laid-out rich text: a piece past its width or below its height.
void checkRichText(engine::ui::RichText* r, const std::string& what, std::vector<std::string>& faults)
{
    // The placements are the result of the layout, so it has to run before they are read.
    r->formatText();
    const Size& box = r->getContentSize();
    for (const auto& p : r->getPlacements()) {
        Vec2 pos = p.renderer->getPosition();
        Size s = p.renderer->getContentSize();
        // Vertical positions grow upwards from the bottom edge, so lines that run out of the box
        // get a negative y.
        if (pos.x + s.width > box.width + kSlack || pos.y < -kSlack) {
            faults.push_back(what + ": piece \"" + p.text + "\" at (" + std::to_string(pos.x) + ", " +
                             std::to_string(pos.y) + ") leaves " + describe(Rect(Vec2(), box)));
            // One fault for each rich text is enough: when one piece overflows, those after it
            // usually do too.
            return;
        }
    }
}

// Gathers the rich texts at any depth below the node, parents before their children. The node
// itself is not included.
std::vector<RichTextElement*> richTextsUnder(engine::Node* node)
{
    std::vector<RichTextElement*> out;
    for (engine::Node* child : node->getChildren()) {
        if (auto* r = dynamic_cast<RichTextElement*>(child)) out.push_back(r);
        for (RichTextElement* r : richTextsUnder(child)) out.push_back(r);
    }
    return out;
}

// Holds the pack for the duration of a test and offers two ways to check a text: in a real dialog,
// or in a named label of an element. Both append to the caller's list of faults, so one run can
// report every text that does not fit.
class PackTextFitTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        countRefs = false; // the pack's caches outlive the test
        pack.load();
    }
    void TearDown() override
    {
        ShippedPack::releaseCaches();
        WorldTest::TearDown();
        pack.restore();
    }

    // Shows the message in a confirmation dialog of that element data and
    // checks its rich texts.
    void checkDialog(const std::string& cname, const std::string& message, const std::string& what,
                     std::vector<std::string>& faults)
    {
        // The dialog is created with no message and gets it afterwards, and one frame must pass
        // before its rich texts have been laid out.
        ConfirmDialog* dialog = ConfirmDialog::createDialog(cname, "");
        ASSERT_NE(dialog, nullptr) << cname;
        dialog->setMessage(message);
        frames(1); // the deferred layout runs
        std::vector<RichTextElement*> texts = richTextsUnder(dialog);
        EXPECT_FALSE(texts.empty()) << cname;
        for (RichTextElement* r : texts) checkRichText(r->getRichText(), what + " in " + cname, faults);
        dialog->removeFromParent();
    }

    // Shows the element, puts the text into its label and checks it.
    void checkLabel(const std::string& cname, const std::string& label, const std::string& text,
                    std::vector<std::string>& faults)
    {
        BaseElement* e = ElementFactory::createByCName(cname, world);
        ASSERT_NE(e, nullptr) << cname;
        world->addChild(e);
        engine::ui::Widget* w = e->findWidgetByName(label);
        ASSERT_NE(w, nullptr) << cname << " " << label;
        // Only this label is checked, but the search for its enclosing box climbs through its
        // parents, so the whole element has to be built around it.
        UIElement::setWidgetText(w, text);
        checkTexts(w, cname + " " + label, faults);
        e->removeFromParent();
    }

private:
    ShippedPack pack;
};

TEST_F(PackTextFitTest, EveryLayoutTextFitsItsBox)
{
    std::vector<std::string> faults;
    int layouts = 0;
    for (const char* folder : {"ui", "newUi"}) {
        fs::path dir = fs::path(VIRETH_SOURCE_DIR) / "assets" / folder;
        // Either folder may be absent. The count at the end makes sure that a wrong path does not
        // pass as a pack without faults.
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".ExportJson") continue;
            if (readFile(entry.path()).find("\"widgetTree\"") == std::string::npos) continue; // an armature
            std::string file = fs::relative(entry.path(), fs::path(VIRETH_SOURCE_DIR) / "assets").string();
            engine::ui::Widget* root = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(file);
            ASSERT_NE(root, nullptr) << file;
            ++layouts;
            checkTexts(root, file, faults);
        }
    }
    EXPECT_GT(layouts, 50);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(PackTextFitTest, EveryRichTextOfTheElementDataFitsItsBox)
{
    std::vector<std::string> faults;
    int shown = 0;
    std::vector<const ElementData*> all;
    // A named std::function is needed because the lambda calls itself for the nested elements.
    std::function<void(const ElementData*)> collect = [&](const ElementData* d) {
        all.push_back(d);
        for (const ElementData* child : d->elements) collect(child);
    };
    // A group without records gives null and is skipped. Nested records are collected as well, so
    // a rich text deep inside a screen is tested by itself.
    for (const std::string& group : GameData::getInstance()->getElementGroupNames())
        if (std::vector<ElementData*>* records = GameData::getInstance()->getElements(group))
            for (const ElementData* d : *records) collect(d);
    for (const ElementData* data : all) {
        auto* rich = dynamic_cast<const RichTextElementData*>(data);
        // Elements of other kinds are passed over, and so are rich texts that hold no text of
        // their own.
        if (!rich || rich->format_txt.empty()) continue;
        auto* e = dynamic_cast<RichTextElement*>(ElementFactory::create(data, world));
        ASSERT_NE(e, nullptr) << rich->format_txt;
        world->addChild(e);
        frames(1);
        checkRichText(e->getRichText(), "rich text \"" + rich->format_txt + "\"", faults);
        e->removeFromParent();
        ++shown;
    }
    // Fails when no rich text was found at all, in which case the loop above would have checked
    // nothing.
    EXPECT_GT(shown, 0);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(PackTextFitTest, TheCodesTipsQuestionsAndCountsFitWhereTheyShow)
{
    std::vector<CodeText> texts = harvestCodeTexts();
    std::set<std::string> calls;
    for (const CodeText& t : texts) calls.insert(t.call);
    // The harvest found each kind (so a change of the sources' form shows here).
    for (const char* kind : {"sendTip", "showWaitingTip", "confirm", "confirmAuto", "confirmOne", "offer"})
        EXPECT_TRUE(calls.count(kind)) << kind;
    EXPECT_GT(texts.size(), 50u);

    std::vector<std::string> faults;
    for (const CodeText& t : texts) {
        const std::string text = fillFormat(t.format);
        const std::string what = t.where + " " + t.call + "(\"" + text + "\")";
        if (t.call == "sendTip") {
            // The limit counts characters, not bytes. "获得%s" is filled to 2 + 8 = 10 characters
            // and uses the short tip, while one character more moves to the long one.
            const char* cname = engine::utf8Length(text) <= 10 ? "uic2/tip" : "uic2/tip_long";
            checkLabel(cname, "Label_msg", text, faults);
        } else if (t.call == "sendUpTip") {
            checkLabel("uic/up_tip", "Label_txt", text, faults);
        } else if (t.call == "showWaitingTip") {
            checkLabel("uic/waiting", "Label_msg", text, faults);
        } else if (t.call == "confirmOne") {
            checkDialog("uic/confirmDialogOne", text, what, faults);
        } else {
            // The calls confirm, confirmAuto and offer all come here and share the two-button
            // dialog.
            checkDialog("uic/confirmDialogTwo", text, what, faults);
        }
    }
    // The item-source dialog's held and needed counts.
    checkLabel("scenes/planeFragmentSource", "Label_counts", fillFormat("（%d/%d）"), faults);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(PackTextFitTest, TheGuidesMessagesAndTheLoadingTipsFit)
{
    std::vector<std::string> faults;
    int guides = 0;
    for (const Newbie_GuideData& row : GameData::getInstance()->getNewbie_GuideTable()) {
        // A guide row without a message or without a dialog has nothing to show and does not
        // count.
        if (row.describe.empty() || row.dialog_cname.empty()) continue;
        checkDialog(row.dialog_cname, row.describe, "guide " + row.name, faults);
        ++guides;
    }
    EXPECT_GT(guides, 0);
    int tips = 0;
    for (const TipsData& row : GameData::getInstance()->getTipsTable()) {
        // Each tip gets a newly read layout, so no text or size is left over from the tip before.
        engine::ui::Widget* root =
            engine::ui::LayoutReader::getInstance()->widgetFromJsonFile("ui/loadingStage.ExportJson");
        ASSERT_NE(root, nullptr);
        engine::ui::Widget* label = root->findWidgetByName("label_tips");
        ASSERT_NE(label, nullptr);
        // The tip's wording is held in the row's name field.
        UIElement::setWidgetText(label, row.name);
        checkTexts(label, "loading tip", faults);
        ++tips;
    }
    EXPECT_GT(tips, 0);
    // Faults are reported only after both loops, so an unfitting guide message does not keep the
    // tips from being checked.
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

} // namespace
