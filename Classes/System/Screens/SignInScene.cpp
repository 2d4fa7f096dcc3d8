/*
 * Loads the sign-in days, works out which one the panel stands for, and draws that panel and the
 * calendar. getData stores the reply in m_days, sets m_currentDay and m_signed from it, then
 * redraws through updateUi. Signing sends the chosen day's date; on the reply the local record is
 * marked signed and the same redraw runs, without asking for the list again.
 */
#include "System/Screens/SignInScene.h"

#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/PlayerModel.h"
#include "System/UI/IconFrames.h"
#include "System/UI/MaterialIcon.h"
#include "System/Screens/ScreenRecords.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/LayoutReader.h"

namespace {

const char* const kMarkSheet = "ui/signIn.plist";
const int kMinVipMark = 2;
const int kMaxVipMark = 16;

// Empties the placeholder first, so repeated redraws do not stack icons in it.
void fillIcon(UIElement* owner, engine::ui::Widget* placeholder, const SignInItem& day, bool details)
{
    if (!placeholder) return;
    placeholder->removeAllNodes();
    if (MaterialIcon* icon = MaterialIcon::create(owner, placeholder)) {
        icon->setItemName(day.propid, day.propNum);
        icon->setDetailsEnabled(details);
    }
}

} // namespace

const char* const SignInScene::kRowLayout = "ui/signInListItem.ExportJson";
const char* const SignInScene::kCellLayout = "ui/signInGridItem.ExportJson";

// Stops at the first record that is open or not yet open; signed and null records are passed over.
// States 2, 2, 1, 0 give day 2, unsigned; 2, 2, 0, 0 give day 1, signed; 2, 2, 2 give day 2,
// signed.
SignInScene::Choice SignInScene::chooseCurrentDay(const ServiceList<SignInItem>& days)
{
    Choice choice;
    choice.day = static_cast<int>(days.size()) - 1;
    for (size_t i = 0; i < days.size(); ++i) {
        const SignInItem* day = days[i];
        if (!day || day->state == 2) continue;
        if (day->state == 1) {
            choice.day = static_cast<int>(i);
            choice.isSigned = false;
            break;
        }
        if (day->state == 0) {
            choice.day = static_cast<int>(i) - 1;
            break;
        }
    }
    // Reached with -1 when the list is empty or its first day is not yet open.
    if (choice.day < 0) choice.day = 0;
    return choice;
}

SignInScene::~SignInScene()
{
    SignInModel::getInstance()->clear(m_days);
}

void SignInScene::initElement(const ElementData* data)
{
    m_currentDay = 0;
    UIElement::initElement(data);
    getData();
}

// The destructor clears the same list again, so clear must accept a list it has already cleared.
void SignInScene::cleanup()
{
    SignInModel::getInstance()->clear(m_days);
    UIElement::cleanup();
}

void SignInScene::getData()
{
    // Until the reply arrives the screen counts as signed.
    m_currentDay = 0;
    m_signed = true;
    SignInModel::getInstance()->getSignInList(keepRecords<SignInScene>(
        this, &SignInScene::m_days, [](ServiceList<SignInItem>& list) { SignInModel::getInstance()->clear(list); },
        [](SignInScene& screen) {
            const Choice choice = chooseCurrentDay(screen.m_days);
            screen.m_currentDay = choice.day;
            screen.m_signed = choice.isSigned;
            screen.updateUi();
        }));
}

void SignInScene::updateUi()
{
    showList();
}

void SignInScene::showList()
{
    // m_currentDay can be 0 with an empty list, so the index is checked before the record is read.
    const SignInItem* current = m_currentDay >= 0 && static_cast<size_t>(m_currentDay) < m_days.size()
                                    ? m_days[static_cast<size_t>(m_currentDay)]
                                    : nullptr;
    if (m_days.empty() || !current) {
        m_panel.setEnabled(false);
        m_button.setEnabled(false);
        m_signedMark.setVisible(false);
        return;
    }
    m_panel.setEnabled(true);
    showCurrentDay(*current);
    m_button.setEnabled(!m_signed);
    m_signedMark.setVisible(m_signed);
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    const int count = static_cast<int>(m_days.size());
    // The row count rounds up: 31 days make (31 + 4) / 5 = 7 rows, and the last row stops after
    // index 30. Cell names count from 1, hence c + 1.
    updateList(list, (count + kCellsPerRow - 1) / kCellsPerRow, [this, count](engine::ui::Widget* row, int r) {
        if (!row) return;
        for (int c = 0; c < kCellsPerRow; ++c) {
            const int index = r * kCellsPerRow + c;
            if (index >= count) break;
            inflateItemToPanel(index, row->findWidgetByName(Util::createString("panel_grid_%d", c + 1)));
        }
    });
}

void SignInScene::showCurrentDay(const SignInItem& day)
{
    fillIcon(this, m_icon1.get(), day, false);
    const std::string name = ItemsModel::getDisplayName(day.propid);
    setWidgetText(m_name1.get(), name);
    // The second reward shows only if the player's own VIP grade reaches the day's level; the
    // calendar mark in inflateItemToPanel ignores the player's grade.
    const bool vipDouble = day.vipDouble && player_model.getVipGrade() >= day.vipLevel;
    m_double.setVisible(vipDouble);
    if (!vipDouble) return;
    fillIcon(this, m_icon2.get(), day, false);
    setWidgetText(m_name2.get(), name + "(VIP)");
}

void SignInScene::inflateItemToPanel(int index, engine::ui::Widget* cell)
{
    if (!cell || index < 0 || static_cast<size_t>(index) >= m_days.size() || !m_days[static_cast<size_t>(index)])
        return;
    const SignInItem& day = *m_days[static_cast<size_t>(index)];
    // Drops the old cell content before a new layout is added, since showList fills the same cells
    // at each redraw.
    cell->removeAllChildren();
    engine::ui::Widget* item = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kCellLayout);
    if (!item) return;
    cell->addChild(item);
    setWidgetText(item->findWidgetByName("text_date"), Util::createString("第%d日", day.date));
    fillIcon(this, item->findWidgetByName("panel_props"), day, true);
    const bool isSigned = day.state == 2;
    if (engine::ui::Widget* w = item->findWidgetByName("image_signed")) w->setVisible(isSigned);
    if (engine::ui::Widget* w = item->findWidgetByName("panel_signed")) w->setVisible(isSigned);
    // Limits the mark to levels 2 to 16, because the level becomes part of the frame name loaded
    // below.
    const bool mark = day.vipDouble && day.vipLevel >= kMinVipMark && day.vipLevel <= kMaxVipMark;
    engine::ui::Widget* vipBg = item->findWidgetByName("image_vip_bg");
    auto* vip = dynamic_cast<engine::ui::ImageView*>(item->findWidgetByName("image_vip"));
    if (vipBg) vipBg->setVisible(mark);
    if (vip) {
        vip->setVisible(mark);
        // The sheet is added before the frame is looked up by name.
        if (mark) IconFrames::addSheets({kMarkSheet});
        if (mark) IconFrames::loadFrame(vip, Util::createString("QianDao_WenZi_V%dShuangBei.png", day.vipLevel));
    }
}

void SignInScene::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_signin") signIn();
}

void SignInScene::signIn()
{
    // A click can come before the list has arrived or when it is empty; nothing is sent then.
    if (m_currentDay < 0 || static_cast<size_t>(m_currentDay) >= m_days.size() ||
        !m_days[static_cast<size_t>(m_currentDay)])
        return;
    engine::WeakRef<BaseElement> self(this);
    // The index is copied for the reply, which checks it against m_days again, as the list may
    // have been replaced meanwhile.
    const int index = m_currentDay;
    SignInModel::getInstance()->signIn(m_days[static_cast<size_t>(index)]->date, [self, index] {
        auto* screen = static_cast<SignInScene*>(self.get());
        if (!screen) return;
        if (static_cast<size_t>(index) < screen->m_days.size() && screen->m_days[static_cast<size_t>(index)])
            screen->m_days[static_cast<size_t>(index)]->state = 2;
        screen->m_signed = true;
        screen->updateUi();
        UIElement::reward(Func());
    });
}
