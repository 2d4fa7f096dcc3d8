#pragma once
// The hangar's screens over the content pack (its plane, skill, equipment,
// refine and source-stone tables; its screens' element data and layouts, with
// the group list of tests/hangar/fixtures, which adds the source-stone icons)
// in a running World, talking to the local game server. Planes are owned by
// holding their item; plane records come from PlaneInfo texts.

#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "support/ShopFixture.h"
#include "Base/App/Util.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/SourceStonesModel.h"
#include "System/Network/protobuf/PlaneMessage.pb.h"
#include "System/UI/PlaneSelectElement.h"
#include "engine/lua/LuaEngine.h"
#include "support/ElementPackageSupport.h"

class HangarTest : public ShopTest {
protected:
    static void SetUpTestSuite()
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/hangar/fixtures/"});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
        GameSetup::registerElementClasses();
        GameData* gd = GameData::getInstance();
        gd->reset();
        gd->preloadData();
        // Element groups load on first use and stay loaded: the ones the
        // hangar's screens use, before any Refs are counted.
        for (const char* name : {"source/red.png", "scenes/planeSelect", "uic/plane_list_item", "uic2/tip"})
            gd->getElementDataByCName(name);
        // The script engine with the script package, as the game opens it
        // (the stats ask the wingman module; the pack's views run scripts
        // of their own); it lives for the process.
        openElementPackageInFreshState();
        // One pass of the screens over the plane models fills what their
        // first making caches (it outlives every test).
        items_model.init();
        source_stones_model.init();
        planes_model.init();
        IconFrames::addAllSheets();
        engine::Scene* scene = nullptr;
        World* w = startWorldScene(scene);
        PlaneSelectElement::m_planeIndex = 0;
        for (const char* name : {"scenes/planeSelect", "scenes/planeList", "scenes/planeRefine"})
            w->createElement(name, "this");
        engine::Director::getInstance()->stepFrame();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        PlaneSelectElement::m_planeIndex = -1;
        planes_model.reset();
        FileCache::clear();
    }

    void SetUp() override
    {
        BaseElement::clearSceneStack();
        // The item and stone catalogues are made again, before the live Refs
        // are counted; the plane models after, as the test's own.
        PlanesVarData::getInstance()->reset();
        items_model.init();
        source_stones_model.init();
        // Textures stay cached across tests: the ones the hangar's pictures use.
        for (const char* image : {"particle/fire.png", "ui/kinds_bar.png", "ui/while_rect.png"})
            engine::TextureCache::getInstance()->addImage(image);
        // So do the shader programs of the grey looks.
        for (const char* program : {"grey_scale", "grey_scale_dim"})
            engine::ShaderCache::getInstance()->getProgram(program);
        ShopTest::SetUp();
        planes_model.init();
        PlayerVarData::getInstance()->roleLevel = 50;
        PlaneSelectElement::m_planeIndex = -1;
    }

    void TearDown() override
    {
        PlaneSelectElement::m_planeIndex = -1;
        planes_model.setRefinePlane(nullptr);
        planes_model.setExpItem("");
        // The screens go first (their bindings listen to the models), then
        // the models, before the live Refs are counted.
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        BaseElement::clearSceneStack();
        planes_model.reset();
        for (auto& item : ItemsVarData::getInstance()->itemCounts) item.second = 0;
        // Made again, the catalogue drops the item models made on demand.
        items_model.init();
        PlanesVarData::getInstance()->reset();
        ShopTest::TearDown();
    }

    // Scripts a reply from protobuf text; required fields left out read as
    // their defaults (plane records are long).
    void reply(int command, const std::string& text)
    {
        const CommandInfo* row = CommandTable::findFor(command, nullptr);
        ASSERT_NE(row, nullptr) << command;
        auto message = CommandTable::newMessage(row->response);
        ASSERT_NE(message, nullptr) << command;
        google::protobuf::TextFormat::Parser parser;
        parser.AllowPartialMessage(true);
        ASSERT_TRUE(parser.ParseFromString(text, message.get())) << text;
        fillRequired(message.get());
        std::string data;
        message->SerializePartialToString(&data);
        server.script(command, peers::Answer::success(data));
    }
    // Sets every required field left out to its default, so the client reads
    // the reply as whole.
    static void fillRequired(google::protobuf::Message* m)
    {
        using google::protobuf::FieldDescriptor;
        const google::protobuf::Reflection* r = m->GetReflection();
        const google::protobuf::Descriptor* d = m->GetDescriptor();
        for (int i = 0; i < d->field_count(); ++i) {
            const FieldDescriptor* f = d->field(i);
            if (f->is_repeated()) {
                if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
                    for (int k = 0; k < r->FieldSize(*m, f); ++k) fillRequired(r->MutableRepeatedMessage(m, f, k));
                continue;
            }
            if (!f->is_required() || r->HasField(*m, f)) continue;
            switch (f->cpp_type()) {
            case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(m, f, 0); break;
            case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(m, f, 0); break;
            case FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(m, f, 0); break;
            case FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(m, f, 0); break;
            case FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(m, f, 0); break;
            case FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(m, f, 0); break;
            case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(m, f, false); break;
            case FieldDescriptor::CPPTYPE_ENUM: r->SetEnum(m, f, f->default_value_enum()); break;
            case FieldDescriptor::CPPTYPE_STRING: r->SetString(m, f, ""); break;
            case FieldDescriptor::CPPTYPE_MESSAGE: fillRequired(r->MutableMessage(m, f)); break;
            }
        }
    }

    // Writes one plane record (protobuf text of a PlaneInfo) and owns the
    // plane by its item.
    void own(const std::string& plane, const std::string& record = "")
    {
        userdata::PlaneInfo info;
        google::protobuf::TextFormat::Parser parser;
        parser.AllowPartialMessage(true);
        ASSERT_TRUE(parser.ParseFromString("name: '" + plane + "' owned: true " + record, &info)) << record;
        PlanesVarData::getInstance()->updatePlaneData(&info);
        ItemsVarData::getInstance()->getItem(plane) = 1;
        planes_model.updatePlanesOwnedFirst();
    }
    // Six equipment slots of the plane's first break level.
    static std::string sixEquips()
    {
        const char* const names[] = {"equip_radar1", "equip_engine1", "equip_armor1",
                                     "equip_gun1",   "equip_wing1",   "equip_chip1"};
        std::string out;
        for (int i = 0; i < 6; ++i)
            out += " equips { index: " + std::to_string(i) + " name: '" + names[i] + "' level: 0 }";
        return out;
    }
    // The plane models made again from the records (a login's reload).
    static void reloadPlanes()
    {
        planes_model.reset();
        planes_model.init();
    }
    static void clearTips()
    {
        for (engine::Node* child : std::vector<engine::Node*>(tipWorld()->getChildren()))
            if (auto* tip = dynamic_cast<BaseElement*>(child))
                if (tip->getCName() == "uic2/tip" || tip->getCName() == "uic2/tip_long") tip->RemoveSelf();
    }
    static void setCount(const std::string& item, int count) { ItemsVarData::getInstance()->getItem(item) = count; }

    // The hangar pushed and opened on a plane, as the plane list does.
    PlaneSelectElement* hangarOn(const std::string& plane)
    {
        PlaneSelectElement::m_planeIndex = -1;
        auto* hangar = dynamic_cast<PlaneSelectElement*>(BaseElement::pushScene("scenes/planeSelect"));
        EXPECT_NE(hangar, nullptr);
        if (hangar) hangar->setPlane(plane);
        frames(2);
        return hangar;
    }

    std::vector<std::string> tips() const
    {
        std::vector<std::string> found;
        for (engine::Node* child : tipWorld()->getChildren()) {
            auto* tip = dynamic_cast<BaseElement*>(child);
            if (tip && (tip->getCName() == "uic2/tip" || tip->getCName() == "uic2/tip_long"))
                found.push_back(text(tip, "Label_msg"));
        }
        return found;
    }
    // The world of the running scene (a pushed scene has its own).
    static BaseElement* tipWorld() { return UIElement::getRunningWorld(); }
    static std::vector<BaseElement*> inWorldOf(BaseElement* w, const std::string& cname)
    {
        std::vector<BaseElement*> found;
        if (!w) return found;
        for (engine::Node* child : w->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getCName() == cname) found.push_back(e);
        return found;
    }
    // The message of the last two-button question in the running world, or "<none>".
    static std::string runningQuestion()
    {
        std::vector<BaseElement*> open = inWorldOf(tipWorld(), "uic/confirmDialogTwo");
        auto* dialog = open.empty() ? nullptr : dynamic_cast<ConfirmDialog*>(open.back());
        return dialog ? dialog->getMessage() : "<none>";
    }
    static void pressOk()
    {
        frames(2); // the dialog's button watchers start
        std::vector<BaseElement*> open = inWorldOf(tipWorld(), "uic/confirmDialogTwo");
        ASSERT_FALSE(open.empty());
        click(open.back(), "btn_ok");
        frames(2);
    }
};
