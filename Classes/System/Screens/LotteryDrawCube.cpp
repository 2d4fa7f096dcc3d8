/*
 * Shows the prize grid, takes a paid draw and animates its result. The stock and restock replies
 * replace m_cells, and show rebuilds the widgets from them. A draw reply only yields m_target:
 * m_cells keeps its old statuses until the walk ends, so the won cell still counts as undrawn and
 * the highlight can land on it. turnArround moves the highlight and scheduleTurnAround decides
 * whether to go on, each scheduling the other under one timer key. Replies hold the screen weakly,
 * since it may be gone when they come.
 */
#include "System/Screens/LotteryDrawCube.h"

#include <cstdlib>

#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/PlayerVarData.h"
#include "System/UI/MaterialIcon.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/ShaderHolder.h"
#include "engine/ui/LayoutReader.h"

namespace {

const char* const kCellLayout = "ui/lotteryCubeItem.ExportJson";
const char* const kCountDownKey = "cube_restock";
const char* const kStepKey = "cube_step";
constexpr int kTopVip = 16;
// All three count calls of turnArround within one walk: the delay grows from step 11 on, no walk
// ends before step 3, and from step 20 on the first visit to the target ends it.
constexpr int kSlowFrom = 10;
constexpr int kMinSteps = 3;
constexpr int kEnoughSteps = 20;

void setShown(UIElement* screen, const char* name, bool on)
{
    if (engine::ui::Widget* w = screen->findWidgetByName(name)) w->setVisible(on);
}
void setOn(UIElement* screen, const char* name, bool on)
{
    if (engine::ui::Widget* w = screen->findWidgetByName(name)) w->setEnabled(on);
}

} // namespace

LotteryDrawCube::~LotteryDrawCube()
{
    // The list may have been through cleanup already, so this relies on ShopModel::clear leaving
    // it empty.
    ShopModel::clear(m_cells);
}

void LotteryDrawCube::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    m_containers.clear();
    for (int i = 1; i <= kCells; ++i)
        m_containers.push_back(findWidgetByName(Util::createString("panel_prop_container_%d", i)));
    // Must come before getData, whose reply turns the widgets on again.
    enableUI(false);
    getData();
}

void LotteryDrawCube::cleanup()
{
    // The timer functions hold the bare screen pointer. kStepKey covers both halves of the walk,
    // whichever is pending.
    unschedule(kCountDownKey);
    unschedule(kStepKey);
    ShopModel::clear(m_cells);
    m_cellWidgets.clear();
    UIElement::cleanup();
}

// Keeps the values that the stock, draw and restock replies have in common. The cells are left to
// the caller, because a draw must not replace them.
void LotteryDrawCube::store(int restock, const std::string& currency, int price, const std::string& refreshes)
{
    m_restockTime = restock;
    m_currency = currency;
    m_price = price;
    m_refreshesLeft = refreshes;
}

void LotteryDrawCube::getData()
{
    engine::WeakRef<BaseElement> self(this);
    ShopModel::getLotteryCube([self](int restock, const std::string& currency, int price, const std::string& refreshes,
                                     ServiceList<LotteryCubeItem>& cells) {
        auto* screen = dynamic_cast<LotteryDrawCube*>(self.get());
        // The reply's records have to find an owner: the screen takes them over below, or they are
        // freed here when it is gone.
        if (!screen) {
            ShopModel::clear(cells);
            return;
        }
        screen->store(restock, currency, price, refreshes);
        ShopModel::clear(screen->m_cells);
        screen->m_cells = cells;
        screen->m_highlight = -1;
        screen->enableUI(true);
        screen->show();
    });
}

void LotteryDrawCube::enableUI(bool on)
{
    for (const char* name :
         {"panel_icon_price", "text_refresh_time", "text_fresh_count", "text_price", "label_refresh_time"})
        setShown(this, name, on);
    setOn(this, "btn_refresh", on);
    setOn(this, "btn_draw", on);
}

// Only switches the widgets' enabled state. show sets the two price widgets as well and the later
// call wins, so drawCube calls this after show, and scheduleTurnAround calls it before.
void LotteryDrawCube::hideButton(bool hide)
{
    for (const char* name : {"btn_draw", "btn_refresh", "panel_icon_price", "text_price"}) setOn(this, name, !hide);
}

bool LotteryDrawCube::bIsAllDrawn() const
{
    // An empty list counts as all drawn, so drawCube then offers a restock instead of paying for a
    // draw.
    for (const LotteryCubeItem* cell : m_cells)
        if (cell->status == 0) return false;
    return true;
}

void LotteryDrawCube::show()
{
    // show runs again after each reply, so the icon is made once and later only gets the current
    // currency.
    if (!m_priceIcon.get()) {
        if (MaterialIcon* icon = MaterialIcon::create(this, findWidgetByName("panel_icon_price"))) {
            icon->setCountEnabled(false);
            icon->setBackgroundEnabled(false);
            icon->setGradeFrame(false);
            icon->setDetailsEnabled(false);
            m_priceIcon = icon;
        }
    }
    if (auto* icon = dynamic_cast<MaterialIcon*>(m_priceIcon.get())) icon->setItemName(m_currency, 0);
    setWidgetNumber(findWidgetByName("text_price"), m_price);
    setWidgetText(findWidgetByName("text_fresh_count"), m_refreshesLeft);
    showPropList();
    // The old tick is dropped first and a new one starts only for a restock time still ahead. With
    // a time already passed, the direct call to showRefreshTime does the work alone.
    unschedule(kCountDownKey);
    showRefreshTime(0.0f);
    if (m_restockTime > Util::getCurrTime()) schedule([this](float dt) { showRefreshTime(dt); }, 1.0f, kCountDownKey);
    const bool open = !bIsAllDrawn();
    setOn(this, "panel_icon_price", open);
    setOn(this, "text_price", open);
}

void LotteryDrawCube::showPropList()
{
    // m_cellWidgets gets one entry per container, null where there is no cell, so one index serves
    // containers, widgets and records. With 7 cells, containers 7 and 8 are hidden and get null
    // entries.
    m_cellWidgets.clear();
    for (int i = 0; i < static_cast<int>(m_containers.size()); ++i) {
        engine::ui::Widget* container = m_containers[i];
        if (i < static_cast<int>(m_cells.size()) && container) {
            inflateItemToPanel(i, container);
        } else {
            m_cellWidgets.push_back(nullptr);
            if (container) container->setVisible(false);
        }
    }
}

void LotteryDrawCube::inflateItemToPanel(int index, engine::ui::Widget* container)
{
    container->removeAllChildren();
    engine::ui::Widget* cell = engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kCellLayout);
    // Stored even when loading failed, to keep the indices in step. updateItem below finds the
    // cell through this entry, so it must be stored before that call.
    m_cellWidgets.push_back(cell);
    if (!cell) return;
    container->addChild(cell);
    container->setVisible(true);
    const LotteryCubeItem* item = m_cells[index];
    if (MaterialIcon* icon = MaterialIcon::create(this, engine::ui::Widget::seekWidgetByName(cell, "panel_icon_prop")))
        icon->setItemName(item->propid, item->count);
    updateItem(index);
}

void LotteryDrawCube::updateItem(int index)
{
    // Also catches -1, the highlight before the first step of a walk.
    if (index < 0 || index >= static_cast<int>(m_cellWidgets.size()) || index >= static_cast<int>(m_cells.size()))
        return;
    engine::ui::Widget* cell = m_cellWidgets[index];
    if (!cell) return;
    const bool drawn = m_cells[index]->status != 0;
    const bool lit = index == m_highlight;
    if (engine::ui::Widget* root = engine::ui::Widget::seekWidgetByName(cell, "panel_root")) {
        const char* key = drawn ? "grey_scale" : engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR;
        if (engine::GLProgram* program = engine::ShaderCache::getInstance()->getProgram(key))
            engine::setNodeShader(root, program);
    }
    for (const auto& part : {std::make_pair("image_drawed", drawn), std::make_pair("image_selected", lit),
                             std::make_pair("image_bg", !lit)})
        if (engine::ui::Widget* w = engine::ui::Widget::seekWidgetByName(cell, part.first)) w->setVisible(part.second);
}

void LotteryDrawCube::showRefreshTime(float)
{
    if (Util::getCurrTime() >= m_restockTime) {
        unschedule(kCountDownKey);
        setWidgetText(findWidgetByName("text_refresh_time"), Util::getRemainTimeHMS(m_restockTime));
        // One query per restock time: a reply whose time has passed already
        // is not asked again every second.
        if (m_askedFor == m_restockTime) return;
        // Set before the query, so that a reply with the same time, which comes back here through
        // show, stops at the check above.
        m_askedFor = m_restockTime;
        getData();
        return;
    }
    setWidgetText(findWidgetByName("text_refresh_time"), Util::getRemainTimeHMS(m_restockTime));
}

int LotteryDrawCube::nextUndrawn(const ServiceList<LotteryCubeItem>& cells, int from)
{
    // The cell at `from` is skipped by both loops and comes back only as the fallback. With 2, 7
    // and 8 undrawn, 7 leads to 8, 8 wraps to 2, and -1 starts at 2.
    const int n = static_cast<int>(cells.size());
    for (int i = from + 1; i < n; ++i)
        if (i >= 0 && cells[i]->status == 0) return i;
    for (int i = 0; i < from && i < n; ++i)
        if (cells[i]->status == 0) return i;
    return from;
}

void LotteryDrawCube::drawCube()
{
    if (bIsAllDrawn()) {
        engine::WeakRef<BaseElement> self(this);
        confirmOne("当前抽取次数结束，点[确认]刷新抽取次数", [self] {
            if (auto* screen = dynamic_cast<LotteryDrawCube*>(self.get())) screen->refresh();
        });
        return;
    }
    // Only gold and diamond are checked here; a price in another currency goes to the server
    // unchecked.
    if (m_currency == "gold" && !goldCostCheck(m_price)) return;
    if (m_currency == "diamond" && !diamondCostCheck(m_price)) return;
    engine::WeakRef<BaseElement> self(this);
    ShopModel::drawLotteryCube([self](int restock, const std::string& currency, int price, const std::string& refreshes,
                                      ServiceList<LotteryCubeItem>& after) {
        auto* screen = dynamic_cast<LotteryDrawCube*>(self.get());
        if (screen) {
            screen->store(restock, currency, price, refreshes);
            screen->m_target = -1;
            // The won cell is the first whose status differs between the reply and the screen's
            // records. Without a difference m_target stays -1 and no walk starts.
            for (size_t i = 0; i < after.size() && i < screen->m_cells.size(); ++i) {
                if (after[i]->status == screen->m_cells[i]->status) continue;
                screen->m_target = static_cast<int>(i);
                break;
            }
        }
        ShopModel::clear(after);
        if (!screen) return;
        screen->show();
        if (screen->m_target < 0) return;
        screen->m_steps = 0;
        screen->m_stepDelay = kFirstDelay;
        screen->scheduleOnce([screen](float dt) { screen->turnArround(dt); }, kFirstDelay, kStepKey);
        screen->hideButton(true);
    });
}

void LotteryDrawCube::turnArround(float)
{
    SoundMgr::playFmodEffect("sfx/magiccube");
    m_previousHighlight = m_highlight;
    // m_highlight has to change before the two updates, because updateItem compares with it: the
    // old cell goes dark and the new one lights up.
    m_highlight = nextUndrawn(m_cells, m_highlight);
    updateItem(m_previousHighlight);
    updateItem(m_highlight);
    ++m_steps;
    // The delay is 0.0625 s through step 10, 0.06875 s at step 11 and about 0.16 s at step 20.
    if (m_steps > kSlowFrom) m_stepDelay = static_cast<float>(static_cast<double>(m_stepDelay) * 1.1);
    scheduleOnce([this](float dt) { scheduleTurnAround(dt); }, m_stepDelay, kStepKey);
}

void LotteryDrawCube::scheduleTurnAround(float)
{
    // With nine undrawn cells and no highlight yet, step 1 lights cell 0, so target 4 is lit at
    // steps 5, 14 and 23, and the walk ends at 23. If the target is the only undrawn cell, the
    // highlight cannot move away, and the walk ends at step 3.
    const bool onTarget = m_highlight == m_target && m_steps >= kMinSteps;
    if (!(onTarget && (m_highlight == m_previousHighlight || m_steps >= kEnoughSteps))) {
        scheduleOnce([this](float dt) { turnArround(dt); }, 0.0f, kStepKey);
        return;
    }
    hideButton(false);
    // Only now does the cell count as drawn; show then greys it and disables the price if it was
    // the last one.
    if (m_target >= 0 && m_target < static_cast<int>(m_cells.size())) m_cells[m_target]->status = 1;
    show();
    reward(Func());
}

void LotteryDrawCube::refresh()
{
    // Text without leading digits, such as an empty one, reads as 0 and counts as no restocks
    // left.
    const int left = std::atoi(m_refreshesLeft.c_str());
    if (left == 0) {
        if (PlayerVarData::getInstance()->vipLevel < kTopVip) {
            confirmAuto(
                "刷新次数不足，请先提升VIP等级", [] { BaseElement::pushScene("scenes2/chargeScene"); }, Func());
        } else {
            sendTip("刷新次数不足");
        }
        return;
    }
    engine::WeakRef<BaseElement> self(this);
    ShopModel::refreshLotteryCube([self](int restock, const std::string& currency, int price,
                                         const std::string& refreshes, ServiceList<LotteryCubeItem>& cells) {
        auto* screen = dynamic_cast<LotteryDrawCube*>(self.get());
        if (!screen) {
            ShopModel::clear(cells);
            return;
        }
        ShopModel::clear(screen->m_cells);
        screen->m_cells = cells;
        screen->store(restock, currency, price, refreshes);
        // The old position means nothing in the new stock; from -1 the next walk starts at the
        // first undrawn cell.
        screen->m_highlight = -1;
        screen->show();
    });
}

void LotteryDrawCube::onClicked(const std::string& widgetName)
{
    UIElement::onClicked(widgetName);
    if (widgetName == "btn_refresh")
        refresh();
    else if (widgetName == "btn_draw")
        drawCube();
}
