// The guide's paragraphs: choosing one, stepping through it, reporting it.
#include "System/UI/GuideCenter.h"

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/ThreadMgr.h"
#include "Base/Element/BaseElement.h"
#include "System/Battle/World.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerVarData.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/PlaneSelectElement.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace {

const DataTable<Newbie_GuideData>& table()
{
    return GameData::getInstance()->getNewbie_GuideTable();
}

// The content element of the running World when it is attached, else none.
BaseElement* attachedContent()
{
    World* world = World::getFromRunningScene();
    BaseElement* content = world ? world->getSceneElement() : nullptr;
    return content && content->getParent() ? content : nullptr;
}

} // namespace

GuideCenter* GuideCenter::getInstance()
{
    static GuideCenter* instance = new GuideCenter(); // lives for the process
    return instance;
}

GuideCenter::GuideCenter() = default;

// The end callback is dropped here without being called. A watcher or step change that is still
// scheduled finds no current row and does nothing; only reset() unschedules everything, and it
// alone restores the touch filter.
void GuideCenter::init()
{
    clearElems();
    dropDialog();
    removeBlackLayer();
    m_curGuide = nullptr;
    m_endCallback = nullptr;
    m_running = false;
    m_shown = true;
    m_manualOn = false;
    m_manualShowing = false;
    m_touchTaken = false;
    m_step = Step();
}

void GuideCenter::reset()
{
    init();
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    m_touchFilterOn = true;
    m_lastTouch = engine::Vec2();
}

// ---- scheduling ----------------------------------------------------------

void GuideCenter::scheduleOnce(const std::function<void(float)>& cb, float delay, const std::string& key)
{
    engine::Scheduler* s = engine::Director::getInstance()->getScheduler();
    // Removing the key first lets a new delay replace one that is still pending. The repeat count
    // 0 below means a single run, and a callback created paused waits for resume().
    s->unschedule(key, this);
    s->schedule(cb, this, 0.0f, 0, delay, !m_running, key);
}

void GuideCenter::schedule(const std::function<void(float)>& cb, float interval, const std::string& key)
{
    engine::Director::getInstance()->getScheduler()->schedule(cb, this, interval, !m_running, key);
}

void GuideCenter::unschedule(const std::string& key)
{
    engine::Director::getInstance()->getScheduler()->unschedule(key, this);
}

void GuideCenter::runLater(const Callback& fn)
{
    if (fn) ThreadMgr::getInstance()->runOnGameThread(fn, -1);
}

void GuideCenter::runEndCallback(bool later)
{
    Callback done;
    // The member is emptied before the call, so the callback can start another guide and store a
    // new end callback without losing it, and none runs twice.
    done.swap(m_endCallback);
    if (!done) return;
    if (later)
        runLater(done);
    else
        done();
}

// ---- state -----------------------------------------------------------------

void GuideCenter::pause()
{
    m_running = false;
    // Everything the guide scheduled waits with it (a pending scene check
    // too: the next scene's entry looks again anyway).
    engine::Director::getInstance()->getScheduler()->pauseTarget(this);
}

void GuideCenter::resume()
{
    m_running = true;
    engine::Director::getInstance()->getScheduler()->resumeTarget(this);
}

// ---- paragraphs ------------------------------------------------------------

bool GuideCenter::checkGuide()
{
    if (ConfigData::dbg_newbie_guide_disabled || isGuideOn()) return false;
    // This also holds back repeatable paragraphs, which isGuideUnfinished would accept: once the
    // list is empty, no scene starts a guide by itself.
    if (PlayerVarData::getInstance()->unfinishedGuides.empty()) return false;
    const std::string name = BaseElement::getTopScene().name;
    if (name.empty()) return false;
    const Newbie_GuideData* row = getData(name);
    if (!row) return false;
    startParagraph(row);
    return true;
}

void GuideCenter::checkGuide(float)
{
    if (!attachedContent()) return; // tried again next frame
    // Unscheduled before the search, so one scene entry leads to one search, whether or not a
    // paragraph starts.
    unschedule(kCheckKey);
    checkGuide();
}

const Newbie_GuideData* GuideCenter::getData(const std::string& sceneName)
{
    for (const Newbie_GuideData& row : table()) {
        if (row.step != 1 || row.start_scene != sceneName) continue;
        if (isGuideUnfinished(&row) && isTrigOn(&row)) return &row;
    }
    return nullptr;
}

bool GuideCenter::isGuideUnfinished(const Newbie_GuideData* row) const
{
    if (!row) return false;
    // A repeatable paragraph counts as unfinished whatever the server's list says.
    if (row->paragraph_repeat > 0) return true;
    for (int paragraph : PlayerVarData::getInstance()->unfinishedGuides) {
        if (paragraph == row->paragraph) return true;
        // With the list 3, 5, 9 and paragraph 4, the 3 is passed over and the 5 ends the search.
        // An unsorted list would make this return too early.
        if (paragraph > row->paragraph) return false; // the list is ascending
    }
    return false;
}

bool GuideCenter::isTrigOn(const Newbie_GuideData* row) const
{
    if (!row) return false;
    switch (row->trig_type) {
    // With trig_param 5 the trigger is off at role level 4 and on from level 5 upwards.
    case 1: return PlayerVarData::getInstance()->roleLevel.value >= row->trig_param;
    case 2: {
        StageModel* stage = stages_model.getStage(1, 1, row->trig_param);
        return stage && stage->getStars() >= 1;
    }
    case 3: {
        PlaneModel* plane = planes_model.getPlane(PlaneSelectElement::m_planeIndex);
        // An empty answer from the test means that nothing stands in the way, so the trigger is
        // on; the same holds for the star-up case below. Both ask about the plane at
        // PlaneSelectElement's current index.
        return plane && plane->testCouldBreakUp().empty();
    }
    case 4: {
        PlaneModel* plane = planes_model.getPlane(PlaneSelectElement::m_planeIndex);
        return plane && plane->testCouldStarUp().empty();
    }
    // Rows with another trigger type never start from a scene check. They can still be started by
    // number, since that path does not ask the trigger.
    default: return false;
    }
}

void GuideCenter::startParagraph(const Newbie_GuideData* row)
{
    // From here isGuideOn() is true, even for a row that is not displayed yet, so neither a scene
    // check nor a request by number can start a second paragraph.
    m_curGuide = row;
    if (!row || row->auto_show <= 0) return; // waits for showGuide(done)
    scheduleOnce([this](float dt) { runWatcher(dt); }, row->delay, kWatcherKey);
    scheduleDisplay(row->delay);
}

void GuideCenter::startParagraph(int paragraph, const Callback& done)
{
    if (isGuideOn()) {
        // The caller waits for this callback, so it is queued straight away when another guide is
        // on, and likewise below when the paragraph is already finished.
        runLater(done);
        return;
    }
    for (const Newbie_GuideData& row : table()) {
        if (row.step != 1 || row.paragraph != paragraph) continue;
        if (isGuideUnfinished(&row)) {
            // Kept before the start, because the paragraph's end is what runs it.
            m_endCallback = done;
            startParagraph(&row);
        } else {
            runLater(done);
        }
        return;
    }
    // No such paragraph: nothing starts and `done` is never called.
}

void GuideCenter::showGuide(const Callback& done)
{
    if (!m_curGuide && m_manualOn) {
        m_endCallback = done; // a step shown by hand ends with endStep()
        return;
    }
    if (!m_curGuide) {
        m_endCallback = nullptr;
        runLater(done);
        return;
    }
    // Replaces an end callback kept earlier, without calling that one.
    m_endCallback = done;
    clearElems();
    scheduleDisplay(0.0f);
}

void GuideCenter::runWatcher(float)
{
    unschedule(kWatcherKey);
    if (!m_curGuide || m_curGuide->run_watcher.empty()) return;
    World* world = World::getFromRunningScene();
    BaseElement* content = world ? world->getSceneElement() : nullptr;
    if (content) content->startWatch(m_curGuide->run_watcher);
}

void GuideCenter::changeToNextGuide()
{
    const Newbie_GuideData* row = m_curGuide;
    if (!row) return;
    if (row->reward_item.empty()) {
        doChangeToNextGuide();
        return;
    }
    // The display goes as soon as the reward is requested, while m_curGuide stays on the row until
    // the reply.
    clearElems();
    // The step completes with the reply; a failed request leaves it here.
    PlayerVarData::getInstance()->finishGuideStep(row->name, [this, row] {
        // The guide may have been reset or moved on in the meantime; comparing rows keeps a late
        // reply from advancing a different step.
        if (m_curGuide == row) doChangeToNextGuide();
    });
}

void GuideCenter::changeToNextGuide(float)
{
    unschedule(kNextKey);
    changeToNextGuide();
}

// Finds the successor by address, so the row must lie in the table itself and not be a copy. A gap
// ends the paragraph: if step 2 is followed by step 4, there is no next row.
const Newbie_GuideData* GuideCenter::nextRow(const Newbie_GuideData* row)
{
    const DataTable<Newbie_GuideData>& rows = table();
    if (!row || row < rows.begin() || row >= rows.end()) return nullptr;
    const Newbie_GuideData* next = row + 1;
    if (next >= rows.end() || next->paragraph != row->paragraph || next->step != row->step + 1) return nullptr;
    return next;
}

void GuideCenter::doChangeToNextGuide()
{
    const Newbie_GuideData* current = m_curGuide;
    if (!current) return;
    const Newbie_GuideData* next = nextRow(current);
    leaveStep(next);
    // A marked row reports the paragraph before its end. With five steps and the mark on step 3,
    // the report goes out after step 3 and again after step 5.
    if (!next || current->mark_done > 0) onFinishGuide(current);
    m_curGuide = next;
    if (next && next->auto_show > 0) {
        scheduleDisplay(next->delay);
        return;
    }
    // Reached at the paragraph's end and also when the next row waits to be shown on demand.
    // m_curGuide is already updated, so a callback that calls showGuide(done) at once gets the
    // waiting row.
    runEndCallback(false);
    unschedule(kValidKey);
    // Interval 0 asks every frame until the content is attached. If a waiting row is still current
    // by then, the search returns at once because a guide is on.
    schedule([this](float dt) { checkGuide(dt); }, 0.0f, kCheckKey);
}

void GuideCenter::onFinishGuide(const Newbie_GuideData* row)
{
    // No reply callback is passed, so the guide goes on without waiting for the server's answer.
    if (row) PlayerVarData::getInstance()->finishGuideParagraph(row->paragraph, nullptr);
}
