/*
 * Runs a paged chapter map for one of two systems. The parameter "sys" leads to setSystem, which
 * builds the stage nodes at once for the ordinary system, or after the server's reply for the
 * other. Both paths meet in createStageSlots, which makes the shown chapter's nodes, queues the
 * rest for createNextSlot and lets updateChapter set the strip, the buttons and the bound model.
 * Clicks change the static selection and go through updateChapter again, now with a slide. The
 * selection is shared by every instance, so it has to be settled before the nodes are made.
 */
#include "System/UI/StageSelectElement.h"

#include <algorithm>

#include "Base/App/Util.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ChapterStageModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/UIField.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

namespace {

using engine::ui::Widget;

const int kGroup = -1;
// The strip moves by this much per chapter, so the pages of the layout have to be exactly this
// wide.
const float kPageWidth = 480.0f;
const float kPageSlide = 0.2f;
const int kIndicators = 8;
const int kSlotsPerFrame = 2;
const char* const kSlotElement = "uic/stageSlot";
const char* const kSlotTimer = "StageSelectElement::createNextSlot";
const char* const kWords[] = {"common", "elite", "purgatory"};

// First and last stage type, indexed by system: types 1 to 2 for the ordinary system and 8 to 10
// for the other, which gives them two and three difficulties.
const int kFirstType[StageSelectElement::SYSTEM_COUNT] = {1, 8};
const int kLastType[StageSelectElement::SYSTEM_COUNT] = {2, 10};

// Anything that is not SYSTEM_GILD becomes SYSTEM_NORMAL, so the result can index the two-element
// arrays. A "sys" value of 7, for example, gives 0.
int clampSystem(int system)
{
    return system == StageSelectElement::SYSTEM_GILD ? StageSelectElement::SYSTEM_GILD
                                                     : StageSelectElement::SYSTEM_NORMAL;
}

} // namespace

// Holds stage types, not offsets: each entry has to stay between firstType and lastType of its
// system, or difficultyWord finds no word and no difficulty page is shown.
int StageSelectElement::m_type[SYSTEM_COUNT] = {1, 8};
int StageSelectElement::m_chapter_idx[SYSTEM_COUNT] = {0, 0};
bool StageSelectElement::m_reset_chapter = false;

int StageSelectElement::firstType(int system)
{
    return kFirstType[clampSystem(system)];
}

int StageSelectElement::lastType(int system)
{
    return kLastType[clampSystem(system)];
}

// The order of the tests matters. In the ordinary system type 2 is both first + 1 and the last
// type, and it has to come out as "elite". In the other system 8, 9 and 10 give "common", "elite"
// and "purgatory".
std::string StageSelectElement::difficultyWord(int system, int type)
{
    const int first = firstType(system);
    if (type == first) return kWords[0];
    if (type == first + 1) return kWords[1];
    if (type == lastType(system)) return kWords[2];
    return std::string();
}

void StageSelectElement::resetChapter()
{
    m_reset_chapter = true;
    doResetChapter();
}

// The static entries are passed by reference, so the rule writes the new selection straight into
// them.
void StageSelectElement::doResetChapter()
{
    for (int system = 0; system < SYSTEM_COUNT; ++system)
        resetChapter(firstType(system), lastType(system), m_type[system], m_chapter_idx[system]);
}

// Tries two passes over the types in ascending order and then a fallback. Chapter numbers run from
// 1 and the stored index from 0, hence the c - 1.
void StageSelectElement::resetChapter(int first, int last, int& type, int& chapterIndex)
{
    // First choice is the earliest chapter that is open but not passed. With chapters 1 and 2 of
    // type 1 passed and 3 open, the result is type 1, index 2.
    for (int t = first; t <= last; ++t) {
        for (int c = 1; c <= stages_model.getChapterCount(t); ++c) {
            ChapterStageModel* chapter = stages_model.getChapter(t, c);
            if (chapter && !chapter->isPass() && !chapter->getIsLocked()) {
                type = t;
                chapterIndex = c - 1;
                return;
            }
        }
    }
    // Reached when no chapter is both open and unpassed. Takes the first passed chapter that ends
    // its type or stands before a locked one. With five passed chapters in type 1, the result is
    // type 1, index 4, and later types are not looked at.
    for (int t = first; t <= last; ++t) {
        const int count = stages_model.getChapterCount(t);
        for (int c = 1; c <= count; ++c) {
            ChapterStageModel* chapter = stages_model.getChapter(t, c);
            if (!chapter || !chapter->isPass()) continue;
            ChapterStageModel* next = stages_model.getChapter(t, c + 1);
            if (c == count || (next && next->getIsLocked())) {
                type = t;
                chapterIndex = c - 1;
                return;
            }
        }
    }
    // Neither pass matched, for instance because every chapter is locked.
    type = first;
    // A type without chapters leaves index 0 rather than -1.
    chapterIndex = std::max(0, stages_model.getChapterCount(first) - 1);
}

void StageSelectElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void StageSelectElement::onEnter()
{
    UIElement::onEnter();
}

void StageSelectElement::onApplyInitParam(const std::string& name, int op, const Param& param)
{
    if (name == "sys")
        setSystem(param.intValue);
    else
        BaseElement::onApplyInitParam(name, op, param);
}

// Besides storing the system this switches the stage mode of stages_model and builds the map. For
// the ordinary system the shown nodes are made during the call, so the layout's panels have to
// exist by then.
void StageSelectElement::setSystem(int system)
{
    m_system = clampSystem(system);
    stages_model.setCurrStageMode(m_system == SYSTEM_NORMAL ? StagesModel::STAGE_MODE_NORMAL
                                                            : StagesModel::STAGE_MODE_GILD);
    if (m_system == SYSTEM_NORMAL) {
        createStageSlots();
        return;
    }
    // The strip stays hidden until the reply arrives, because the chapters it would show are not
    // up to date before that.
    Widget* strip = findWidgetByName("Panel_stage");
    if (strip) strip->setVisible(false);
    // The reply may come after the screen has closed; the weak reference then yields null and the
    // callback does nothing.
    engine::WeakRef<BaseElement> self(this);
    StagesVarData::getInstance()->updateGildStages([self]() {
        auto* map = static_cast<StageSelectElement*>(self.get());
        if (!map) return;
        // The reset runs again here because the earlier one worked on the chapters known before
        // the reply. It has to precede createStageSlots, which reads the selection to decide which
        // nodes come first.
        if (m_reset_chapter) {
            doResetChapter();
            m_reset_chapter = false;
        }
        if (Widget* shown = map->findWidgetByName("Panel_stage")) shown->setVisible(true);
        map->createStageSlots();
    });
}

// Builds the layout's panel name from the difficulty word: type 9, chapter 2, stage 3 of the
// second system gives "elite_2_3".
std::string StageSelectElement::getStagePanelName(int type, int chapter, int index) const
{
    return difficultyWord(m_system, type) + Util::createString("_%d_%d", chapter, index);
}

// Walks every stage of the system's types. Stages of the shown chapter get their node within this
// call, the others become queue entries that createNextSlot runs later.
void StageSelectElement::createStageSlots()
{
    const int shownChapter = shownIndex() + 1;
    for (int t = firstType(m_system); t <= lastType(m_system); ++t) {
        for (int c = 1; c <= stages_model.getChapterCount(t); ++c) {
            for (int s = 1; s <= stages_model.getDifCount(t, c); ++s) {
                if (auto* panel = dynamic_cast<engine::ui::Layout*>(findWidgetByName(getStagePanelName(t, c, s))))
                    panel->setBackGroundImage("");
                if (t == shownType() && c == shownChapter)
                    createStageSlot(t, c, s);
                else
                    m_pending.push_back([this, t, c, s]() { createStageSlot(t, c, s); });
            }
        }
    }
    updateChapter(false);
    schedule([this](float dt) { createNextSlot(dt); }, 0.0f, kSlotTimer);
}

// Works off the queue in order, up to two entries a tick, so twenty queued stages take ten ticks.
// The timer stops itself on the tick that finds or leaves the queue empty.
void StageSelectElement::createNextSlot(float)
{
    for (int n = 0; n < kSlotsPerFrame && !m_pending.empty(); ++n) {
        // Moved out and popped before it runs, so the call does not depend on an element still
        // inside the queue.
        std::function<void()> create = std::move(m_pending.front());
        m_pending.pop_front();
        create();
    }
    if (m_pending.empty()) unschedule(kSlotTimer);
}

void StageSelectElement::createStageSlot(int type, int chapter, int index)
{
    const std::string panelName = getStagePanelName(type, chapter, index);
    Widget* panel = findWidgetByName(panelName);
    // A stage for which the layout has no panel gets no node.
    if (!panel) return;
    auto* slot = dynamic_cast<UIElement*>(createElement(kSlotElement, panel));
    if (!slot) return;
    slot->setIName(panelName);
    StageModel* stage = stages_model.getStage(type, chapter, index);
    slot->setModel(stage);
    slot->updateUi();
    // The effect marks a stage that is open but has no stars yet. A missing stage keeps its node,
    // bound to a null model, and gets no effect.
    if (!stage || stage->getIsLocked() || stage->getStars() != 0) return;
    const bool boss = stage->getHasBoss();
    slot->createElement(boss ? "effects/stage_boss" : "effects/stage_normal",
                        slot->findWidgetByName(boss ? "Panel_boss" : "Panel_normal"));
}

// Brings the whole screen in line with the static selection; callers change the selection first
// and then call this.
void StageSelectElement::updateChapter(bool animated)
{
    const int i = shownIndex();
    const std::string d = difficultyWord(m_system, shownType());
    if (Widget* strip = findWidgetByName("Panel_stage")) {
        // Ends a slide that is still running, which would otherwise keep moving the strip against
        // the new target.
        strip->stopAllActions();
        // Index 2 puts the strip at x = -960; y stays as the layout has it.
        const engine::Vec2 to(-kPageWidth * i, strip->getPosition().y);
        if (animated)
            strip->runAction(engine::MoveTo::create(kPageSlide, to));
        else
            strip->setPosition(to);
    }
    for (int n = 0; n < kIndicators; ++n) {
        if (Widget* indicator = findWidgetByName(Util::createString("indi_%d", n + 1)))
            indicator->setBrightStyle(n == i ? engine::ui::BrightStyle::Highlight : engine::ui::BrightStyle::Normal);
    }
    // Exactly the page of the shown difficulty is enabled and visible. Disabling the others as
    // well keeps them from taking touches.
    for (const char* word : kWords) {
        const bool on = d == word;
        if (Widget* bg = findWidgetByName(std::string("Panel_bg_star_") + word)) bg->setVisible(on);
        if (Widget* page = findWidgetByName(std::string("stage_") + word)) {
            page->setEnabled(on);
            page->setVisible(on);
        }
        if (BaseElement* effect = findElementByIName(std::string("effect_") + word)) effect->setVisible(on);
    }
    if (Widget* left = findWidgetByName("Button_left")) left->setEnabled(i > 0);
    if (Widget* right = findWidgetByName("Button_right"))
        right->setEnabled(i < stages_model.getChapterCount(firstType(m_system)) - 1);
    updateChapterModel();
}

void StageSelectElement::updateChapterModel()
{
    setModel(stages_model.getChapter(shownType(), shownIndex() + 1));
    updateUi();
}

// Works on references to the static selection, so a change outlives the screen. Branches that
// change it fall through to updateChapter at the end; refusals, boxes and the ranking return
// before that.
void StageSelectElement::onClicked(const std::string& widgetName)
{
    const int first = firstType(m_system);
    const int last = lastType(m_system);
    int& type = m_type[m_system];
    int& i = m_chapter_idx[m_system];
    // A chapter that does not exist counts as passed for the difficulty gates.
    auto missingOrPassed = [i](int t) {
        ChapterStageModel* chapter = stages_model.getChapter(t, i + 1);
        return !chapter || chapter->isPass();
    };
    if (widgetName == "Button_right") {
        if (i >= stages_model.getChapterCount(type) - 1) return;
        // The index counts from 0 and chapters from 1, so the next chapter is i + 2: from index 0
        // it is chapter 2.
        ChapterStageModel* next = stages_model.getChapter(type, i + 2);
        if (next && next->getIsLocked()) {
            sendTip(next->getLockMsg());
            return;
        }
        ++i;
    } else if (widgetName == "Button_left") {
        if (i <= 0) return;
        --i;
    } else if (widgetName == "Button_common") {
        type = first;
    } else if (widgetName == "Button_elite") {
        // The gate looks at the same chapter number one difficulty lower. Changing the difficulty
        // keeps the chapter index.
        if (!missingOrPassed(first)) {
            sendTip("请完成普通难度");
            return;
        }
        type = first + 1;
    } else if (widgetName == "Button_purgatory") {
        if (!missingOrPassed(first + 1)) {
            sendTip("请完成精英难度");
            return;
        }
        // The ordinary map has no purgatory type: its last type is the elite one.
        if (last == first + 1 || stages_model.getChapterCount(last) == 0) {
            sendTip("暂未开放");
            return;
        }
        type = last;
    } else if (widgetName == "treasure_1" || widgetName == "treasure_2" || widgetName == "treasure_3") {
        // Turns the last character into a box index from 0: "treasure_2" gives 1.
        const int box = widgetName.back() - '1';
        StagesVarData::getInstance()->getBoxReward(type, i + 1, box, []() { reward(Func()); });
        return;
    } else if (widgetName == "Button_score_rank") {
        if (BaseElement* rank = pushScene("gild_ui/gildHurtRank"))
            LuaCaller::callLuaTableFunc(rank, "showRank", type, i + 1);
        return;
    } else {
        return;
    }
    updateChapter(true);
}

void StageSelectElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    // A null model, as for a chapter that does not exist, ends here after the base class has taken
    // it, and no fields are bound.
    auto* chapter = dynamic_cast<ChapterStageModel*>(model);
    if (!chapter) return;
    addUIField(
        new UIField<engine::ui::LoadingBar, int, FieldPropData>(this, "ProgressBar_stars", chapter->stars_percent),
        kGroup);
    ModelValue<bool>* could[] = {&chapter->could_rewarded_box1, &chapter->could_rewarded_box2,
                                 &chapter->could_rewarded_box3};
    ModelValue<bool>* done[] = {&chapter->rewarded_box1, &chapter->rewarded_box2, &chapter->rewarded_box3};
    // Two flags drive each box. While the reward can be taken, the box accepts touches, is not
    // grey and shows its effects; once it has been taken, the "_opened" image appears and the box
    // is disabled.
    for (int n = 0; n < 3; ++n) {
        const std::string box = Util::createString("treasure_%d", n + 1);
        const char* name = box.c_str();
        addUIField(new UIField<Widget, bool, FieldPropTouchEnable>(this, name, *could[n]), kGroup);
        addUIField(new UIField<Widget, bool, FieldPropGray, ValueConvNot>(this, name, *could[n]), kGroup);
        addUIField(new UIField<Widget, bool, FieldPropVisible>(this, (box + "_opened").c_str(), *done[n]), kGroup);
        addUIField(new UIField<Widget, bool, FieldPropEnable, ValueConvNot>(this, name, *done[n]), kGroup);
        for (const char* effect : {"_effect_u", "_effect_d"})
            addUIField(new UIField<BaseElement, bool, FieldPropVisible>(this, (box + effect).c_str(), *could[n]),
                       kGroup);
    }
}
