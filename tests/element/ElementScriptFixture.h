#pragma once
// An element class for script tests, with a command table and a test table of
// its own in front of the base ones, and a fixture that runs elements in a
// scene and drives their frame counter by hand.

#include <string>
#include <utility>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ScriptTable.h"
#include "Base/Element/Watcher.h"
#include "Base/Data/WatcherData.h"
#include "support/EngineFixture.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"

class TestElement : public BaseElement {
public:
    static TestElement* create(const std::string& cname = "test/element")
    {
        auto* e = new TestElement();
        e->init();
        e->m_cName = cname;
        e->autorelease();
        return e;
    }

    using BaseElement::m_classType;
    using BaseElement::m_cName;
    using BaseElement::m_dead;
    using BaseElement::m_frames;
    using BaseElement::m_framesWatched;
    using BaseElement::m_restrainResult;

    engine::Action* createAction(const std::string& command, const std::vector<Param>& params,
                                 const std::vector<InitParam>& initParams) override;
    ConditionFunc createConditionFunc(const std::string& name, const std::vector<Param>& params) override;

    // "mark(n)" records (n, the frame counter) when it runs.
    std::vector<std::pair<int, int>> marks;
    // "Count" tests answer `countAnswer` and count their calls.
    int countCalls = 0;
    bool countAnswer = true;

    // The layout widget (retained, as the element's own).
    void setWidget(engine::ui::Widget* widget) { engine::assignRetained(m_widget, widget); }
    void setData(ElementData* data) { m_data = data; } // the caller's reference passes to the element
};

// The fixture's elements run in a running scene; `frameTo` plays the
// element's per-frame watcher report for one value of its frame counter and
// then steps one director frame, so actions a watcher starts at value v run
// (their first step) in that frame.
class ElementScriptTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
        element = TestElement::create();
        scene->addChild(element);
        frames(1);
    }
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        EngineTest::TearDown();
    }
    void frameTo(TestElement* e, int value)
    {
        e->m_frames = value;
        if (e->m_framesWatched) e->m_framesWatched = e->updateWatcherOfVal(&e->m_frames);
        frames(1);
    }
    void framesTo(TestElement* e, int from, int to)
    {
        for (int v = from; v <= to; ++v) frameTo(e, v);
    }
    // Collects error log lines.
    void captureLog()
    {
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) log.push_back(line);
        });
    }
    static std::vector<Script> scripts(const std::vector<std::string>& texts)
    {
        std::vector<Script> out(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) out[i].parse(texts[i]);
        return out;
    }
    engine::Scene* scene = nullptr;
    TestElement* element = nullptr;
};
