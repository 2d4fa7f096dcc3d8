#include "System/UI/StageMenus.h"

#include <cstdio>

#include "Base/App/Util.h"
#include "System/Model/ChapterStageModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/StageInfoElement.h"
#include "System/UI/UIField.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;

// The number N of a name that reads as prefix + N with nothing after it;
// -1 for any other name.
int numberAfter(const std::string& name, const char* prefix)
{
    int n = 0;
    char rest = 0;
    const std::string format = std::string(prefix) + "%d%c";
    if (std::sscanf(name.c_str(), format.c_str(), &n, &rest) != 1) return -1;
    return n;
}

std::string numbered(const char* format, int n)
{
    return Util::createString(format, n);
}

} // namespace

const StageMenuKind BossModeMenu::kKind = {6, 3, 6, "scenes/bossSelectElement"};
const StageMenuKind UnderGroundMenu::kKind = {5, 2, 4, "scenes/underGroundSelect"};

// ---- chapter menus ----------------------------------------------------------

void StageChapterMenu::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(&stages_model);
    updateUi();
    reloadChapters();
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
}

void StageChapterMenu::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    auto* stages = dynamic_cast<StagesModel*>(model);
    if (!stages) return;
    for (int n = 1; n <= kind().chapters; ++n) {
        ChapterStageModel* chapter = stages->getChapter(kind().type, n);
        if (!chapter) continue;
        const std::string date = numbered("Label_desc_date_%d", n);
        addUIField(
            new UIField<Widget, bool, FieldPropGray>(this, numbered("Panel_bg_%d", n).c_str(), chapter->is_locked),
            kGroup);
        addUIField(new UIField<Widget, bool, FieldPropVisible>(this, date.c_str(), chapter->is_locked), kGroup);
        addUIField(
            new UIField<Widget, bool, FieldPropVisible>(this, numbered("Image_lock_%d", n).c_str(), chapter->is_locked),
            kGroup);
        addUIField(new UIField<Text, std::string, FieldPropData>(this, date.c_str(), chapter->open_description),
                   kGroup);
    }
}

void StageChapterMenu::onClicked(const std::string& widgetName)
{
    const int n = numberAfter(widgetName, "Image_");
    if (n < 1 || n > kind().chapters) return;
    ChapterStageModel* chapter = stages_model.getChapter(kind().type, n);
    if (chapter && chapter->getIsLocked()) {
        sendTip("未到开启时间");
        return;
    }
    openSelect(n);
}

void StageChapterMenu::openSelect(int n)
{
    if (n < 1 || n > kind().chapters) return;
    ChapterStageModel* chapter = stages_model.getChapter(kind().type, n);
    if (!chapter) return;
    storeChapter(chapter);
    pushScene(kind().picker);
}

void BossModeMenu::reloadChapters()
{
    StagesVarData::getInstance()->reloadBossChapters(nullptr);
}

void BossModeMenu::storeChapter(ChapterStageModel* chapter)
{
    stages_model.currBossChapter = chapter;
}

void UnderGroundMenu::reloadChapters()
{
    StagesVarData::getInstance()->reloadUnderGroundChapters(nullptr);
}

void UnderGroundMenu::storeChapter(ChapterStageModel* chapter)
{
    stages_model.currUnderGroundChapter = chapter;
}

// ---- stage pickers -----------------------------------------------------------

ChapterStageModel* StagePicker::chapter() const
{
    return dynamic_cast<ChapterStageModel*>(getModel());
}

void StagePicker::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    ChapterStageModel* c = chapter();
    if (!c) return;
    for (int i = 1; i <= kind().stages; ++i) {
        StageModel* stage = c->getStage(i);
        if (!stage) continue;
        const std::string label = numbered("txt_%d", i);
        addUIField(new UIField<Widget, bool, FieldPropGray>(this, numbered("Panel_%d", i).c_str(), stage->isLocked),
                   kGroup);
        addUIField(
            new UIField<Widget, bool, FieldPropVisible>(this, numbered("Image_lock_%d", i).c_str(), stage->isLocked),
            kGroup);
        addUIField(new UIField<Widget, bool, FieldPropVisible>(this, label.c_str(), stage->isLocked), kGroup);
        addUIField(new UIField<Text, std::string, FieldPropData>(this, label.c_str(), stage->lock_description), kGroup);
    }
    addUIField(new UIField<Text, int, FieldPropData>(this, "remain_times", c->remain_times), kGroup);
}

void StagePicker::onClicked(const std::string& widgetName)
{
    const int i = numberAfter(widgetName, "Button_");
    ChapterStageModel* c = chapter();
    if (!c || i < 1 || i > kind().stages) return;
    StageModel* stage = c->getStage(i);
    if (!stage || stage->getIsLocked()) return;
    stages_model.setCurrStageModel(stage);
    pushScene(StageSlot::kStageInfo);
}

void BossSelectElement::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    setModel(stages_model.currBossChapter);
    updateUi();
}

void BossSelectElement::setModel(BaseModel* model)
{
    StagePicker::setModel(model);
    ChapterStageModel* c = chapter();
    for (int n = 1; n <= 3; ++n)
        if (Widget* title = findWidgetByName(numbered("title_%d", n))) title->setVisible(c && c->chapter == n);
}

void UnderGroundSelect::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    ChapterStageModel* c = stages_model.currUnderGroundChapter;
    if (!c) return;
    // Chapter 1 is the gold underground, the other the experience one.
    if (Widget* other = findWidgetByName(c->chapter == 1 ? "Panel_exp" : "Panel_gold")) other->removeFromParent();
    setModel(c);
    updateUi();
}
