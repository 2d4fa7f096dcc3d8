// The exploration screen's drawing: the planet markers, the radar, the
// planet with its resources, and the pirates.
#include "System/Screens/ExploreScene.h"

#include "Base/Data/Tables/SideTables.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/Screens/ExploreShared.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/Screens/ResourceIcon.h"
#include "System/Screens/ResourceState.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

namespace {

// Indexed by planet number, as are the captions, markers and rings below, so a planet keeps its
// picture whatever its size. The size captions, scales, star panels and big pictures are indexed
// by sizeIndex instead.
const char* const kPlanetPictures[] = {"TanSuoZheHao_XingQiuHong_Da.png", "TanSuoZheHao_XingQiuLan_Da.png",
                                       "TanSuoZheHao_XingQiuLu_Da.png"};
const char* const kRadarCaptions[] = {"一号雷达", "二号雷达", "三号雷达"};
const char* const kMarkers[] = {"image_firstpoint", "image_secpoint", "image_thirdpoint"};
const char* const kRings[] = {"image_firstcircle", "image_seccircle", "image_thirdcircle"};
const char* const kCaptions[] = {"label_firstname", "label_secname", "label_thirdname"};
const char* const kSizeCaptions[] = {"小型星球", "中型星球", "大型星球"};
const float kSizeScales[] = {0.4f, 0.8f, 1.0f};
const char* const kStarPanels[] = {"panel_star1", "panel_star2", "panel_star3"};
const char* const kBigPictures[] = {"image_xiaostar", "image_zhongstar", "image_bigstar"};
// The resource places of the three sizes, in one run; a size starts at its offset.
const char* const kResourcePlaces[] = {"panel_resxiao1",  "panel_resxiao2",  "panel_reszhong1",
                                       "panel_reszhong2", "panel_reszhong3", "panel_resbig1",
                                       "panel_resbig2",   "panel_resbig3",   "panel_resbig4"};
// Offsets by sizeIndex into kResourcePlaces. The second resource of a medium planet is 2 + 1 = 3,
// "panel_reszhong2"; the fourth of a large one is 5 + 3 = 8, "panel_resbig4".
const int kPlaceOffsets[] = {0, 2, 5};

void setFrame(engine::ui::Widget* widget, const std::string& frame)
{
    feature::showFrame(widget, ResourceIcon::kSheet, frame);
}

} // namespace

using explore::showView;
using explore::switchOff;

const char* const ExploreScene::kPlaneChoice = "uic/PlaneChooseDialog";
const char* const ExploreScene::kSortie = "scenes/planeSelectForAttack";

int ExploreScene::sizeIndex(int resourceCount)
{
    if (resourceCount == 2) return 0;
    if (resourceCount == 3) return 1;
    return 2;
}

// Both indices start from the model's static index, which outlives the screen, so reopening it
// shows the planet last switched to.
ExploreScene::ExploreScene()
    : m_curStarIndex(ExploreModel::m_curStarIndex), m_searchStarIndex(ExploreModel::m_curStarIndex)
{}

void ExploreScene::initElement(const ElementData* data)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // setFrame takes its pictures from this sheet, so it is put in the cache before the base class
    // sets the element up.
    if (!frames->isSheetLoaded(ResourceIcon::kSheet)) frames->addSpriteFramesWithFile(ResourceIcon::kSheet);
    UIElement::initElement(data);
}

std::string ExploreScene::timeintostr(int seconds)
{
    return explore::timeIntoStr(seconds);
}

std::string ExploreScene::getResIcon(const std::string& name)
{
    const Explore_ResourceData* row = explore::findResource(name, "ExploreScene");
    // An unknown resource gives an empty name rather than an error.
    return row ? row->icon : std::string();
}

bool ExploreScene::isBoxRefreshed(int planet) const
{
    // The range test comes first, so an index outside the three planets answers false and never
    // reaches the array.
    return planet >= 0 && planet < kPlanetCount && m_boxRefreshed[static_cast<size_t>(planet)];
}

std::vector<ResourceIcon*> ExploreScene::getResourceIcons() const
{
    std::vector<ResourceIcon*> icons;
    for (const auto& icon : m_resourceIcons)
        if (auto* e = static_cast<ResourceIcon*>(icon.get())) icons.push_back(e);
    return icons;
}

std::vector<ResourceState*> ExploreScene::getResourceStates() const
{
    std::vector<ResourceState*> states;
    for (const auto& state : m_resourceStates)
        if (auto* e = static_cast<ResourceState*>(state.get())) states.push_back(e);
    return states;
}

// Redraws the whole screen for one planet from the model, without sending a request. It sets the
// music and arrows, resets the three markers, draws each by its planet's state, and then hands the
// main panel to showRadar, showPlanet or showPirates. The last two read the star without a null
// test and rely on the check made here.
void ExploreScene::showExploreUI(int planet)
{
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    if (!star || planet >= kPlanetCount) return;
    bool mining = false;
    // One site with status 1 is enough for the mining sound. The loop is bounded by the site count
    // as well, because resourceCount comes from the data and the array is fixed.
    for (int r = 0; r < star->resourceCount && r < ExploreModel::kSiteCount; ++r)
        if (star->resources[static_cast<size_t>(r)].status == 1) mining = true;
    if (mining)
        SoundMgr::playFmodForegroundMusic("sfx/mining");
    else
        SoundMgr::stopFmodForegroundMusic();
    // The arrows vanish at the ends: planet 0 has nothing to its left and planet 2 nothing to its
    // right.
    feature::setShown(findWidgetByName("panel_left"), planet != 0);
    feature::setShown(findWidgetByName("panel_right"), planet != 2);
    for (int k = 0; k < kPlanetCount; ++k) {
        for (const char* const* names : {kMarkers, kRings, kCaptions}) {
            engine::ui::Widget* w = findWidgetByName(names[k]);
            if (!w) continue;
            // Scales from the previous drawing are undone here. A marker shrunk to 0.4 for a small
            // planet would otherwise stay small when it next shows a radar or pirate sign.
            // Captions are never scaled, so they are left out.
            if (names != kCaptions) w->setScale(1.0f);
            w->setVisible(false);
        }
    }
    if (engine::ui::Widget* ring = findWidgetByName(kRings[planet])) {
        ring->setVisible(true);
        // Only small and medium planets shrink the ring, to 0.4 and 0.8; for other counts it keeps
        // the 1.0 set above, which is also the large scale.
        if (!star->hasGuard && (star->resourceCount == 2 || star->resourceCount == 3))
            ring->setScale(kSizeScales[sizeIndex(star->resourceCount)]);
    }
    for (int k = 0; k < kPlanetCount; ++k) {
        const ExploreModel::StarInfo* other = explore::starAt(k);
        if (!other) continue;
        engine::ui::Widget* marker = findWidgetByName(kMarkers[k]);
        engine::ui::Widget* caption = findWidgetByName(kCaptions[k]);
        // Three states are told apart: explored without a guard shows the planet at its size,
        // unexplored shows the radar, and explored with a guard shows the pirate sign. All three
        // markers are drawn, not just that of the shown planet.
        if (other->explored && !other->hasGuard) {
            const int size = sizeIndex(other->resourceCount);
            setFrame(marker, kPlanetPictures[k]);
            if (marker) marker->setScale(kSizeScales[size]);
            setWidgetText(caption, kSizeCaptions[size]);
        } else if (!other->explored) {
            setFrame(marker, "TanSuoZheHao_LeiDa_Xiao.png");
            setWidgetText(caption, kRadarCaptions[k]);
        } else {
            setFrame(marker, "TanSuoZheHao_HaiDaoBiaoZhi.png");
            setWidgetText(caption, "星际海盗");
        }
        feature::setShown(marker, true);
        feature::setShown(caption, true);
    }
    // The explored test comes before the guard test, so a guard on an unexplored planet is not
    // given away.
    if (!star->explored)
        showRadar(planet);
    else if (!star->hasGuard)
        showPlanet(planet);
    else
        showPirates(planet);
}

void ExploreScene::showRadar(int planet)
{
    showView(findWidgetByName("panel_upradar"));
    for (const char* name : {"panel_upstar", "panel_uppirate", "panel_upresource"}) switchOff(findWidgetByName(name));
    engine::ui::Widget* button = findWidgetByName("button_begin_explore");
    showView(button);
    feature::setShown(findWidgetByName("label_begin_explore"), true);
    feature::setShown(findWidgetByName("label_exploring"), false);
    const int owned = static_cast<int>(planes_model.getPlanesOwned()->size());
    // Radar n needs 2n + 1 planes: 1 for the first, 3 for the second and 5 for the third. The
    // labels at the end of this method show the same number, so both must change together.
    const bool unlocked = owned > 2 * planet;
    if (button) button->setTouchEnabled(unlocked);
    feature::setShown(findWidgetByName("image_deblocking"), !unlocked);
    feature::setShown(findWidgetByName("panel_planeNum"), !unlocked);
    // All three sweep images are hidden before one is shown, since the previous drawing may have
    // left another planet's visible.
    for (int k = 0; k < kPlanetCount; ++k)
        feature::setShown(findWidgetByName(Util::createString("image_seeking_%d", k)), false);
    engine::ui::Widget* sweep = findWidgetByName(Util::createString("image_seeking_%d", m_curStarIndex));
    feature::setShown(sweep, true);
    if (unlocked) {
        setFrame(findWidgetByName("image_radar"), "TanSuoZheHao_LeiDa.png");
        if (button) Util::setGray(button, false);
        if (sweep) Util::setGray(sweep, false);
        return;
    }
    setFrame(findWidgetByName("image_radar"), "TanSuoZheHao_SuoDingLeiDa.png");
    if (button) Util::setGrayScaleCascade(button, false);
    if (sweep) Util::setGrayScaleCascade(sweep, false);
    // Reached only while the radar is locked. On the second radar with two planes owned, the
    // labels get 3, 2 and "/3".
    setWidgetNumber(findWidgetByName("label_text1"), 2 * planet + 1);
    setWidgetNumber(findWidgetByName("label_text3"), owned);
    setWidgetNumber(findWidgetByName("label_text4"), 2 * planet + 1, "/%d");
}

void ExploreScene::showPlanet(int planet)
{
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    const int now = Util::getCurrTime();
    // The planet is over only once destroyTime has passed; in the very second it is reached, the
    // clock still shows zero. mutUpdate draws the line at the same point, and the two must agree.
    const bool over = star->destroyTime < now;
    switchOff(findWidgetByName("panel_upradar"));
    switchOff(findWidgetByName("panel_uppirate"));
    engine::ui::Widget* upstar = findWidgetByName("panel_upstar");
    engine::ui::Widget* upresource = findWidgetByName("panel_upresource");
    if (upstar) upstar->setEnabled(!over);
    if (upresource) upresource->setEnabled(over);
    // An expired planet has no clock or resources to draw, so only its panel is shown.
    if (over) {
        feature::setShown(upresource, true);
        return;
    }
    feature::setShown(upstar, true);
    setWidgetText(findWidgetByName("label_disTime"), timeintostr(star->destroyTime - now));
    showStar(planet);
    showResource(planet);
    showResourceState(planet);
}

void ExploreScene::showPirates(int planet)
{
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    for (const char* name : {"panel_upradar", "panel_upstar", "panel_upresource"}) switchOff(findWidgetByName(name));
    showView(findWidgetByName("panel_uppirate"));
    for (int k = 0; k < kPlanetCount; ++k)
        feature::setShown(findWidgetByName(Util::createString("panel_warning_%d", k)), false);
    feature::setShown(findWidgetByName(Util::createString("panel_warning_%d", m_curStarIndex)), true);
    // The bonus is bought at most once per guard: until then the plain attack and the buying
    // button are offered, afterwards only "button_attackfierce2", which attacks with the bonus.
    const bool bought = star->buff;
    for (const char* name : {"button_attack", "button_attackfierce"}) {
        engine::ui::Widget* w = findWidgetByName(name);
        feature::setShown(w, !bought);
        if (w) w->setTouchEnabled(!bought);
    }
    if (engine::ui::Widget* w = findWidgetByName("button_attackfierce2")) {
        w->setVisible(bought);
        w->setTouchEnabled(bought);
    }
    StageModel* stage = stages_model.getStage(star->guardStageId);
    const int now = Util::getCurrTime();
    setWidgetText(findWidgetByName("label_escapeTime"), timeintostr(star->escapeTime - now));
    // Without a stage row the total reads 0, and the name, preview and drops below are skipped.
    setWidgetText(findWidgetByName("label_piratejindu"),
                  Util::createString("%d/%d", star->challengeTimes, stage ? stage->getTotoalTimes() : 0));
    if (!stage) return;
    setWidgetText(findWidgetByName("label_pirateName"), stage->getDisplayName());
    // One preview at a time: the one of the previous drawing goes.
    if (BaseElement* old = m_piratePicture.get()) old->RemoveSelf();
    // Only a weak reference is kept, enough for the next drawing to find this preview and remove
    // it.
    m_piratePicture = createElement(stage->getPreviewCName(), findWidgetByName("panel_piratepicture"));
    if (auto* list = dynamic_cast<engine::ui::ListView*>(findWidgetByName("listView_icon"))) {
        // The element for the rows is set before the list is filled with the stage's drops.
        setListItemElement("listView_icon", "uic/materialIcon");
        updateListElement(list, *stage->getDropShowItems());
    }
}

void ExploreScene::showStar(int planet)
{
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    if (!star) return;
    // The three size panels share one place in the logic: all are switched off, then the one for
    // this size is shown, because a refresh can bring a planet of another size.
    for (const char* name : kStarPanels) switchOff(findWidgetByName(name));
    const int size = sizeIndex(star->resourceCount);
    showView(findWidgetByName(kStarPanels[size]));
    setFrame(findWidgetByName(kBigPictures[size]), kPlanetPictures[planet % kPlanetCount]);
    const int now = Util::getCurrTime();
    if (star->destroyTime > now) setWidgetText(findWidgetByName("label_disTime"), timeintostr(star->destroyTime - now));
}

void ExploreScene::showResource(int planet)
{
    // The old icons are children of the screen, so clearing the list alone would leave them on it;
    // each is removed first.
    for (auto& icon : m_resourceIcons)
        if (BaseElement* e = icon.get()) e->RemoveSelf();
    m_resourceIcons.clear();
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    if (!star) return;
    const int offset = kPlaceOffsets[sizeIndex(star->resourceCount)];
    engine::WeakRef<BaseElement> self(this);
    for (int r = 0; r < ExploreModel::kSiteCount; ++r) {
        if (!star->resources[static_cast<size_t>(r)].present) continue;
        const int place = offset + r;
        // Guards the end of the place table: a large planet starts at 5, so a site index above 3
        // would read past its nine entries.
        if (place >= static_cast<int>(sizeof(kResourcePlaces) / sizeof(kResourcePlaces[0]))) continue;
        ResourceIcon* icon = ResourceIcon::create(this, findWidgetByName(kResourcePlaces[place]));
        if (!icon) continue;
        m_resourceIcons.emplace_back(icon);
        icon->setall(planet, r);
        // An icon that reports a change triggers a full refresh, whose redraw comes back here and
        // builds the icons anew. The weak reference drops the call when the screen has gone.
        icon->changeCallback = [self] {
            if (auto* scene = static_cast<ExploreScene*>(self.get())) scene->refresh(nullptr);
        };
    }
}

void ExploreScene::showResourceState(int planet)
{
    // Works like showResource: remove the old labels, then build one for each present site.
    for (auto& state : m_resourceStates)
        if (BaseElement* e = state.get()) e->RemoveSelf();
    m_resourceStates.clear();
    const ExploreModel::StarInfo* star = explore::starAt(planet);
    if (!star) return;
    for (int r = 0; r < ExploreModel::kSiteCount; ++r) {
        if (!star->resources[static_cast<size_t>(r)].present) continue;
        ResourceState* state =
            ResourceState::create(this, findWidgetByName(Util::createString("panel_resupIcon%d", r + 1)));
        if (!state) continue;
        m_resourceStates.emplace_back(state);
        state->setall(planet, r);
    }
}
