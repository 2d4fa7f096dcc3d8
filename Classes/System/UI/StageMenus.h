#pragma once
// The side modes' stage menus: the boss mode (stage type 6, chapters 1 to 3)
// and the underground (type 5, chapter 1 gold, chapter 2 experience). A
// chapter menu shows which chapters are open and when, and a tap on an open
// chapter stores it on stages_model and pushes its stage picker; a picker
// shows the chapter's stages and the challenges left today, and a tap on an
// open stage makes it the current stage and pushes "uic/stageInfo". The
// menus ask the server for fresh chapter records on every opening. Game
// thread only.

#include <string>

#include "Base/Element/UIElement.h"

class ChapterStageModel;

// What a chapter menu or a stage picker of one side mode covers.
struct StageMenuKind {
    int type;           // stage type
    int chapters;       // chapters of the menu
    int stages;         // stages of a picker
    const char* picker; // the picker's element data
};

// A chapter menu (BossModeMenu, UnderGroundMenu).
class StageChapterMenu : public UIElement {
public:
    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void onClicked(const std::string& widgetName) override;

    // Stores chapter N as the chosen one and pushes the picker (nothing for a
    // chapter outside the menu).
    void openSelect(int chapter);

protected:
    virtual const StageMenuKind& kind() const = 0;
    virtual void reloadChapters() = 0;
    virtual void storeChapter(ChapterStageModel* chapter) = 0;
};

class BossModeMenu : public StageChapterMenu {
public:
    static const StageMenuKind kKind;
    void openBossSelect(int chapter) { openSelect(chapter); }

protected:
    const StageMenuKind& kind() const override { return kKind; }
    void reloadChapters() override;
    void storeChapter(ChapterStageModel* chapter) override;
};

class UnderGroundMenu : public StageChapterMenu {
public:
    static const StageMenuKind kKind;
    void openUnderGroundSelect(int chapter) { openSelect(chapter); }

protected:
    const StageMenuKind& kind() const override { return kKind; }
    void reloadChapters() override;
    void storeChapter(ChapterStageModel* chapter) override;
};

// A stage picker (BossSelectElement, UnderGroundSelect), bound to the chosen
// chapter.
class StagePicker : public UIElement {
public:
    void setModel(BaseModel* model) override;
    void onClicked(const std::string& widgetName) override;

protected:
    virtual const StageMenuKind& kind() const = 0;
    ChapterStageModel* chapter() const;
};

class BossSelectElement : public StagePicker {
public:
    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;

protected:
    const StageMenuKind& kind() const override { return BossModeMenu::kKind; }
};

class UnderGroundSelect : public StagePicker {
public:
    void initElement(const ElementData* data) override;

protected:
    const StageMenuKind& kind() const override { return UnderGroundMenu::kKind; }
};
