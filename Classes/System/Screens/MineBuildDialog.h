#pragma once
// The mine build dialog ("scenes2/MineBuildDialog") and its rebuild form
// ("scenes2/MineRebuildDialog"): the three factory kinds side by side in
// "panel_mine_1" to "panel_mine_3" (a copy of "ui/mineBuildItem.ExportJson"
// each: picture, name, product, production, price, one button per kind).
// Building costs gold at level 1, star 0; rebuilding costs diamonds at the
// slot's level and keeps its level and star. A second stamina factory is
// refused with a notice.
//
// The slot record is the mine screen's (not owned); replies that arrive after
// that screen freed its slots are dropped, and so are replies after the
// dialog went. A successful reply closes the dialog, then calls back.
// Game thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "System/Screens/MineSlotView.h"
#include "engine/ui/Widget.h"

struct MineItem;

class MineBuildDialog : public MineSlotView {
public:
    using Callback = std::function<void()>;

    // None without a running world.
    static MineBuildDialog* showDialog(MineItem* item, const Callback& callback, bool rebuild);

    void setData(MineItem* item, const Callback& callback, bool rebuild);

    void initElement(const ElementData* data) override;
    void updateUi() override;
    // The layout's own clicks do nothing here.
    void onClicked(const std::string&) override {}
    void onExit() override;

    void onBuildBtnClicked(engine::Ref* sender, engine::ui::TouchEventType event);
    // The kind of the button tagged `index` ("" outside the list).
    std::string kindAt(int index) const;
    bool isRebuild() const { return m_rebuild; }

private:
    void fillPanel(int index, engine::ui::Widget* panel);
    void build(const std::string& kind);
    void rebuild(const std::string& kind);
    // Closes the dialog, shows the tip (when any), then calls back.
    void finish(const std::string& tip);

    Callback m_callback;
    bool m_rebuild = false;
    std::vector<std::string> m_kinds;
};
