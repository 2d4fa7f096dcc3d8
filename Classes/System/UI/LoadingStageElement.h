#pragma once
// The battle loading screen. On the command "loadingData" it walks the
// element data the coming battle will create (the stage's tree, the player's
// planes with wingmen and skills, a fixed list of effects, loot and HUD
// parts, following "reference"s and what watchers' scripts create), one stage
// per frame, then preloads one visual file per frame so the screen keeps
// animating, and finally sends the event "loadingDataDone".
//
// Steps (one per frame): 1 stage, 2 planes, 3 skills, 4 fixed list, 5 sort
// and unique by "am_file" plus the motion-streak images, 6 one file per frame
// (one more frame ends it), 7 the event, then idle (0). A new "loadingData"
// starts a fresh loading: the collected list is emptied and the preloading
// starts again at its first file.

#include <vector>

#include "Base/Data/ScriptTable.h"
#include "Base/Element/BaseElement.h"

class ElementData;
class Exp;
class PlaneModel;
class WatcherData;

class LoadingStageElement : public BaseElement {
public:
    using Records = std::vector<ElementData*>;

    ~LoadingStageElement() override;

    void initElement(const ElementData* data) override;
    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    void update(float dt) override;

    void startLoading() { m_step = 1; }
    int getStep() const { return m_step; }
    const Records& getCollected() const { return m_collected; }

    // The collectors; records joining `collected` are retained by it.
    static void loadingElementData(ElementData* data, Records& collected);
    static void loadWatcherData(WatcherData* watcher, Records& collected);
    static void parseExp(const Exp& call, Records& collected);
    // Sorts by "am_file" and drops entries whose file equals the one before
    // (the dropped entries are released).
    static void UniqueElements(Records& list);
    static void preloadFile(const std::string& file, int fileType);
    // Empties the shared list of records visited during one loading.
    static void clearProcessed();

    void loadingStageData();
    void loadingPlayerData();
    void loadingPlaneData(PlaneModel* plane);
    void loadingSkillData();
    void loadPlaneSkillData(PlaneModel* plane);
    void loadingOtherData();

private:
    // The planes to fly in the current stage mode (missing ones left out).
    static std::vector<PlaneModel*> planesToFly();
    void collect(const std::string& cname);
    void clearCollected();

    Records m_collected; // retained
    int m_step = 0;
    int m_preloadIndex = -1;
};

const ScriptTable<LoadingStageElement, engine::Action*>& loadingStageCommands();
