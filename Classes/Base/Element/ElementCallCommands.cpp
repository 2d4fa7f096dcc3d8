// The element's one-shot call commands. Each builds a CCCallElementFunc bound,
// when it is built, to the element that builds it and to the argument values
// of that moment; running it makes the call once on that element.
#include <memory>

#include "Base/App/Random.h"
#include "Base/App/SoundMgr.h"
#include "Base/App/TipCenter.h"
#include "Base/App/Util.h"
#include "Base/Element/CommandArgs.h"
#include "Base/Element/ElementCommands.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/WatcherData.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace commands;

namespace {

// A call with no arguments of its own: `f(element)`.
template <void (*F)(BaseElement&)>
engine::Action* plainCall(BaseElement& self, const Params&, const Named&)
{
    return bindCall(self, F);
}

// A call of the element's method M.
template <void (BaseElement::*M)()>
engine::Action* elementCall(BaseElement& self, const Params&, const Named&)
{
    return bindCall(self, [](BaseElement& e) { (e.*M)(); });
}
// A call of the element's flag setter M with the fixed value On.
template <void (BaseElement::*M)(bool), bool On>
engine::Action* flagCall(BaseElement& self, const Params&, const Named&)
{
    return bindCall(self, [](BaseElement& e) { (e.*M)(On); });
}

void changeTarget(BaseElement& e)
{
    e.changeTarget();
}
void stopMusic(BaseElement&)
{
    SoundMgr::stopMusic();
}
void log(BaseElement&) {}

engine::Action* setBright(BaseElement& self, const Params& p, const Named&)
{
    const bool on = argFlag(p, 0, 1);
    return bindCall(self, [on](BaseElement& e) { e.setBright(on); });
}
engine::Action* setTimeScale(BaseElement& self, const Params& p, const Named&)
{
    const float scale = argF(p, 0, 1.0f);
    return bindCall(self, [scale](BaseElement& e) { e.setTimeScale(scale); });
}
engine::Action* setIName(BaseElement& self, const Params& p, const Named&)
{
    std::string name = argS(p, 0);
    return bindCall(self, [name](BaseElement& e) { e.setIName(name); });
}

// Pressing the first widget lights the second; both names must be given.
engine::Action* syncUIButtonStateWith(BaseElement& self, const Params& p, const Named&)
{
    std::string widget = argS(p, 0), button = argS(p, 1);
    if (widget.empty() || button.empty()) return nullptr;
    return bindCall(self, [widget, button](BaseElement& e) { e.setWidgetSyncBtn(widget, button); });
}

// One watcher name: `(e.*F)(name)`.
template <void (BaseElement::*F)(const std::string&)>
engine::Action* watcherCall(BaseElement& self, const Params& p, const Named&)
{
    std::string name = argS(p, 0);
    return bindCall(self, [name](BaseElement& e) { (e.*F)(name); });
}
template <void (BaseElement::*F)(bool)>
engine::Action* allWatchersCall(BaseElement& self, const Params& p, const Named&)
{
    const bool recursive = argFlag(p, 0, 1);
    return bindCall(self, [recursive](BaseElement& e) { (e.*F)(recursive); });
}

engine::Action* addWatcher(BaseElement& self, const Params& p, const Named&)
{
    WatcherData* found = ElementFactory::getWatcherDataByCName(argS(p, 0));
    if (found) found->retain();
    std::shared_ptr<WatcherData> data(found, [](WatcherData* d) {
        if (d) d->release();
    });
    return bindCall(self, [data](BaseElement& e) {
        if (data) e.addWatchByData(data.get());
    });
}

// Starts at most one of the named watchers: one draw r; at the first weight
// at which r mod 100 is below the running sum of weights and whose position
// has a name, that watcher starts. Weights summing to 100 always start one.
engine::Action* startWatchers(BaseElement& self, const Params& p, const Named&)
{
    std::vector<std::string> names = BaseElement::parseParamArray(p, 0, std::vector<std::string>());
    std::vector<int> weights = BaseElement::parseParamArray(p, 1, std::vector<int>());
    return bindCall(self, [names, weights](BaseElement& e) {
        const long roll = Random::next() % 100;
        long sum = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            sum += weights[i];
            if (roll < sum && i < names.size()) {
                e.startWatch(names[i]);
                return;
            }
        }
    });
}

// Scene commands: argument 0 names the scene; the call's named arguments go
// to the scene as its parameters.
using SceneShow = BaseElement* (*)(const std::string&, const std::vector<InitParam>&);
template <SceneShow F>
engine::Action* sceneCall(BaseElement& self, const Params& p, const Named& named)
{
    std::string name = argS(p, 0);
    return bindCall(self, [name, named](BaseElement&) { F(name, named); });
}
engine::Action* popScene(BaseElement& self, const Params&, const Named& named)
{
    return bindCall(self, [named](BaseElement&) { BaseElement::popScene(named); });
}

template <void (*F)(const std::string&)>
engine::Action* textCall(BaseElement& self, const Params& p, const Named&)
{
    std::string text = argS(p, 0);
    return bindCall(self, [text](BaseElement&) { F(text); });
}

engine::Action* playAmIdNow(BaseElement& self, const Params& p, const Named&)
{
    const int id = argI(p, 0, 0);
    return bindCall(self, [id](BaseElement& e) {
        e.clearAms();
        e.playAm(id, -1);
    });
}
// The skeletal animation's mix time between the movements of two ids.
engine::Action* setAmMix(BaseElement& self, const Params& p, const Named&)
{
    if (!self.getSkeleton()) return nullptr;
    const std::string from = self.amIdToMovement(argI(p, 0, 0)), to = self.amIdToMovement(argI(p, 1, 0));
    const float mix = argF(p, 2, 0.0f);
    return bindCall(self, [from, to, mix](BaseElement& e) {
        if (engine::SkeletonAnimation* skeleton = e.getSkeleton()) skeleton->setMix(from, to, mix);
    });
}
engine::Action* setAmSkin(BaseElement& self, const Params& p, const Named&)
{
    if (!self.getSkeleton()) return nullptr;
    std::string skin = argS(p, 0);
    return bindCall(self, [skin](BaseElement& e) {
        if (engine::SkeletonAnimation* skeleton = e.getSkeleton()) skeleton->setSkin(skin);
    });
}
engine::Action* setAmParticlePosType(BaseElement& self, const Params& p, const Named&)
{
    const int type = argI(p, 0, 0);
    return bindCall(self, [type](BaseElement& e) { e.setAmParticlePosType(type); });
}
engine::Action* setGray(BaseElement& self, const Params& p, const Named&)
{
    const bool grey = argFlag(p, 0, 0);
    return bindCall(self, [grey](BaseElement& e) { Util::setGray(&e, grey); });
}

} // namespace

std::vector<ElementCommandTable::Row> commands::callRows()
{
    return {
        // element state
        {"enableContact", 0, flagCall<&BaseElement::setContactEnable, true>},
        {"disableContact", 0, flagCall<&BaseElement::setContactEnable, false>},
        {"enableInvincibility", 0, flagCall<&BaseElement::setInvincible, true>},
        {"disableInvincibility", 0, flagCall<&BaseElement::setInvincible, false>},
        {"enableMoveAm", 0, flagCall<&BaseElement::setEnableMoveAm, true>},
        {"disableMoveAm", 0, flagCall<&BaseElement::setEnableMoveAm, false>},
        {"lockColor", 0, flagCall<&BaseElement::setLockColor, true>},
        {"unlockColor", 0, flagCall<&BaseElement::setLockColor, false>},
        {"couldRemove", 0, flagCall<&BaseElement::setCouldRemove, true>},
        {"enableMotionStreak", 0, elementCall<&BaseElement::createMotionStreak>},
        {"disableMotionStreak", 0, elementCall<&BaseElement::removeMotionStreak>},
        {"setBright", 0, setBright},
        {"setTimeScale", 1, setTimeScale},
        {"changeTarget", 0, plainCall<changeTarget>},
        {"clearOldTarget", 0, elementCall<&BaseElement::clearOldTarget>},
        {"popContact", 0, elementCall<&BaseElement::popContactTarget>},
        {"pause", 0, elementCall<&BaseElement::pause>},
        {"resume", 0, elementCall<&BaseElement::resume>},
        {"setIName", 1, setIName},
        {"syncUIButtonStateWith", 0, syncUIButtonStateWith},
        // watchers
        {"pauseWatcher", 1, watcherCall<&BaseElement::pauseWatch>},
        {"resumeWatcher", 1, watcherCall<&BaseElement::resumeWatch>},
        {"pauseAllWatcher", 0, allWatchersCall<&BaseElement::pauseAllWatch>},
        {"resumeAllWatcher", 0, allWatchersCall<&BaseElement::resumeAllWatch>},
        {"addWatcher", 1, addWatcher},
        {"startWatchers", 2, startWatchers},
        // scenes
        {"pushScene", 1, sceneCall<&BaseElement::pushScene>},
        {"replaceScene", 1, sceneCall<&BaseElement::replaceScene>},
        {"goToScene", 1, sceneCall<&BaseElement::goToScene>},
        {"popToScene", 1, sceneCall<&BaseElement::popToScene>},
        {"popScene", 0, popScene},
        // sound, tips and log
        {"playFmodEffect", 1, textCall<SoundMgr::playFmodEffect>},
        {"playFmodMusic", 1, textCall<SoundMgr::playFmodMusic>},
        {"stopMusic", 0, plainCall<stopMusic>},
        {"showTip", 1, textCall<TipCenter::sendTip>},
        {"log", 1, plainCall<log>},
        // animations and looks
        {"playAmIdNow", 0, playAmIdNow},
        {"setAmMix", 3, setAmMix},
        {"setAmSkin", 1, setAmSkin},
        {"setAmParticlePosType", 1, setAmParticlePosType},
        {"setGray", 1, setGray},
    };
}
