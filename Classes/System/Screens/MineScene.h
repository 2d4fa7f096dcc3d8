#pragma once
// The mine screen (class MineScene): four factory slots as small icons
// ("panel_mine_item_1" to "_4", a fresh "ui/mineItem.ExportJson" each), a
// large view of the selected slot (MineItemUI) that slides left and right,
// and the selected factory's details with a live count-down to its output.
// The four slots are reloaded on opening and when a count-down it shows runs
// out; builds, collections and upgrades change the slot records in place and
// redraw through the large view's callback.
//
// The screen owns the four slot records (freed when it leaves; replies that
// arrive later are dropped by the mine service). Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/Model/MineModel.h"
#include "engine/base/WeakRef.h"

class MineItemUI;
class MaterialIcon;

class MineScene : public UIElement {
public:
    ~MineScene() override;

    void initElement(const ElementData* data) override;
    void onClicked(const std::string& widgetName) override;
    void onExit() override;
    // Nothing is refreshed by the generic refresh.
    void updateUi() override {}

    void getData();
    void showMineList();
    void updateItem(int slot);
    void inflateItemToPanel(int slot, engine::ui::Widget* panel);
    void showMineInfo(int slot);
    void showStar(int star);
    void showCollectTime(float dt);
    void clickedItem(int slot);
    void move(bool fromLeft, int from, int to);
    void actionMoveDone();
    void selectedItem(int slot);

    int getSelected() const { return m_selected; }
    int getTarget() const { return m_target; }
    const ServiceList<MineItem>& getMineList() const { return m_mineList; }
    MineItemUI* getShownView() const;

private:
    MineItem* slotAt(int slot) const;

    ServiceList<MineItem> m_mineList; // owned
    int m_selected = 0;
    int m_target = 0;
    engine::WeakRef<BaseElement> m_slotIcons[MineModel::kSlotCount];
    engine::WeakRef<BaseElement> m_productIcon;
    engine::WeakRef<BaseElement> m_views[2];
};
