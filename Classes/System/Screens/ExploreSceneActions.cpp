// The exploration screen's requests, clicks and timers.
#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/Screens/ExploreScene.h"
#include "System/Screens/ExploreShared.h"
#include "System/Screens/PlaneChooseDialog.h"
#include "System/UI/ConfirmDialog.h"
#include "engine/actions/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/platform/Log.h"

namespace {

const char* const kMutUpdateKey = "ExploreScene::mutUpdate";
const char* const kWaitKey = "ExploreScene::waitSecond";
const char* const kSearchTips[] = {"发现小型星球,并开始自动采集", "发现中型星球,并开始自动采集",
                                   "发现大型星球,并开始自动采集"};
const char* const kWarningFile = "ui/korvan20_UI_warning_haidao.ExportJson";
const char* const kWarning = "korvan20_UI_warning_haidao";
const int kBonus = 50;

ExploreModel::Stars& stars()
{
    return ExploreModel::getInstance()->stars;
}

} // namespace

// Starts the clock timer only if its key is not scheduled yet, so repeated updates do not add
// more. The first drawing comes with the reply to the refresh.
void ExploreScene::updateUi()
{
    refresh(nullptr);
    if (!isScheduled(kMutUpdateKey)) schedule([this](float dt) { mutUpdate(dt); }, 0.5f, kMutUpdateKey);
}

void ExploreScene::onExit()
{
    UIElement::onExit();
    // showExploreUI may have started the mining sound, which would go on playing after the screen
    // is left.
    SoundMgr::stopFmodForegroundMusic();
}

void ExploreScene::refresh(const std::function<void()>& after)
{
    // The reply redraws the planet shown when it arrives, not the one shown when it was sent. If
    // the screen has gone, neither the redraw nor `after` runs.
    engine::WeakRef<BaseElement> self(this);
    ExploreModel::StarAndResourceInfoReflash(stars(), [self, after] {
        auto* scene = static_cast<ExploreScene*>(self.get());
        if (!scene) return;
        scene->showExploreUI(scene->m_curStarIndex);
        if (after) after();
    });
}

void ExploreScene::pendingRefresh()
{
    // mutUpdate can get here for several planets every 0.5 s. The flag lets one request through
    // and is lowered after its reply has been drawn.
    if (m_refreshPending) return;
    m_refreshPending = true;
    engine::WeakRef<BaseElement> self(this);
    refresh([self] {
        if (auto* scene = static_cast<ExploreScene*>(self.get())) scene->m_refreshPending = false;
    });
}

void ExploreScene::onClicked(const std::string& widgetName)
{
    // The position in this table is the planet number, so the order must match the marker table
    // used for drawing.
    static const char* const markers[] = {"image_firstpoint", "image_secpoint", "image_thirdpoint"};
    if (widgetName == "button_begin_explore") {
        beginExplore();
    } else if (widgetName == "panel_left") {
        // Planets run from 0 to 2; the two bounds keep the index in that range even if an arrow is
        // clicked at the end.
        if (m_curStarIndex >= 1) switchTo(m_curStarIndex - 1);
    } else if (widgetName == "panel_right") {
        if (m_curStarIndex <= 1) switchTo(m_curStarIndex + 1);
    } else if (widgetName == "button_attack") {
        attack(0);
    } else if (widgetName == "button_attackfierce2") {
        attack(kBonus);
    } else if (widgetName == "button_attackfierce") {
        // This button only buys the bonus; the battle starts after the purchase has been answered.
        buyBonus();
    } else if (widgetName == "button_box") {
        openBox();
    } else {
        for (int k = 0; k < kPlanetCount; ++k)
            if (widgetName == markers[k] && k != m_curStarIndex) switchTo(k);
    }
}

void ExploreScene::switchTo(int planet)
{
    m_curStarIndex = planet;
    // The model's copy is kept in step because a later screen starts from it and buyBonus reads it
    // when its reply arrives.
    ExploreModel::m_curStarIndex = planet;
    showExploreUI(planet);
    SoundMgr::playFmodEffect("sfx/plannet");
}

void ExploreScene::beginExplore()
{
    engine::WeakRef<BaseElement> self(this);
    // The plane data is requested first and the dialog opened in the reply, so it is not built on
    // an old list.
    ExploreModel::PlaneInfoRequest(ExploreModel::getInstance()->planes, [self] {
        auto* scene = static_cast<ExploreScene*>(self.get());
        if (!scene) return;
        BaseElement* root = scene->getRoot();
        BaseElement* element = root ? root->createElement(kPlaneChoice, "world") : nullptr;
        auto* dialog = dynamic_cast<PlaneChooseDialog*>(element);
        if (!dialog) {
            engine::logError("ExploreScene: %s could not be opened as a PlaneChooseDialog", kPlaneChoice);
            // An element of another type is of no use here and is removed, so it does not stay on
            // top of the screen.
            if (element) element->RemoveSelf();
            return;
        }
        dialog->show(scene->m_curStarIndex);
        dialog->beginCallback = [self] {
            if (auto* open = static_cast<ExploreScene*>(self.get())) open->onExploreBegun();
        };
    });
}

void ExploreScene::onExploreBegun()
{
    m_refreshPending = false;
    explore::switchOff(findWidgetByName("button_begin_explore"));
    for (const char* name : {"label_begin_explore", "image_deblocking", "panel_planeNum"})
        if (engine::ui::Widget* w = findWidgetByName(name)) w->setVisible(false);
    if (engine::ui::Widget* w = findWidgetByName("label_exploring")) w->setVisible(true);
    // The player may switch planets during the sweep, so the searched one is remembered apart from
    // the shown one.
    m_searchStarIndex = m_curStarIndex;
    if (engine::ui::Widget* sweep = findWidgetByName(Util::createString("image_seeking_%d", m_curStarIndex)))
        sweep->runAction(engine::RotateBy::create(2.0f, 360.0f));
    // The timer lasts as long as the full turn above, 2 s, and its result is shown when the turn
    // ends.
    schedule([this](float dt) { waitSecond(dt); }, 2.0f, kWaitKey);
    SoundMgr::playFmodEffect("sfx/radar");
}

void ExploreScene::waitSecond(float)
{
    // A scheduled function repeats, so it is taken off at once to run a single time per search.
    unschedule(kWaitKey);
    const int s = m_searchStarIndex;
    const ExploreModel::StarInfo* star = explore::starAt(s);
    if (star && !star->hasGuard) {
        // The tip appears only if the searched planet is still on screen. Three resources give
        // sizeIndex 1 and so the medium text; fewer than two give no tip.
        if (star->resourceCount >= 2 && m_curStarIndex == s) sendTip(kSearchTips[sizeIndex(star->resourceCount)]);
    } else if (star) {
        if (m_curStarIndex == s) sendTip("发现星际海盗，击败他们!");
        // The animation file is loaded before the armature is created from it by name.
        FileCache::cacheFile(kWarningFile, -1);
        engine::ui::Widget* panel = findWidgetByName(Util::createString("panel_warning_%d", s));
        engine::Armature* warning = FileCache::createArmature(kWarning);
        if (panel && warning) {
            const engine::Size& size = panel->getContentSize();
            warning->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            panel->addChild(warning);
            if (warning->getAnimation()) warning->getAnimation()->playByIndex(0);
        }
    }
    showExploreUI(m_curStarIndex);
}

void ExploreScene::startStage(int planet, int bonus)
{
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    // With no challenge left, or without a stage row, nothing is changed and the screen stays.
    if (!star || star->challengeTimes < 1) return;
    StageModel* stage = stages_model.getStage(star->guardStageId);
    if (!stage) return;
    stages_model.setCurrStageMode(0);
    // The stage carries the planet number as text and the bonus in percent, 0 or 50, on to the
    // sortie. Both are written before the scene changes, and a plain attack overwrites the bonus
    // with 0.
    stage->extra = Util::createString("%d", planet);
    stage->buffPercent = bonus;
    stages_model.setCurrStageModel(stage);
    goToScene(kSortie);
}

void ExploreScene::attack(int bonus)
{
    startStage(m_curStarIndex, bonus);
}

void ExploreScene::buyBonus()
{
    const ExploreModel::StarInfo* star = explore::starAt(m_curStarIndex);
    if (!star || star->challengeTimes < 1) return;
    if (!GameData::getInstance()->getValueDataByName("explore_buy_buff_diamond")) {
        engine::logError("ExploreScene: value row explore_buy_buff_diamond is missing");
        return;
    }
    const int price = static_cast<int>(GameData::getInstance()->getValueDataByName("explore_buy_buff_diamond")->number);
    // The price is checked before the question is asked, so the player is not asked about
    // something they cannot pay for.
    if (!diamondCostCheck(price)) return;
    engine::WeakRef<BaseElement> self(this);
    const int planet = m_curStarIndex;
    confirm(
        Util::createString("是否花费%d钻石提升你的50%%基础属性并挑战?", price),
        [self, planet](ConfirmDialog* question) {
            // Dialog and screen are held weakly and tested apart: either can be gone when the
            // reply comes, and the dialog is closed even if the screen no longer exists.
            engine::WeakRef<BaseElement> asked(question);
            ExploreModel::BuyGuradBuf(planet, stars(), [self, asked] {
                if (auto* q = dynamic_cast<ConfirmDialog*>(asked.get())) q->close();
                auto* scene = static_cast<ExploreScene*>(self.get());
                if (scene) scene->startStage(ExploreModel::m_curStarIndex, kBonus);
            });
        },
        Func());
}

void ExploreScene::openBox()
{
    engine::WeakRef<BaseElement> self(this);
    // The planet is fixed at the click, since another may be shown by the time the reward has been
    // dealt with. Clearing its flag lets mutUpdate refresh once more for a later box.
    const int planet = m_curStarIndex;
    ExploreModel::MagicBoxRequest(planet, [self, planet] {
        reward([self, planet] {
            auto* scene = static_cast<ExploreScene*>(self.get());
            if (scene && planet >= 0 && planet < kPlanetCount)
                scene->m_boxRefreshed[static_cast<size_t>(planet)] = false;
        });
    });
}

// Checks all explored planets every 0.5 s but writes clock labels only for the shown one. Planets
// off screen can still cause a refresh when their time runs out.
void ExploreScene::mutUpdate(float)
{
    const int now = Util::getCurrTime();
    for (int k = 0; k < kPlanetCount; ++k) {
        const ExploreModel::StarInfo* star = explore::starAt(k);
        if (!star || !star->explored) continue;
        if (!star->hasGuard) {
            const int left = star->destroyTime - now;
            // Zero still counts as running, as in showPlanet: with destroyTime 100 the label is
            // written at 100, and the expired branches start at 101.
            if (left >= 0) {
                if (k == m_curStarIndex) setWidgetText(findWidgetByName("label_disTime"), timeintostr(left));
            } else if (star->hasMagicBox) {
                if (k == m_curStarIndex && !m_boxRefreshed[static_cast<size_t>(k)]) {
                    // An expired planet keeps its box until it is opened, so without this flag a
                    // refresh would go out on every tick.
                    m_boxRefreshed[static_cast<size_t>(k)] = true;
                    refresh(nullptr);
                }
            } else {
                pendingRefresh();
            }
            continue;
        }
        const int left = star->escapeTime - now;
        // Pirates are treated as gone already at zero seconds left, one second earlier than a
        // planet.
        if (left < 1)
            pendingRefresh();
        else if (k == m_curStarIndex)
            setWidgetText(findWidgetByName("label_escapeTime"), timeintostr(left));
    }
}
