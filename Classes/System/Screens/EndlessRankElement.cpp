/*
 * Fills one ranking row from a record that it points to but does not own. A list calls create on
 * the row's panel and then setRankData, which draws everything through showRank; updateUi draws
 * the same record again. Drawing can therefore happen repeatedly, and the head and plane icons are
 * made on first use and kept in weak references.
 */
#include "System/Screens/EndlessRankElement.h"

#include <cstdlib>

#include "System/Model/EndlessModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Screens/EndlessSheet.h"
#include "System/UI/IconFrames.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/RoleIcon.h"
#include "engine/platform/Log.h"
#include "engine/ui/ImageView.h"

namespace {

const char* const kRowData = "endlessUI/endlessRankItem";
const char* const kPlaneIcon = "uic/materialIconPlane40";

void loadFrame(engine::ui::Widget* image, const char* frame)
{
    IconFrames::loadFrame(dynamic_cast<engine::ui::ImageView*>(image), frame);
}

} // namespace

EndlessRankElement* EndlessRankElement::create(UIElement* owner, engine::ui::Widget* widget)
{
    // A row layout without its panel arrives here as null and simply yields no element.
    if (!owner || !widget) return nullptr;
    BaseElement* element = owner->createElement(kRowData, widget);
    auto* row = dynamic_cast<EndlessRankElement*>(element);
    // The element already sits in the widget when its class is checked, so one of the wrong class
    // has to be taken out again, or it would stay in the row.
    if (element && !row) {
        engine::logError("element %s: %s is not an EndlessRankElement", owner->getCName().c_str(), kRowData);
        element->removeFromParent();
    }
    return row;
}

const char* EndlessRankElement::getTop3Image(int ranking)
{
    if (ranking == 1) return "HunLuanXingXi_MingCi_1.png";
    if (ranking == 2) return "HunLuanXingXi_MingCi_2.png";
    return "HunLuanXingXi_MingCi_3.png";
}

const char* EndlessRankElement::getBGImage(int status)
{
    if (status == 1) return "TongYong_PaiXingBangLieBiao_ZiSe.png";
    if (status == 2) return "TongYong_PaiXingBangLieBiao_LanSe.png";
    return "TongYong_PaiXingBangLieBiao_HongSe.png";
}

const char* EndlessRankElement::getBGImage() const
{
    // Without a record the status counts as 0, which gives the red background.
    return getBGImage(m_item ? m_item->status : 0);
}

void EndlessRankElement::setRankData(const EndlessRankItem* item)
{
    // Only the pointer is kept, so the record must outlive this row or be replaced by another
    // call. Passing null leaves the widgets as last drawn, since showRank then returns at once.
    m_item = item;
    showRank();
}

void EndlessRankElement::updateUi()
{
    showRank();
}

void EndlessRankElement::showRank()
{
    if (!m_item || !m_widget) return;
    EndlessSheet::add();
    const EndlessRankItem& item = *m_item;
    if (engine::ui::Widget* own = findWidgetByName("image_player")) own->setVisible(item.uid == player_model.getUid());

    // Medal and number exclude each other, and both are set on each pass so that a row given
    // another record switches over. Rank 2 shows the second medal, rank 4 the number; a rank of 0
    // or less also counts as top three and gets the third medal.
    const bool top3 = item.ranking <= 3;
    if (engine::ui::Widget* medal = findWidgetByName("image_rank")) {
        medal->setVisible(top3);
        if (top3) loadFrame(medal, getTop3Image(item.ranking));
    }
    if (engine::ui::Widget* rank = findWidgetByName("text_rank")) {
        rank->setVisible(!top3);
        setWidgetNumber(rank, item.ranking);
    }
    setWidgetText(findWidgetByName("text_player_name"), item.nickName);
    setWidgetNumber(findWidgetByName("text_score"), item.score);
    engine::ui::Widget* level = findWidgetByName("text_player_level");
    setWidgetNumber(level, item.level);
    EndlessSheet::fitBehind(findWidgetByName("panel_player_level_bg"), level);
    loadFrame(findWidgetByName("image_rank_bg"), getBGImage());

    // Head numbers are at most two characters; longer values name a picture.
    RoleIcon* head = m_head.get();
    // Made only once, because a second pass would otherwise put another head into the same panel.
    if (!head) {
        head = RoleIcon::create(this, findWidgetByName("panel_player_head"));
        m_head = head;
    }
    if (head) {
        if (item.headerIcon.size() <= 2) {
            // Text that is no number gives 0, and 0 becomes role 1. So "12" is role 12, while an
            // empty string or "ab" is role 1; "abc" is already long enough to be taken as a
            // picture name.
            const int number = std::atoi(item.headerIcon.c_str());
            head->setRole(number == 0 ? 1 : number, 0);
        } else {
            head->setRole(item.headerIcon, 0);
        }
    }

    for (int i = 0; i < kPlaneSlots; ++i)
        inflatePlaneToPanel(i, findWidgetByName(std::string("panel_plane_") + std::to_string(i + 1)));
}

void EndlessRankElement::inflatePlaneToPanel(int index, engine::ui::Widget* panel)
{
    if (!m_item || index < 0 || index >= kPlaneSlots) return;
    // A record may hold fewer than three planes or a null entry; such a slot is skipped before
    // anything is created or made visible.
    if (static_cast<size_t>(index) >= m_item->planes.size() || !m_item->planes[static_cast<size_t>(index)]) return;
    const EndlessPlaneItem& plane = *m_item->planes[static_cast<size_t>(index)];
    if (panel && !m_planes[index].get())
        m_planes[index] = dynamic_cast<MaterialIcon*>(createElement(kPlaneIcon, panel));
    // With no panel there may be no icon, but the level below is still written.
    if (MaterialIcon* icon = m_planes[index].get()) {
        icon->setItemName(plane.planeId, 0);
        icon->setStarLevel(plane.planeStar);
        icon->setPlaneBreak(plane.planeBreak);
        icon->setCountEnabled(false);
        icon->setDetailsEnabled(false);
    }
    // Slots count from 0 and widget names from 1: index 0 uses "text_plane_level_1".
    const std::string n = std::to_string(index + 1);
    engine::ui::Widget* level = findWidgetByName("text_plane_level_" + n);
    setWidgetNumber(level, plane.planeLevel);
    if (engine::ui::Widget* bg = findWidgetByName("panel_plane_level_bg_" + n)) {
        bg->setVisible(true);
        EndlessSheet::fitBehind(bg, level);
    }
}
