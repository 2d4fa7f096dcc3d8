// The boss warning: in endless mode it counts the warnings and may announce
// the special boss instead, arming the next boss made.
#include "Base/App/Random.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/BossPlane.h"
#include "System/Model/StagesModel.h"

namespace {

const char* const kErtuWarning = "stageUI/ertuwarning";

} // namespace

bool BossWarning::init(const ElementData* data)
{
    // No boss comes during a sprint.
    if (EnemyPlane::isEndlessSprint()) return false;
    return BaseElement::init(data);
}

void BossWarning::initElement(const ElementData* data)
{
    EndlessStageModel& endless = stages_model.endlessStage;
    endless.ertuBossComing = false;
    const ElementData* chosen = data;
    if (EnemyPlane::isEndlessMode()) {
        ++endless.bossCount;
        bool special = false;
        if (endless.ertuBossWave == -1) {
            const EndlessData* row = endless.getEndlessData();
            const long r = Random::next() % 100;
            if (row && r < row->Special_appear_prob) {
                endless.ertuBossWave = endless.bossCount;
                special = true;
            }
        } else if (endless.ertuBossHp > 0.0f && (endless.bossCount - endless.ertuBossWave) % 2 == 0) {
            // It comes back every second warning until its HP is used up.
            special = true;
        }
        if (special)
            if (const ElementData* ertu = ElementFactory::getElementDataByCName(kErtuWarning)) {
                chosen = ertu;
                endless.ertuBossComing = true;
            }
    }
    BaseElement::initElement(chosen);
}
