#pragma once
// What the generated "Element" package (Element.pkg) sees: the game's
// classes, the engine types under their script names, the package's
// constants and the script functions that have no native member of their own.

#include <string>

extern "C" {
#include <lua.h>
}

#include "Base/App/SoundMgr.h"
#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "Base/Element/UIElement.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Battle/World.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/EnemyIconElement.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/PlaneDemoELement.h"
#include "System/UI/RoleIcon.h"
#include "System/UI/StartScene.h"
#include "System/UI/TabListElement.h"
#include "engine/armature/Armature.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

// The engine types by the names the scripts know them by.
using Vec2 = engine::Vec2;
using Color3B = engine::Color3B;
using Node = engine::Node;
using Armature = engine::Armature;
using Widget = engine::ui::Widget;
using ListView = engine::ui::ListView;

// Position types of particle systems (setAmParticlePosType) and the events of
// a text-input listener.
enum {
    kCCPositionTypeFree = 0,
    kCCPositionTypeRelative = 1,
    kCCPositionTypeGrouped = 2,
    TextInputEventBegin = TEXT_INPUT_EDITING_BEGAN,
    TextInputEventEnd = TEXT_INPUT_EDITING_ENDED,
};

// Pushes an engine object so that the same object is always the same script
// value and a dead one reads null (it leaves the object map as it dies).
// The pointer is one of the type named (the generated code casts it to void*).
void elementScriptPushRef(lua_State* L, void* object, const char* typeName);

// The dotted path of instance names from the element up to its scene /
// of widget names up through the elements, logged after the text.
void printElementTouchPath(BaseElement* element, const std::string& text);
void printWidgetTouchPath(BaseElement* element, const std::string& text);
std::string elementTouchPath(BaseElement* element);
std::string widgetTouchPath(BaseElement* element);

// Script functions read from fields or named apart from their native member.
namespace ElementScript {
inline float getRadians(BaseElement* e)
{
    return e->getDirectionRad();
}
inline bool getTouchEnable(BaseElement* e)
{
    return e->isTouchEnable();
}
inline bool isDragSource(BaseElement* e)
{
    return e->isDragSourceEnable();
}
inline bool isDragTarget(BaseElement* e)
{
    return e->isDragTargetEnable();
}
inline Armature* getAm(BaseElement* e)
{
    return e->getArmature();
}
inline Node* getContent(BaseElement* e)
{
    return e->getAmNode();
}
void setTitle(ConfirmDialog* dialog, const std::string& text);
inline BaseElement* createElement(BaseElement* e, const std::string& names)
{
    return e->createElement(names, "this");
}
inline void setPlayerBuf(StageModel* stage, int percent)
{
    stage->buffPercent = percent;
}
} // namespace ElementScript
using namespace ElementScript;

// The generated opener (tolua++ -n ElementGen).
int tolua_ElementGen_open(lua_State* L);
