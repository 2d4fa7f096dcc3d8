#pragma once
// The planet exploration screen ("scenes2/ExploreScene"): three planets shown
// one at a time. An unreported planet is a radar that an explorer plane
// searches (the plane choice "uic/PlaneChooseDialog", then a 2 s sweep); a
// found planet shows its resources (ResourceIcon, ResourceState) and its time
// left, a planet held by pirates offers their battle through the sortie
// "scenes/planeSelectForAttack" (optionally with the bought 50 % bonus), and
// a planet whose time ran out offers its magic box. Every state is the
// exploration model's; the screen sends its requests and redraws on their
// replies, and a 0.5 s timer redraws the clocks and asks for a refresh when
// one runs out.
//
// Resource icons and state labels are children of the screen (held weakly
// here). Replies that arrive after the screen went are dropped.
// Game thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/base/WeakRef.h"

class ResourceIcon;
class ResourceState;
class StageModel;

class ExploreScene : public UIElement {
public:
    static constexpr int kPlanetCount = 3;
    static const char* const kPlaneChoice;
    static const char* const kSortie;

    ExploreScene();

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;
    void onExit() override;

    void showExploreUI(int planet);
    void showStar(int planet);
    void showResource(int planet);
    void showResourceState(int planet);
    void mutUpdate(float dt);
    void waitSecond(float dt);
    // The plane choice's begin callback: the radar sweep starts.
    void onExploreBegun();
    static std::string timeintostr(int seconds);
    static std::string getResIcon(const std::string& name);
    // 0 small (2 resources), 1 medium (3), 2 large (4 and any other count).
    static int sizeIndex(int resourceCount);

    int getCurStarIndex() const { return m_curStarIndex; }
    int getSearchStarIndex() const { return m_searchStarIndex; }
    bool isRefreshPending() const { return m_refreshPending; }
    bool isBoxRefreshed(int planet) const;
    std::vector<ResourceIcon*> getResourceIcons() const;
    std::vector<ResourceState*> getResourceStates() const;

private:
    void switchTo(int planet);
    void beginExplore();
    void attack(int bonus);
    void buyBonus();
    void openBox();
    // Sends the full refresh; its reply redraws the shown planet, then runs `after`.
    void refresh(const std::function<void()>& after);
    void pendingRefresh();
    void showRadar(int planet);
    void showPlanet(int planet);
    void showPirates(int planet);
    void startStage(int planet, int bonus);

    int m_curStarIndex = 0;
    int m_searchStarIndex = 0;
    bool m_refreshPending = false;
    std::array<bool, kPlanetCount> m_boxRefreshed{};
    std::vector<engine::WeakRef<BaseElement>> m_resourceIcons;
    std::vector<engine::WeakRef<BaseElement>> m_resourceStates;
    engine::WeakRef<BaseElement> m_piratePicture;
};
