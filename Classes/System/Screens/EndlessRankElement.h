#pragma once
// One player of an endless ranking ("endlessUI/endlessRankItem"): head, name,
// level, score, rank or medal, zone background and up to three planes. Every
// endless ranking list fills the "panel_root" of its row layout
// ("ui/endlessRankPanel.ExportJson") with one of these through create().
//
// The row shows a record it does not own: the screen whose list holds the row
// owns both and frees the record only after its rows are gone. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

struct EndlessRankItem;
class MaterialIcon;
class RoleIcon;

class EndlessRankElement : public UIElement {
public:
    static constexpr int kPlaneSlots = 3;

    // The row element made inside the widget; none when the element data is
    // missing or of another class (that element is taken out again).
    static EndlessRankElement* create(UIElement* owner, engine::ui::Widget* widget);
    // The medal frame of rankings 1 to 3 (any other value: the third medal).
    static const char* getTop3Image(int ranking);
    // The zone background frame: 1 purple, 2 blue, any other value red.
    static const char* getBGImage(int status);

    void setRankData(const EndlessRankItem* item);
    const EndlessRankItem* getRankData() const { return m_item; }
    const char* getBGImage() const;

    void updateUi() override;
    void onClicked(const std::string&) override {}
    // Fills the row from its record; nothing while no record is set.
    void showRank();
    // Plane `index` (0 to 2) of the record into its panel; nothing when the
    // record has no plane there.
    void inflatePlaneToPanel(int index, engine::ui::Widget* panel);

private:
    const EndlessRankItem* m_item = nullptr; // not owned
    engine::WeakRef<RoleIcon> m_head;
    engine::WeakRef<MaterialIcon> m_planes[kPlaneSlots];
};
