#pragma once
// The magic cube: nine prizes in a 3 x 3 grid ("panel_prop_container_1" to
// "_9", cells of "ui/lotteryCubeItem.ExportJson"). A paid draw (10022
// "sudoku") wins a cell the server picks; a highlight then walks over the
// undrawn cells, slowing down after ten steps, and settles on the won cell,
// whose prize is shown. The cube is restocked at a set time (asked again,
// 10023) or early while restocks are left (10024). The cells are the
// screen's, freed when a newer reply replaces them and when it leaves.
// Game thread only.

#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "System/Model/ServiceList.h"
#include "System/Model/ShopModel.h"
#include "engine/base/WeakRef.h"

class LotteryDrawCube : public UIElement {
public:
    static constexpr int kCells = 9;
    static constexpr float kFirstDelay = 0.0625f;

    ~LotteryDrawCube() override;

    void initElement(const ElementData* data) override;
    void onClicked(const std::string& widgetName) override;
    void updateUi() override {}
    void onExit() override;

    void getData();
    void enableUI(bool on);
    void hideButton(bool hide);
    bool bIsAllDrawn() const;
    void show();
    void showPropList();
    void inflateItemToPanel(int index, engine::ui::Widget* container);
    void updateItem(int index);
    void showRefreshTime(float dt);
    void drawCube();
    void turnArround(float dt);
    void scheduleTurnAround(float dt);
    void refresh();

    // The cell the highlight moves to from `from` over the undrawn cells
    // (wrapping round); `from` itself when no other cell is undrawn.
    static int nextUndrawn(const ServiceList<LotteryCubeItem>& cells, int from);

    const ServiceList<LotteryCubeItem>& getCells() const { return m_cells; }
    const std::string& getCurrency() const { return m_currency; }
    int getPrice() const { return m_price; }
    int getTarget() const { return m_target; }
    int getHighlight() const { return m_highlight; }
    int getSteps() const { return m_steps; }
    float getStepDelay() const { return m_stepDelay; }

private:
    void store(int restock, const std::string& currency, int price, const std::string& refreshes);

    ServiceList<LotteryCubeItem> m_cells; // owned
    std::string m_currency = "gold";
    int m_price = 0;
    int m_restockTime = 0;
    int m_askedFor = -1; // the restock time last asked about at its end
    std::string m_refreshesLeft;
    int m_target = -1;
    int m_highlight = -1;
    int m_previousHighlight = -1;
    int m_steps = 0;
    float m_stepDelay = kFirstDelay;
    std::vector<engine::ui::Widget*> m_containers;  // widgets of the layout
    std::vector<engine::ui::Widget*> m_cellWidgets; // children of the containers
    engine::WeakRef<BaseElement> m_priceIcon;
};
