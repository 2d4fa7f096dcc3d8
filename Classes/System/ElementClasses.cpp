// The one list of element class registrations, run at start-up
// (GameSetup::install) and by the tests that build elements. Each class adds
// its line here when it is built; a class type without a line builds a plain
// BaseElement. Keep the lines in the order of the factory's table.
#include "System/GameSetup.h"

#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementFactory.h"
#include "System/Battle/BossPlane.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/EnemyPlane.h"
#include "System/Battle/Stage.h"
#include "System/Battle/World.h"

namespace {

// The constructor the factory stores for class T.
template <class T>
BaseElement* construct()
{
    return new T();
}

} // namespace

void GameSetup::registerElementClasses()
{
    ElementFactory::registerClass("Bullet", &construct<Bullet>);
    ElementFactory::registerClass("BaseElement", &construct<BaseElement>);
    ElementFactory::registerClass("EnemyPlane", &construct<EnemyPlane>);
    ElementFactory::registerClass("LaserBullet", &construct<LaserBullet>);
    ElementFactory::registerClass("FlameBullet", &construct<FlameBullet>);
    ElementFactory::registerClass("Stage", &construct<Stage>);
    ElementFactory::registerClass("World", &construct<World>);
    ElementFactory::registerClass("BossPlane", &construct<BossPlane>);
    ElementFactory::registerClass("BossWarning", &construct<BossWarning>);
    ElementFactory::registerClass("ShortCircuit", &construct<ShortCircuit>);
}
