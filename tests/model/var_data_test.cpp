// Observable values, computed values and the model registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/EnemiesModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/ModelValue.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/SourceStonesModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/VarData.h"

namespace {

// Records (previous value, value read inside the listener) pairs.
template <class T>
struct Recorder {
    VarData<T>* data;
    std::vector<std::pair<T, T>> calls;
    void listen(intptr_t key = 1)
    {
        data->addListener([this](T old) { calls.emplace_back(old, data->value); }, key);
    }
};

TEST(VarDataTest, RepeatedValueNotifiesOnceWithThePreviousValue)
{
    VarData<int> i(0);
    Recorder<int> ri{&i, {}};
    ri.listen();
    i = 5;
    i = 5;
    i = 7;
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 5}, {5, 7}}), ri.calls);

    VarData<bool> b(false);
    Recorder<bool> rb{&b, {}};
    rb.listen();
    b = true;
    b = true;
    EXPECT_EQ((std::vector<std::pair<bool, bool>>{{false, true}}), rb.calls);

    VarData<std::string> s("");
    Recorder<std::string> rs{&s, {}};
    rs.listen();
    s = "ab";
    s = std::string("ab");
    s = "abc";
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"", "ab"}, {"ab", "abc"}}), rs.calls);
}

TEST(VarDataTest, ResetIsSilentAndDropsListeners)
{
    VarData<int> v(3);
    Recorder<int> r{&v, {}};
    r.listen();
    v = 9;
    v.reset();
    EXPECT_EQ(3, v.value);
    v = 4;
    EXPECT_EQ(1u, r.calls.size()); // only the 3 -> 9 change before the reset
}

TEST(VarDataTest, OneListenerPerKeyAndRemovalByKey)
{
    VarData<int> v(0);
    std::vector<std::string> log;
    v.addListener([&](int) { log.push_back("first"); }, 7);
    v.addListener([&](int) { log.push_back("second"); }, 7);
    v.addListener([&](int) { log.push_back("other"); }, 8);
    v.removeListener(8);
    v.removeListener(99); // no listener under that key: nothing happens
    v = 1;
    EXPECT_EQ((std::vector<std::string>{"second"}), log);

    // A copy carries value, initial value and listeners.
    VarData<int> copy = v;
    copy = 2;
    EXPECT_EQ(0, copy.initValue);
    EXPECT_EQ((std::vector<std::string>{"second", "second"}), log);
}

TEST(ModelValueTest, EveryReadCallsTheGetter)
{
    int source = 1;
    int reads = 0;
    ModelValue<int> value([&] {
        ++reads;
        return source * 10;
    });
    EXPECT_EQ(10, value.get());
    source = 2;
    EXPECT_EQ(20, value());
    EXPECT_EQ(2, reads);
}

TEST(ModelValueTest, ListenerRemovesItselfAndOthersMidPass)
{
    ModelValue<int> value([] { return 0; });
    std::vector<std::string> log;
    // Each listener removes itself and every other one: exactly one runs.
    for (intptr_t key = 1; key <= 4; ++key) {
        value.addListener(
            [&, key] {
                log.push_back(std::to_string(key));
                for (intptr_t k = 1; k <= 4; ++k) value.removeListener(k);
            },
            key);
    }
    value.notifyListener();
    EXPECT_EQ(1u, log.size());
    EXPECT_FALSE(value.hasActiveListener());
    value.notifyListener();
    EXPECT_EQ(1u, log.size());

    // A removed key becomes active again when added anew.
    value.addListener([&] { log.push_back("again"); }, 2);
    EXPECT_TRUE(value.hasActiveListener());
    value.notifyListener();
    EXPECT_EQ("again", log.back());

    // A listener removing itself leaves the others' calls undisturbed.
    ModelValue<int> other([] { return 0; });
    int calls = 0;
    other.addListener(
        [&] {
            other.removeListener(10);
            ++calls;
        },
        10);
    other.addListener([&] { ++calls; }, 11);
    other.addListener([&] { ++calls; }, 12);
    other.notifyListener();
    EXPECT_EQ(3, calls);
    other.notifyListener();
    EXPECT_EQ(5, calls);
}

// Stays registered for the process, so it logs into a vector that does too.
std::vector<std::string>& lateLog()
{
    static std::vector<std::string> log;
    return log;
}
class LateModel : public BaseModel {
public:
    void init() override { lateLog().push_back("late.init"); }
    void reset() override { lateLog().push_back("late.reset"); }
};

TEST(ModelMgrTest, SixGlobalsInOrderThenALateModel)
{
    const std::vector<BaseModel*> expected = {&planes_model, &player_model,  &items_model,
                                              &stages_model, &enemies_model, &source_stones_model};
    const auto& models = ModelMgr::getInstance()->getModels();
    ASSERT_GE(models.size(), expected.size());
    EXPECT_EQ(expected, std::vector<BaseModel*>(models.begin(), models.begin() + 6));

    LateModel* late = new LateModel();
    lateLog().clear();
    ModelMgr::getInstance()->addModel(late);
    EXPECT_EQ(late, ModelMgr::getInstance()->getModels().back());
    ModelMgr::getInstance()->reset();
    ModelMgr::getInstance()->init();
    EXPECT_EQ((std::vector<std::string>{"late.reset", "late.init"}), lateLog());
    EXPECT_EQ(static_cast<BaseModel*>(late), late->self.get());
    // Entries are never removed: the late model stays registered for the process.
}

// A sub-model: not registered, copied member-wise as a script assignment does.
class CounterModel : public BaseModel {
public:
    CounterModel()
    {
        count.setGetter([this] { return base * 2; });
    }
    CounterModel& operator=(const CounterModel& other) = default;
    ModelValue<int> count;
    int base = 0;
};

TEST(BaseModelTest, CopyTakesGettersListenersAndFields)
{
    CounterModel* source = new CounterModel();
    CounterModel* target = new CounterModel();
    source->base = 4;
    int calls = 0;
    source->count.addListener([&] { ++calls; }, 1);
    *target = *source;
    EXPECT_EQ(4, target->base);
    EXPECT_EQ(8, target->count.get());
    target->count.notifyListener();
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1u, target->getReferenceCount()); // the bookkeeping stays the target's own
    source->release();
    target->release();
}

} // namespace
