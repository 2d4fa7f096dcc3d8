#pragma once
// The view models of a chapter (the stages of one stage type and "section",
// by position) and of a stage type (its chapters by number). A chapter of
// the normal, hard, underground or boss kind listens to its cached chapter
// record: a claimed box notifies its `rewarded_box`, a change of `open` the
// lock, a change of the remaining challenges `remain_times`. The stage
// models are owned by stages_model; a type owns its chapters. Game thread only.

#include <string>
#include <unordered_map>

#include "System/Model/BaseModel.h"

class StageModel;
class Star_RewardData;
struct ChapterVarData;

class ChapterStageModel : public BaseModel {
public:
    ChapterStageModel(int type, int chapter);
    ~ChapterStageModel() override;

    ModelValue<int> stars_percent;
    ModelValue<bool> has_box1, has_box2, has_box3;
    ModelValue<bool> rewarded_box1, rewarded_box2, rewarded_box3;
    ModelValue<bool> could_rewarded_box1, could_rewarded_box2, could_rewarded_box3;
    ModelValue<bool> is_locked;
    ModelValue<std::string> open_description;
    ModelValue<int> remain_times;

    int type;
    int chapter;
    std::unordered_map<int, StageModel*> stagesByDif;  // not owned
    const Star_RewardData* starReward = nullptr;

    // Sum of the stars of its stages.
    int getStars() const;
    // 0..100 by the star reward's thresholds; 0 without a reward (and for a
    // threshold of 0, logged).
    int getStarsPercent() const;
    // Box i (0 to 2) has a threshold above 0.
    bool getHasBox(int i) const;
    // The cached claim of box i; normal and hard chapters only.
    bool getBoxRewarded(int i) const;
    // A reward exists, the box is not claimed and the stars reach its threshold.
    bool getBoxCouldReward(int i) const;
    int getDifCount() const { return static_cast<int>(stagesByDif.size()); }
    StageModel* getStage(int dif) const;
    // Every position from 1 to getDifCount() holds a stage with a star.
    bool isPass() const;
    bool getIsLocked() const;
    std::string getLockMsg() const;
    // "每周" and the open days of an underground or boss chapter; "" for others.
    std::string getOpenDescription() const;
    // The cached challenges left of an underground or boss chapter; -1 for others.
    int getRemainTimes() const;

private:
    // The cached record of a chapter kind that has one, or none (looked up
    // without creating).
    ChapterVarData* cachedChapter() const;
    int threshold(int i) const;
    // The type-1 twin of a hard chapter exists and is not passed.
    bool normalTwinUnpassed() const;
};

class TypeStageModel : public BaseModel {
public:
    // Builds a chapter per distinct "section" of the type's rows; the stage
    // models must exist already.
    explicit TypeStageModel(int type);
    ~TypeStageModel() override;

    int type;
    std::unordered_map<int, ChapterStageModel*> chapters;  // owned: one reference each

    int getChapterCount() const { return static_cast<int>(chapters.size()); }
    ChapterStageModel* getChapter(int chapter) const;
    StageModel* getStage(int chapter, int dif) const;
    int getDifCount(int chapter) const;
};
