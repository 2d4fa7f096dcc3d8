#pragma once
// How to make an item: the recipe's materials ("items", one material icon
// each, owned against needed), the gold, the compound buttons and a
// breadcrumb row ("ListView_icons") of the path walked down the recipe tree.
// An item without materials shows its sources ("itemSource") and the back
// button. Bound to a PlaneEquipModel it is the equipment screen's advance
// panel: the first level is the next-grade equipment with its advance
// materials (equipment table) and the advance button. Game thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Element/UIElement.h"

class ItemCompoundElement : public UIElement {
public:
    using Materials = std::vector<std::pair<std::string, int>>;
    using SourceShown = std::function<void(bool)>;

    void setModel(BaseModel* model) override;
    void setItem(const std::string& name);
    // The recipe of that item: up to four pairs of material and needed count.
    Materials getCompoundItems(const std::string& name) const;
    // The gold the shown level's recipe costs (0 without a recipe).
    int getCompoundCost(const std::string& name) const;

    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    void setOnSourceShown(const SourceShown& callback) { m_onSourceShown = callback; }
    const std::vector<std::string>& getPath() const { return m_path; }
    void setPath(const std::vector<std::string>& path) { m_path = path; }
    bool isAdvanceMode() const { return m_advanceMode; }

    // Appends a material to the path and redraws (a material icon's tap).
    void openMaterial(const std::string& name);
    // Cuts the path back to its first index + 1 entries and redraws.
    void backTo(int index);
    void compound();
    void back();
    void advance();
    // The compound reply: the redraw, after backing up to a parent that now
    // holds all its materials.
    void onCompounded();
    // The materials of an equipment row (advance) or of a compound row.
    static Materials recipeOf(const std::string& name, bool equipment);

private:
    // In advance mode with a one-entry path the first level is an equipment.
    bool atAdvanceLevel() const { return m_advanceMode && m_path.size() == 1; }
    void showMaterials(const Materials& materials);
    void showBreadcrumbs();

    std::vector<std::string> m_path;
    bool m_advanceMode = false;
    SourceShown m_onSourceShown;
};
