// Bosses: the special-boss choice, the forms, the HP bars and the hit
// overlay, hits, stones, death and the endless chest.
#include "System/Battle/BossPlane.h"

#include "Base/Data/Tables/ConfigData.h"
#include "Base/App/Random.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/Util.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/World.h"
#include "System/Model/StagesModel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"

namespace {

// Where the boss's bars sit in the interface, and their direction.
const engine::Vec2 kBarPosition(280.0f, 730.0f);
const float kBarDirection = 90.0f;

const char* const kDead = "dead";

// Builds the element's own command of that name and runs it there, so a
// count-down element gets its own pause and resume.
void runOwnCommand(BaseElement* element, const char* command)
{
    // A null action means the element gave none for this command; nothing runs then.
    if (engine::Action* action = element->createAction(command, std::vector<Param>(), std::vector<InitParam>()))
        element->runAction(action);
}

} // namespace

BossPlane::BossPlane() = default;

BossPlane::~BossPlane()
{
    // The count-down may still be alive when the boss goes, so the listener stored under this
    // boss's address is taken off it.
    if (BaseElement* timer = m_specialTimer.get())
        timer->setEventListener(kDead, nullptr, reinterpret_cast<intptr_t>(this));
}

// ---- initialisation ------------------------------------------------------------

void BossPlane::initElement(const ElementData* data)
{
    const ElementData* chosen = data;
    bool special = false;
    EndlessStageModel& endless = stages_model.endlessStage;
    // BossWarning sets ertuBossComing and resets it at the next warning; it is only read here.
    // When the special record is missing, the boss is made from the data passed in.
    if (isEndlessMode() && endless.ertuBossComing) {
        if (const ElementData* ertu = ElementFactory::getElementDataByCName(ConfigData::endless_ertu_cname)) {
            // An HP of 0 or less means there is nothing to carry over, so the record's full HP is
            // used. Otherwise the rest from the last meeting stays: a special boss that left with
            // 300 HP returns with 300.
            if (endless.ertuBossHp <= 0.0f) endless.ertuBossHp = ertu->hp;
            chosen = ertu;
            special = true;
        } else {
            engine::logError("boss %s: no special boss data \"%s\"", data ? data->c_name.c_str() : "",
                             ConfigData::endless_ertu_cname.c_str());
        }
    }

    EnemyPlane::initElement(chosen);
    // With null data the base has still been called, but no forms are read and no bars are made.
    if (!chosen) return;

    if (special) {
        m_special = true;
        // Set after the base initialisation, so nothing that does to the HP can overwrite the
        // carried value.
        setHp(endless.ertuBossHp);
    }
    // The list is read only while it is empty, so a repeated initialisation keeps it and the
    // index. A single form starts at index 1 and uses "stageUI/bosshp1"; with several forms the
    // index starts at 0 and transformTo() raises it.
    if (m_forms.empty()) {
        Util::getElementForms(chosen->c_name, m_forms);
        if (m_forms.size() == 1) m_formIndex = 1;
    }

    // Bars from an earlier initialisation go first; otherwise they would stay in the interface
    // with no handle left to remove them.
    removeHpBar();
    if (BaseElement* bar = createBar("stageUI/bosshp%d")) {
        m_bossHpBar = bar;
        if (BaseElement* name = bar->findElementByIName("boss_name"))
            if (auto* label = dynamic_cast<engine::ui::Text*>(name->findWidgetByName("name")))
                label->setText(chosen->display_name);
        if (m_special) {
            if (BaseElement* timer = bar->findElementByIName("ertu_timer")) {
                m_specialTimer = timer;
                timer->setVisible(true);
                // The listener sits on the timer, so it holds the boss weakly and does nothing
                // once the boss is gone.
                engine::WeakRef<BaseElement> self(this);
                timer->setEventListener(
                    kDead,
                    [self](BaseElement* sender, const std::string& event) {
                        if (auto* boss = dynamic_cast<BossPlane*>(self.get())) boss->onErtuTimerOut(sender, event);
                    },
                    reinterpret_cast<intptr_t>(this));
                // Held until the script's "startTimeout".
                runOwnCommand(timer, "pause");
            }
        }
    }
    if (BaseElement* overlay = createBar("stageUI/bosshp%d_h")) {
        m_hitOverlay = overlay;
        // Hidden at rest; the blink started in onContactWith() is what brings it up.
        overlay->setVisible(false);
    }
    // The new bars show the boss as it is now.
    setHp(getHp());
}

// Returns null when no element can be made for the current form index; initElement() then goes on
// without that bar.
BaseElement* BossPlane::createBar(const char* pattern)
{
    BaseElement* bar = createElement(Util::createString(pattern, m_formIndex), "ui");
    if (!bar) return nullptr;
    bar->setPosition(kBarPosition);
    bar->setDirection(kBarDirection);
    // The bar mirrors the boss down to 0 without dying itself.
    bar->setAutoDie(false);
    return bar;
}

void BossPlane::removeHpBar()
{
    // The listener has to be cleared while the handle still names the timer. All handles end up
    // null, so the repeated calls from die(), transformTo() and onExit() find nothing left to do.
    if (BaseElement* timer = m_specialTimer.get())
        timer->setEventListener(kDead, nullptr, reinterpret_cast<intptr_t>(this));
    m_specialTimer = nullptr;
    if (BaseElement* bar = m_bossHpBar.get()) bar->RemoveSelf();
    if (BaseElement* overlay = m_hitOverlay.get()) overlay->RemoveSelf();
    m_bossHpBar = nullptr;
    m_hitOverlay = nullptr;
}

// ---- hits and HP -------------------------------------------------------------------

void BossPlane::onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape)
{
    // A boss takes its damage without the special bullets' reactions.
    BaseElement::onContactWith(other, ownShape, otherShape);
    // Tested after the base has handled the contact, so a hit that kills the boss does not start a
    // blink.
    if (!isDead() && other->getAttack() > 0.0f) {
        blinkWhite();
        BaseElement* overlay = m_hitOverlay.get();
        // The tag allows one blink at a time: further hits within its 0.1 s neither stack nor
        // restart it.
        if (overlay && !overlay->getActionByTag(kHitBlinkTag)) {
            engine::Action* blink = engine::Blink::create(0.1f, 2);
            blink->setTag(kHitBlinkTag);
            overlay->runAction(blink);
        }
    }
    // Stands outside the test above so that the killing hit is saved as well. BossWarning brings
    // the special boss back only while this value is above 0.
    if (m_special) stages_model.endlessStage.ertuBossHp = getHp();
}

void BossPlane::setHp(float value)
{
    EnemyPlane::setHp(value);
    // The bars read the HP back from the boss instead of taking the argument, so they show
    // whatever the base made of it. Either may be null, for instance before initElement() has
    // created them.
    for (BaseElement* bar : {m_bossHpBar.get(), m_hitOverlay.get()}) {
        if (!bar) continue;
        bar->setMaxHp(getMaxHp());
        bar->setHp(getHp());
    }
}

// ---- commands, forms, stones, death ---------------------------------------------------

engine::Action* BossPlane::createAction(const std::string& command, const std::vector<Param>& params,
                                        const std::vector<InitParam>& initParams)
{
    if (command == "startTimeout")
        return commands::bindCall(*this, [](BaseElement& e) {
            // The timer is looked up when this call runs; for a boss without the special
            // count-down the command does nothing.
            if (BaseElement* timer = static_cast<BossPlane&>(e).getSpecialTimer()) runOwnCommand(timer, "resume");
        });
    return EnemyPlane::createAction(command, params, initParams);
}

void BossPlane::transformTo(const ElementData* data)
{
    if (isEndlessSprint()) {
        // A sprint passes the boss by: it leaves with its chest.
        dropBox();
        RemoveSelfAsync();
        removeHpBar();
        return;
    }
    // Raised before the base transforms, so a bar built or an isLastForm() asked during the
    // transformation already uses the new form.
    ++m_formIndex;
    // Both rates are saved and put back afterwards, so the change of form cannot alter them.
    const float attackRate = getAttackRate();
    const float hpRate = getHpRate();
    EnemyPlane::transformTo(data);
    setAttackRate(attackRate);
    setHpRate(hpRate);
}

bool BossPlane::isLastForm() const
{
    // With three forms n is 2 and the form at index 2 is the last. A single form gives n = 0 and
    // always counts as last; an empty list gives -1, which any index reaches, so it counts as last
    // too.
    const int n = static_cast<int>(m_forms.size()) - 1;
    return n == 0 || m_formIndex >= n;
}

void BossPlane::calcStonesCount()
{
    const int n = static_cast<int>(m_forms.size()) - 1;
    if (n != 0 && m_formIndex < n) {
        // Earlier forms drop no stones; the shower is kept for the last one.
        m_redStones = m_greenStones = m_blueStones = m_dummyStones = 0;
        return;
    }
    EnemyPlane::calcStonesCount();
    const int real = m_redStones + m_greenStones + m_blueStones;
    // Dummies fill the shower up to 150 pieces: 40 + 30 + 20 real stones get 60 dummies, while 150
    // or more get none.
    m_dummyStones = real < 150 ? 150 - real : 0;
}

std::string BossPlane::getStoneDropAlgo()
{
    return "explodeC";
}

std::string BossPlane::getStoneDropWatcher()
{
    return "lootdrop/stone_for_boss_plane";
}

void BossPlane::die()
{
    if (m_dead != 0) return;
    // The base's death handling may release the last reference to the boss, yet members are used
    // after it. The matching release() must stay the last step, since it can delete the object.
    retain();
    EnemyPlane::die();
    if (World* world = getWorld()) world->clearEnemyBullets();
    // The death of an earlier form clears the enemy bullets too, but keeps the bars and gives no
    // chest.
    if (isLastForm()) {
        removeHpBar();
        if (isEndlessMode()) dropBox();
    }
    release();
}

void BossPlane::dropBox()
{
    EndlessStageModel& endless = stages_model.endlessStage;
    if (static_cast<int>(endless.boxes.size()) >= ConfigData::endless_box_max) return;
    const EndlessData* row = endless.getEndlessData();
    if (!row) {
        engine::logError("boss %s: no endless data row for the chest", m_cName.c_str());
        return;
    }
    // Drawn only once the limit and the row have been checked, so a refused chest uses up no
    // random number. The remainder is compared as a percentage: a probability of 30 is hit by 0 to
    // 29.
    const long r = Random::next() % 100;
    m_boxDrop.reset();
    const char* box = nullptr;
    const std::string* gather = nullptr;
    if (m_special) {
        if (r < row->Special_chests_prob) box = "loot/box_boss", gather = &row->Special_gather;
    } else if (r < row->chests_prob) {
        box = "loot/box_ertu", gather = &row->gather;
    }
    if (!box) return;
    const std::string text =
        Util::createString("createInWorld(0,[%s],ratioGroup,[],[1],%s)", box, getStoneDropAlgo().c_str());
    if (m_boxDrop.parse(text))
        if (engine::Action* action = createActionFromExp(m_boxDrop)) runAction(action);
    // gather is always set together with box, so it is valid past the null test. The entry counts
    // towards endless_box_max even when no drop action could be made.
    endless.boxes.push_back(*gather);
}

void BossPlane::onErtuTimerOut(BaseElement* timer, const std::string&)
{
    // Cleared before the event goes out, so the time-out is reported once.
    if (timer) timer->setEventListener(kDead, nullptr, reinterpret_cast<intptr_t>(this));
    sendEvent("timeout");
}

void BossPlane::onExit()
{
    EnemyPlane::onExit();
    // The bars stand in the interface and not under the boss, so they would stay on screen if it
    // left without dying.
    removeHpBar();
}
