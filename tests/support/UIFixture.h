#pragma once
// Screens in a running scene rooted by a real World, over the bundled content
// pack (its screens' element groups and layouts) and the test group "uitest"
// (tests/ui/fixtures), with the element classes registered
// and the screen services installed. Textures the pack's layouts use are
// loaded before the live Refs are counted; the file cache and the waiting tip
// are let go before the count is checked.

#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Element/ScreenServices.h"
#include "Base/Element/UIElement.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/GameSetup.h"
#include "System/Model/PlanesVarData.h"
#include "System/UI/IconFrames.h"
#include "System/UI/ScreenSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Widget.h"
#include "support/WorldFixture.h"

class UITest : public WorldTest {
protected:
    static void SetUpTestSuite()
    {
        // The fixture's group list (the screens' groups of the pack and the
        // test group "uitest") and layouts shadow the pack's.
        engine::FileUtils::getInstance()->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/ui/fixtures/"});
        engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData* gd = GameData::getInstance();
        gd->loadElementGroup("newData/data_elementgroup.json");
        gd->loadWatcherGroup("newData/data_watchergroup.json");
    }

    void SetUp() override
    {
        // Textures stay cached across tests: load the ones the tips and the
        // waiting tip use before the live Refs are counted.
        for (const char* image : {"screen_border.png", "ui/waiting_ring.png", "ui/while_rect.png"})
            engine::TextureCache::getInstance()->addImage(image);
        // The icons' sheets (frames and their texture) likewise.
        IconFrames::addAllSheets();
        // Plane icons follow the plane cache, a singleton made on first use.
        PlanesVarData::getInstance();
        ScreenServices::reset();
        ScreenSetup::installScreenServices();
        WorldTest::SetUp();
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }

    void TearDown() override
    {
        engine::setLogSink(nullptr);
        // Screens that ask the server on opening made the connection manager
        // (a Ref) and queued their requests: both go with the test.
        NetworkManager::destroyInstance();
        UIElement::removeWaitingTip();
        FileCache::clear();
        ScreenServices::reset();
        WorldTest::TearDown();
    }

    // A screen of the pack by name, created by the world in itself ("this").
    template <typename T = UIElement>
    T* screen(const std::string& name)
    {
        auto* e = dynamic_cast<T*>(world->createElement(name, "this"));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }

    // The elements of that data name that the world holds as children.
    std::vector<BaseElement*> inWorld(const std::string& cname) const
    {
        std::vector<BaseElement*> found;
        for (engine::Node* child : world->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == cname) found.push_back(e);
        return found;
    }

    // Simulates the end of a touch on the screen's widget of that name.
    static void click(BaseElement* screen, const std::string& widget)
    {
        engine::ui::Widget* w = screen->findWidgetByName(widget);
        ASSERT_NE(w, nullptr) << widget;
        screen->onWidgetTouchEvent(w, engine::ui::TouchEventType::Began);
        screen->onWidgetTouchEvent(w, engine::ui::TouchEventType::Ended);
    }

    // The action the element's command tables build for a call with these
    // argument texts (none when they build none).
    static engine::Action* command(BaseElement* e, const std::string& name, const std::vector<std::string>& args)
    {
        std::vector<Param> params(args.size());
        for (size_t i = 0; i < args.size(); ++i) params[i].valid = params[i].parse(args[i], 0, args[i].size());
        return e->createAction(name, params, std::vector<InitParam>());
    }

    std::vector<std::string> errors;
};
