#include "System/UI/StageInfoElement.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/EnemyIconElement.h"
#include "System/UI/HostedElement.h"
#include "System/UI/UIField.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ListView;
using engine::ui::Text;
using engine::ui::Widget;

const int kGroup = -1;
const char* const kBossKilled = "BOSS已被击杀";
const char* const kTicketFunc = "tip102";

bool isGildType(int type)
{
    return type >= 8 && type <= 10;
}

// The three star widgets: highlighted from that many stars, hidden unless shown.
void bindStars(UIElement* owner, StageModel* stage)
{
    ModelValue<bool>* than[] = {&stage->starsThan1, &stage->starsThan2, &stage->starsThan3};
    const char* names[] = {"star_1", "star_2", "star_3"};
    for (int i = 0; i < 3; ++i) {
        owner->addUIField(new UIField<Widget, bool, FieldPropBright>(owner, names[i], *than[i]), kGroup);
        owner->addUIField(new UIField<Widget, bool, FieldPropVisible>(owner, names[i], stage->showStars), kGroup);
    }
}

} // namespace

const char* const StageSlot::kStageInfo = "uic/stageInfo";
const char* const StageInfoElement::kSortie = "scenes/planeSelectForAttack";
const char* const StageInfoElement::kSweepResult = "scenes/sweepResult";
const char* const StageInfoElement::kSweepTicket = "sweep_ticket";

// ---- the stage node -----------------------------------------------------------

StageModel* StageSlot::stage() const
{
    return dynamic_cast<StageModel*>(getModel());
}

bool StageSlot::bossKilled() const
{
    StageModel* s = stage();
    return s && stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GILD) && s->getBossHp() <= 0;
}

void StageSlot::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    StageModel* s = stage();
    if (!s) return;
    addUIField(new UIField<Widget, bool, FieldPropEnable, ValueConvNot>(this, "Panel_normal", s->has_boss), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropEnable>(this, "Panel_boss", s->has_boss), kGroup);
    bindStars(this, s);
    addUIField(new UIField<BaseElement, bool, FieldPropTouchEnable, ValueConvNot>(this, "btn", s->isLocked), kGroup);
    for (const char* panel : {"Panel_normal", "Panel_boss"})
        addUIField(new UIField<Widget, bool, FieldPropTouchEnable, ValueConvNot>(this, panel, s->isLocked), kGroup);
    addUIField(new UIField<Widget, bool, FieldPropGray>(this, "Panel_root", s->isLocked), kGroup);
    if (bossKilled()) return;
    bindHostedElement(this, "Panel_plane", s->enemyIconPath, kGroup);
    const intptr_t key = reinterpret_cast<intptr_t>(this);
    removeUpdateUiFunc(key);
    addUpdateUiFuncs([this]() { showBoss(); }, key);
}

void StageSlot::showBoss()
{
    StageModel* s = stage();
    if (!s) return;
    const std::string boss = s->getStage_boss();
    if (boss.empty()) return;
    auto* icon = dynamic_cast<EnemyIconElement*>(findElementByIName("elemyIcon"));
    if (!icon) return;
    icon->setEnemy(boss);
    icon->setVisible(true);
    icon->showBossAm(true);
}

void StageSlot::onClicked(const std::string& widgetName)
{
    if (widgetName != "btn") return;
    StageModel* s = stage();
    if (!s) return;
    if (bossKilled()) {
        sendTip(kBossKilled);
        return;
    }
    stages_model.setCurrStageModel(s);
    goToScene(kStageInfo);
}

// ---- the stage info screen ---------------------------------------------------

StageInfoElement::~StageInfoElement()
{
    if (m_purchase) m_purchase->release();
}

StageModel* StageInfoElement::stage() const
{
    return dynamic_cast<StageModel*>(getModel());
}

void StageInfoElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    StageModel* current = stages_model.getCurrStageModel();
    setModel(current);
    updateUi();
    if (current && !isGildType(current->getType())) StagesVarData::getInstance()->reload(current->getName(), nullptr);
}

void StageInfoElement::setModel(BaseModel* model)
{
    UIElement::setModel(model);
    StageModel* s = stage();
    if (!s) return;
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "stage_title", s->display_name), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "title", s->display_number), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "level_describe", s->description), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "tili_number", s->consume), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "remain_times", s->remain_times), kGroup);
    addUIField(new UIField<Text, int, FieldPropData>(this, "stage_power", s->total_power), kGroup);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "preview_txt", s->preview_txt), kGroup);
    bindHostedElement(this, "Panel_preview", s->preview_cname, kGroup);
    if (ItemModel* ticket = items_model.getItem(kSweepTicket))
        addUIField(new UIField<Text, int, FieldPropData>(this, "wipe_ticket_number", ticket->count), kGroup);
    bindStars(this, s);
    addUIField(new UIField<Text, std::string, FieldPropData>(this, "wipe_out_ten_txt", s->sweep_times), kGroup);
    for (const char* name : {"wipe_out_once", "wipe_out_ten", "wipe_ticket_number", "wipe_ticket_txt"})
        addUIField(new UIField<Widget, bool, FieldPropEnable>(this, name, s->could_sweep), kGroup);
    const struct {
        const char* list;
        const char* element;
        ModelValue<ModelList::Models*>& value;
    } lists[] = {
        {"ListView_item", "uic/materialIcon", s->drop_show_items},
        {"ListView_enemy", "uic/enemyIcon", s->enemies_show},
        {"ListView_planes", "uic/materialIconPlane60", s->prefered_planes},
    };
    for (const auto& l : lists) {
        setListItemElement(l.list, l.element);
        addUIField(new UIField<ListView, ModelList::Models*, FieldPropData>(this, l.list, l.value), kGroup);
    }
    addUIField(new UIField<Widget, bool, FieldPropVisible>(this, "Panel_prefer_planes", s->has_prefered_planes),
               kGroup);
    if (isGildType(s->getType())) {
        if (Widget* bg = findWidgetByName("boss_progress_bg")) bg->setVisible(true);
        addUIField(new UIField<engine::ui::LoadingBar, int, FieldPropData>(this, "boss_progress", s->boss_progress),
                   kGroup);
    }
}

void StageInfoElement::holdPurchase(ConfirmDialog* dialog)
{
    if (!dialog) return;
    dialog->retain();
    if (m_purchase) m_purchase->release();
    m_purchase = dialog;
}

void StageInfoElement::closePurchase()
{
    ConfirmDialog* dialog = m_purchase;
    m_purchase = nullptr;
    if (!dialog) return;
    dialog->close();
    dialog->release();
}

bool StageInfoElement::checkChallengeTimes()
{
    StageModel* s = stage();
    if (!s) return false;
    // A negative count means unlimited challenges: nothing to buy.
    if (s->getRemainTimes() != 0) return true;
    if (s->getChallengeBuyTimesLeft() <= 0) {
        if (s->getType() == 2) {
            sendTip("请提升vip等级来增加购买次数");
            return false;
        }
        return true;
    }
    const std::string message =
        Util::createString("是否花费%d钻石购买%d次挑战？(第%d次,剩余%d次)", s->getChallengeBuyDiamond(),
                           s->getChallengeTimesMax(), s->getChallengeBoughtTimes() + 1, s->getChallengeBuyTimesLeft());
    const std::string name = s->getName();
    engine::WeakRef<BaseElement> self(this);
    holdPurchase(confirm(
        message,
        [self, name](ConfirmDialog*) {
            StagesVarData::getInstance()->buyChallengeTimes(name, [self]() {
                if (auto* screen = static_cast<StageInfoElement*>(self.get())) screen->closePurchase();
            });
        },
        Func()));
    return false;
}

bool StageInfoElement::checkSweepTicket(int n)
{
    StageModel* s = stage();
    if (!s) return false;
    if (n <= 0) n = s->getSweepTimes();
    ItemModel* ticket = items_model.getItem(kSweepTicket);
    if (ticket && ticket->getCount() >= n) return true;
    const ItemData* row = GameData::getInstance()->getItemDataByName(kSweepTicket);
    if (!row || row->buy_money.empty()) return false;
    const Item_Buy_MoneyItem& price = row->buy_money[0];
    const ItemData* currency = GameData::getInstance()->getItemDataByName(price.name);
    const std::string message = Util::createString("是否花费%d%s购买10张扫荡券？", kTicketsPerOffer * price.count,
                                                   currency ? currency->item_name.c_str() : "");
    engine::WeakRef<BaseElement> self(this);
    holdPurchase(confirm(
        message,
        [self](ConfirmDialog*) {
            if (player_model.isVipFuncLocked(kTicketFunc)) {
                vipMetCheck(kTicketFunc);
                return;
            }
            ItemsVarData::getInstance()->buy(2, kSweepTicket, kTicketsPerOffer, [self]() {
                if (auto* screen = static_cast<StageInfoElement*>(self.get())) screen->closePurchase();
            });
        },
        Func()));
    return false;
}

void StageInfoElement::onClicked(const std::string& widgetName)
{
    if (widgetName == "Button_attack")
        attack();
    else if (widgetName == "wipe_out_once")
        sweep(1);
    else if (widgetName == "wipe_out_ten")
        sweep(-1);
}

void StageInfoElement::attack()
{
    StageModel* s = stage();
    if (!s || !checkChallengeTimes()) return;
    const std::string refusal = s->testForAttck();
    if (!refusal.empty()) {
        if (refusal == "TILI_NOT_ENOUGH")
            tiliEnoughCheck(s->getConsume());
        else
            sendTip(refusal);
        return;
    }
    const int type = s->getType();
    if (type == 1 || type == 2)
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
    else if (isGildType(type))
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GILD);
    if (!stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GILD)) {
        goToScene(kSortie);
        return;
    }
    engine::WeakRef<BaseElement> self(this);
    StagesVarData::getInstance()->updateGildUsedPlanes([self]() {
        if (!self.get()) return;
        planes_model.selectPlaneForStages("");
        goToScene(kSortie);
    });
}

void StageInfoElement::sweep(int n)
{
    StageModel* s = stage();
    if (!s || !checkChallengeTimes()) return;
    const std::string refusal = s->testSweep(n);
    if (!refusal.empty()) {
        if (refusal == "tip105" || refusal == "tip107" || refusal == "tip101" || refusal == "tip106")
            vipMetCheck(refusal);
        else if (refusal == "TILI_NOT_ENOUGH")
            tiliEnoughCheck(n == 1 ? s->getConsume() : s->getConsume() * s->getSweepTimes());
        else
            sendTip(refusal);
        return;
    }
    if (!checkSweepTicket(n)) return;
    // The dialog shows only this sweep's reply, never the rows of the last one.
    StagesVarData* cache = StagesVarData::getInstance();
    cache->sweepDrops.clear();
    cache->sweepExtraDrops.clear();
    s->sweepStage(n);
    if (BaseElement* root = getRoot()) root->createElement(kSweepResult, "this");
}
