/*
 * Turns the rows of the stage and star reward tables, together with the cached chapter records,
 * into the values a chapter shows: stars, boxes, lock, open days and challenges left. Nothing
 * computed is stored. Each value has a getter that works it out on reading, and listeners on the
 * cached record tell the matching value that it changed. A type model builds one chapter per
 * section and forwards lookups to it. Chapters keep plain pointers to stage models, so
 * stages_model must be filled before a chapter is built and must outlive its use.
 */
#include "System/Model/ChapterStageModel.h"

#include <set>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "engine/platform/Log.h"

namespace {

// The cache's records of the chapter kind of a stage type; none for the
// kinds without chapter records.
std::unordered_map<int, ChapterVarData>* chapterRecords(int type)
{
    StagesVarData* cache = StagesVarData::getInstance();
    switch (type) {
    case 1: return &cache->normalChapters;
    case 2: return &cache->hardChapters;
    case 5: return &cache->undergroundChapters;
    case 6: return &cache->bossChapters;
    // This null makes the constructor attach no listeners and makes cachedChapter() report no
    // record, so callers need no type check of their own.
    default: return nullptr;
    }
}

// Indexed by day number minus 1: day 1 is the first entry and day 7 the last.
const char* const kDayNames[] = {"一", "二", "三", "四", "五", "六", "日"};

} // namespace

ChapterStageModel::ChapterStageModel(int type_, int chapter_) : type(type_), chapter(chapter_)
{
    stars_percent.setGetter([this] { return getStarsPercent(); });
    ModelValue<bool>* hasBox[] = {&has_box1, &has_box2, &has_box3};
    ModelValue<bool>* rewarded[] = {&rewarded_box1, &rewarded_box2, &rewarded_box3};
    ModelValue<bool>* could[] = {&could_rewarded_box1, &could_rewarded_box2, &could_rewarded_box3};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the getter runs long after this loop variable is
        // gone.
        hasBox[i]->setGetter([this, i] { return getHasBox(i); });
        rewarded[i]->setGetter([this, i] { return getBoxRewarded(i); });
        could[i]->setGetter([this, i] { return getBoxCouldReward(i); });
    }
    is_locked.setGetter([this] { return getIsLocked(); });
    open_description.setGetter([this] { return getOpenDescription(); });
    remain_times.setGetter([this] { return getRemainTimes(); });

    // A later row with the same position replaces an earlier one. A null model stored here still
    // counts in getDifCount(), which is why getStars() tests each entry and isPass() fails on it.
    for (const StageData& row : GameData::getInstance()->getStageTable()) {
        if (row.type == type && row.section == chapter) stagesByDif[row.dif] = stages_model.getStage(row.name);
    }
    // The first matching row wins. starReward points into the table itself, so the table's rows
    // must stay in place while this model lives.
    for (const Star_RewardData& row : GameData::getInstance()->getStar_RewardTable()) {
        if (row.type == type && row.section == chapter) {
            starReward = &row;
            break;
        }
    }

    if (auto* records = chapterRecords(type)) {
        // operator[] creates a missing record on purpose: the listeners then have something to
        // attach to before any data for this chapter has come in.
        ChapterVarData& record = (*records)[chapter];
        // The key is derived from this model's address, and the destructor uses the same key to
        // take off exactly these listeners.
        const intptr_t key = listenerKey(this);
        // The new value is ignored here because the getter reads the record again.
        record.box1.addListener([this](bool) { rewarded_box1.notifyListener(); }, key);
        record.box2.addListener([this](bool) { rewarded_box2.notifyListener(); }, key);
        record.box3.addListener([this](bool) { rewarded_box3.notifyListener(); }, key);
        record.open.addListener([this](bool) { is_locked.notifyListener(); }, key);
        record.remainTimes.addListener([this](int) { remain_times.notifyListener(); }, key);
    }
}

ChapterStageModel::~ChapterStageModel()
{
    // The listeners capture this model, so they must go before it does. The record is found
    // through type and chapter, which therefore have to keep the values they had at construction.
    if (ChapterVarData* record = cachedChapter()) {
        const intptr_t key = listenerKey(this);
        record->box1.removeListener(key);
        record->box2.removeListener(key);
        record->box3.removeListener(key);
        record->open.removeListener(key);
        record->remainTimes.removeListener(key);
    }
}

ChapterVarData* ChapterStageModel::cachedChapter() const
{
    auto* records = chapterRecords(type);
    if (!records) return nullptr;
    auto it = records->find(chapter);
    return it == records->end() ? nullptr : &it->second;
}

StageModel* ChapterStageModel::getStage(int dif) const
{
    // Null means either that the position is unknown or that no stage model was found for its row.
    auto it = stagesByDif.find(dif);
    return it == stagesByDif.end() ? nullptr : it->second;
}

int ChapterStageModel::getStars() const
{
    int sum = 0;
    for (const auto& entry : stagesByDif)
        if (entry.second) sum += entry.second->getStars();
    return sum;
}

int ChapterStageModel::threshold(int i) const
{
    if (!starReward) return 0;
    switch (i) {
    case 0: return starReward->number1;
    case 1: return starReward->number2;
    case 2: return starReward->number3;
    default: return 0;
    }
}

int ChapterStageModel::getStarsPercent() const
{
    // Each band is scaled from zero, not from the threshold before it. With thresholds 10, 20 and
    // 30, 5 stars give 5*30/10 = 15, 20 stars give 60, and 21 stars give 21*100/30 = 70.
    if (!starReward) return 0;
    const int s = getStars();
    float scale = 100.0f;
    int divisor = threshold(2);
    if (s <= threshold(0)) {
        scale = 30.0f;
        divisor = threshold(0);
    } else if (s <= threshold(1)) {
        scale = 60.0f;
        divisor = threshold(1);
    }
    // Must come before the division: 0 stars with a first threshold of 0 would compute 0/0.
    if (divisor == 0) {
        engine::logDebug("ChapterStageModel: star reward of type %d chapter %d has a threshold of 0", type, chapter);
        return 0;
    }
    const float percent = static_cast<float>(s) * scale / static_cast<float>(divisor);
    // The cap covers stars beyond the last threshold, such as 36 of 30 giving 120. Fractions are
    // cut off, not rounded: 23.3 becomes 23.
    return percent >= 100.0f ? 100 : static_cast<int>(percent);
}

bool ChapterStageModel::getHasBox(int i) const
{
    return starReward && threshold(i) > 0;
}

bool ChapterStageModel::getBoxRewarded(int i) const
{
    // Underground and boss records have box fields too, but their claims are not reported. A
    // chapter with no record reads as unclaimed.
    if (type != 1 && type != 2) return false;
    const ChapterVarData* record = cachedChapter();
    if (!record) return false;
    switch (i) {
    case 0: return record->box1.value;
    case 1: return record->box2.value;
    case 2: return record->box3.value;
    default: return false;
    }
}

bool ChapterStageModel::getBoxCouldReward(int i) const
{
    // The reward test is needed because threshold() returns 0 without a reward, and a chapter with
    // no stars would already reach that.
    return starReward && !getBoxRewarded(i) && getStars() >= threshold(i);
}

bool ChapterStageModel::isPass() const
{
    // Positions must run from 1 without a gap: with stages at 1, 2 and 4 the count is 3, position
    // 3 is missing and the chapter is not passed. A chapter with no stages counts as passed.
    for (int dif = 1; dif <= getDifCount(); ++dif) {
        StageModel* stage = getStage(dif);
        if (!stage || stage->getStars() < 1) return false;
    }
    return true;
}

bool ChapterStageModel::normalTwinUnpassed() const
{
    ChapterStageModel* twin = stages_model.getChapter(1, chapter);
    // A hard chapter with no normal counterpart is not held back by this rule.
    return twin && !twin->isPass();
}

bool ChapterStageModel::getIsLocked() const
{
    switch (type) {
    case 2:
        if (normalTwinUnpassed()) return true;
        [[fallthrough]]; // then as a normal chapter
    case 1: {
        // The stage at position 1 decides for the whole chapter. A role level equal to its open
        // level is enough, and a missing first stage leaves the chapter unlocked.
        StageModel* first = getStage(1);
        return first && PlayerVarData::getInstance()->roleLevel.value < first->getOpenLv();
    }
    case 5:
    case 6: {
        const ChapterVarData* record = cachedChapter();
        // Without a record the chapter stays locked, unlike the unlocked default of the other
        // kinds.
        return !record || !record->open.value;
    }
    default: return false;
    }
}

std::string ChapterStageModel::getLockMsg() const
{
    // Same order of tests as in getIsLocked(), so the text names the condition that locks first.
    if (type == 2 && normalTwinUnpassed()) return "请完成普通难度";
    if (type == 1 || type == 2) {
        StageModel* first = getStage(1);
        return first ? first->getLockMsg() : std::string();
    }
    return std::string();
}

std::string ChapterStageModel::getOpenDescription() const
{
    if (type != 5 && type != 6) return std::string();
    std::string days;
    if (StageModel* first = getStage(1)) {
        // Days 1, 3 and 5 give "每周一、三、五04:00开启". With no usable day the time is left out and "每周"
        // stands alone.
        const std::vector<int> open = first->getOpenTime();
        for (size_t i = 0; i < open.size(); ++i) {
            // Keeps the index inside the seven names.
            if (open[i] < 1 || open[i] > 7) continue;
            days += kDayNames[open[i] - 1];
            if (i + 1 < open.size()) days += "、";
        }
    }
    if (!days.empty()) days += "04:00开启";
    return "每周" + days;
}

int ChapterStageModel::getRemainTimes() const
{
    if (type != 5 && type != 6) return -1;
    const ChapterVarData* record = cachedChapter();
    // 0 stands for a missing record, while -1 above means the kind has no such limit to show.
    return record ? record->remainTimes.value : 0;
}

// ---- TypeStageModel -----------------------------------------------------------

TypeStageModel::TypeStageModel(int type_) : type(type_)
{
    // A chapter has one row per position, so the set reduces them to distinct sections. Building
    // straight from the rows would create a chapter again and lose the earlier pointer.
    std::set<int> sections;
    for (const StageData& row : GameData::getInstance()->getStageTable())
        if (row.type == type) sections.insert(row.section);
    for (int section : sections) chapters[section] = new ChapterStageModel(type, section);
}

TypeStageModel::~TypeStageModel()
{
    // Gives back the reference held since `new`. Using release instead of delete respects others
    // who may have retained a chapter.
    for (auto& entry : chapters) entry.second->release();
    chapters.clear();
}

ChapterStageModel* TypeStageModel::getChapter(int chapter) const
{
    auto it = chapters.find(chapter);
    return it == chapters.end() ? nullptr : it->second;
}

StageModel* TypeStageModel::getStage(int chapter, int dif) const
{
    ChapterStageModel* model = getChapter(chapter);
    return model ? model->getStage(dif) : nullptr;
}

int TypeStageModel::getDifCount(int chapter) const
{
    ChapterStageModel* model = getChapter(chapter);
    // An unknown chapter reads as having no positions, so a loop from 1 to this count does
    // nothing.
    return model ? model->getDifCount() : 0;
}
