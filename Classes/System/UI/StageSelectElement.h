#pragma once
// The chapter map ("scenes/stageSelect", and "scenes/gildStageSelect" for the
// guild chapters, init parameter "sys" 1): a difficulty and a chapter of the
// system, the chapter's stage nodes ("uic/stageSlot" in the layout's stage
// panels "<difficulty>_<chapter>_<stage>"), its star progress and its three
// star boxes. The shown difficulty and chapter of each system are static and
// outlive the screen; resetChapter() recomputes them (the main menu calls it
// on every set-up, the scripts may). The guild map asks the server for its
// chapters first and consumes a pending reset only after that reply.
//
// Only the shown chapter's nodes are made when the map opens; the others
// follow two per frame from a queue that ends with the screen. Game thread
// only.

#include <deque>
#include <functional>
#include <string>

#include "Base/Element/UIElement.h"

class StageSelectElement : public UIElement {
public:
    enum StageSystem { SYSTEM_NORMAL = 0, SYSTEM_GILD = 1, SYSTEM_COUNT = 2 };
    // The stage types a system covers.
    static int firstType(int system);
    static int lastType(int system);
    // "common", "elite" or "purgatory" for a type of the system ("" for none).
    static std::string difficultyWord(int system, int type);

    // The shown type and chapter index (0-based) of each system, and the
    // reset the guild map has not consumed yet.
    static int m_type[SYSTEM_COUNT];
    static int m_chapter_idx[SYSTEM_COUNT];
    static bool m_reset_chapter;

    // Requests a reset and recomputes both systems' selections.
    static void resetChapter();
    // The selection rule over the types first..last.
    static void resetChapter(int first, int last, int& type, int& chapterIndex);
    static void doResetChapter();

    void initElement(const ElementData* data) override;
    void onEnter() override;
    void onApplyInitParam(const std::string& name, int op, const Param& param) override;
    void onClicked(const std::string& widgetName) override;
    void setModel(BaseModel* model) override;

    void setSystem(int system);
    int getSystem() const { return m_system; }
    void createStageSlots();
    void createStageSlot(int type, int chapter, int index);
    void createNextSlot(float dt);
    void updateChapter(bool animated);
    void updateChapterModel();
    std::string getStagePanelName(int type, int chapter, int index) const;

    size_t getPendingSlotCount() const { return m_pending.size(); }

private:
    int shownType() const { return m_type[m_system]; }
    int shownIndex() const { return m_chapter_idx[m_system]; }

    int m_system = SYSTEM_NORMAL;
    std::deque<std::function<void()>> m_pending;
};
