// Util: node, sprite, shader, file and cache helpers.
#include "Base/App/Util.h"

#include "Base/Data/ElementData.h"
#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Script.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/AppHooks.h"
#include "Base/Data/WatcherData.h"

#include "engine/2d/Component.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/lua/LuaEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <set>

using namespace engine;

namespace {

std::set<std::string> g_plistLoaded; // sheets added by createSprite
Node* g_toast = nullptr;
int g_policy = 0;

const char* const kRemoveUnusedKey = "Util::removeUnusedTextures";

// The 480 x 800 content rectangle centred in the design area.
Rect contentRect()
{
    Size win = Director::getInstance()->getWinSize();
    // Example: a 480 x 854 window gives the origin (0, 27). A window smaller than the content
    // gives a negative origin.
    return Rect((win.width - 480.0f) / 2.0f, (win.height - 800.0f) / 2.0f, 480.0f, 800.0f);
}

// A widget's children that are not its extra render nodes, in order.
std::vector<Node*> plainChildren(Node* node, ui::Widget* widget)
{
    std::vector<Node*> out;
    for (Node* child : node->getChildren())
        if (!widget || !widget->isExtraNode(child)) out.push_back(child);
    return out;
}

// Visits the descendants before the node itself. Extra render nodes are left out of plainChildren
// and walked from the widget's own list, so one that is also a child is handled once.
void walkPause(Node* node, bool pause)
{
    if (!node) return;
    ui::Widget* widget = ui::asWidget(node);
    for (Node* child : plainChildren(node, widget)) walkPause(child, pause);
    if (widget) {
        std::vector<Node*> nodes = widget->getNodes();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) walkPause(*it, pause);
    }
    if (pause)
        node->pause();
    else
        node->resume();
}

} // namespace

Util* Util::getInstance()
{
    static Util* instance = new Util(); // kept for the process
    return instance;
}

void Util::pauseElement(Node* node)
{
    walkPause(node, true);
}
void Util::resumeElement(Node* node)
{
    walkPause(node, false);
}

void Util::setOpacityCascade(Node* node, int opacity, bool withSelf)
{
    if (!node) return;
    ui::Widget* widget = ui::asWidget(node);
    if (withSelf) {
        // The mask wraps instead of clamping: 255 stays 255, but 256 becomes 0 and 300 becomes 44.
        if (NodeRGBA* rgba = node->toNodeRGBA()) rgba->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
        if (widget)
            for (Node* n : std::vector<Node*>(widget->getNodes())) setOpacityCascade(n, opacity, true);
    }
    // The children as they stand, without a copy: setting opacities changes
    // no tree. Called on every step of a fade, so it allocates nothing.
    const std::vector<Node*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        // Children get true even when this call had false, so withSelf = false spares just the
        // starting node and its extra render nodes. Extra nodes are skipped here because the block
        // above deals with them.
        if (child && (!widget || !widget->isExtraNode(child))) setOpacityCascade(child, opacity, true);
    }
}

void Util::setShaderCascade(Node* node, GLProgram* program)
{
    if (!node) return;
    setNodeShader(node, program);
    ui::Widget* widget = ui::asWidget(node);
    if (widget) {
        Node* renderer = widget->getVirtualRenderer();
        // A widget that is its own renderer would recurse forever without the second test.
        if (renderer && renderer != node) setShaderCascade(renderer, program);
        for (Node* n : std::vector<Node*>(widget->getNodes())) setShaderCascade(n, program);
    }
    for (Node* child : plainChildren(node, widget)) setShaderCascade(child, program);
}

void Util::setShaderCascade(Node* node, const std::string& key)
{
    GLProgram* program = ShaderCache::getInstance()->getProgram(key);
    if (program) setShaderCascade(node, program);
}

void Util::setGrayScaleCascade(Node* node, bool dim)
{
    setShaderCascade(node, dim ? "grey_scale_dim" : "grey_scale");
}

void Util::setGray(Node* node, bool grey)
{
    if (grey)
        setGrayScaleCascade(node, false);
    else
        setShaderCascade(node, ShaderCache::SHADER_POSITION_TEXTURE_COLOR);
}

void Util::disableInput(Node* node)
{
    // A missing node fails both casts and returns in the last branch, before getChildren is
    // reached.
    if (auto* layer = dynamic_cast<Layer*>(node)) {
        layer->setTouchEnabled(false);
        layer->setKeypadEnabled(false);
    } else if (auto* rgba = dynamic_cast<LayerRGBA*>(node)) {
        rgba->setTouchEnabled(false);
        rgba->setKeypadEnabled(false);
    } else {
        return; // not a layer: the walk ends on this branch
    }
    // Children that are not layers are not entered, so a layer below a plain node keeps its input.
    for (Node* child : node->getChildren())
        if (isLayer(child)) disableInput(child);
}

Component* Util::getNodeComponent(Node* node, const std::string& name)
{
    if (!node) return nullptr;
    // The node's own component wins over its descendants'. A deep match under the first child is
    // found before a direct one on the second child.
    if (Component* c = node->getComponent(name)) return c;
    for (Node* child : node->getChildren())
        if (Component* c = getNodeComponent(child, name)) return c;
    return nullptr;
}

void Util::setResolutionPolicy(int code)
{
    g_policy = code;
}
float Util::getVFitScale()
{
    return g_policy == 4 ? contentRect().size.height / 800.0f : 1.0f;
}
float Util::getHFitScale()
{
    return g_policy == 3 ? contentRect().size.width / 480.0f : 1.0f;
}

void Util::scaleToFitResolution(Node* node, int flags)
{
    if (!node) return;
    // The codes exclude each other, so one call sets at most one axis: flags 3 changes scaleY
    // under code 4 and scaleX under code 3.
    if (g_policy == 4 && (flags & 1))
        node->setScaleY(getVFitScale());
    else if (g_policy == 3 && (flags & 2))
        node->setScaleX(getHFitScale());
}

Sprite* Util::createSprite(const std::string& path)
{
    std::vector<std::string> pieces = split(path, "/");
    if (pieces.size() <= 1) return Sprite::create(path);
    std::string last = pieces.back();
    pieces.pop_back();
    std::string sheet = join(pieces, "/") + ".plist";
    if (!FileUtils::getInstance()->isFileExist(sheet)) return Sprite::create(path);
    // insert().second is true just for the first use of a sheet, so further sprites from it do not
    // add it again.
    if (g_plistLoaded.insert(sheet).second) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // Once the sheet file exists there is no fallback to the single image: a name missing from the
    // sheet gives no sprite.
    return Sprite::createWithSpriteFrameName(last);
}

Sprite* Util::createResolutionFitImage(const std::string& path, int flags)
{
    Sprite* s = createSprite(path);
    scaleToFitResolution(s, flags);
    return s;
}

bool Util::isPlistLoaded(const std::string& plist)
{
    return g_plistLoaded.count(plist) != 0;
}

Node* Util::getToastNode()
{
    return g_toast;
}

// The first call builds the notice with the label under tag 1 and the background under tag 2;
// later calls find both by tag and change them. Each call then places them, attaches the notice to
// its parent and starts the fade.
void Util::showToast(const std::string& text, float seconds, const Vec2* position, Node* parent)
{
    if (!g_toast) {
        NodeRGBA* notice = NodeRGBA::create();
        notice->setCascadeOpacityEnabled(true);
        // This reference keeps the notice alive when RemoveSelf or the next call takes it off its
        // parent.
        notice->retain();
        g_toast = notice;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("newUi/stage_select.plist");
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("stageseltxtbg.png")) {
            Size s = f->getOriginalSize();
            Scale9Sprite* bg = Scale9Sprite::createWithSpriteFrame(f, Rect(4, 4, s.width - 8, s.height - 8));
            if (bg) notice->addChild(bg, 0, 2);
        }
        Label* label = Label::create(text, "Arial", 21);
        label->setColor(Color3B::WHITE);
        notice->addChild(label, 0, 1);
    } else {
        // The old sequence must end first, or its RemoveSelf could take the new notice away early.
        // The notice also has to leave its old parent before addChild below.
        g_toast->stopAllActions();
        g_toast->removeFromParentAndCleanup(true);
        if (auto* label = dynamic_cast<Label*>(g_toast->getChildByTag(1))) label->setString(text);
    }

    Vec2 pos;
    if (position) {
        pos = *position;
    } else {
        Rect r = contentRect();
        // The height is 16 % of the rectangle's top edge, not of its height: for a 480 x 854
        // window the top is 827, so the text sits at about (240, 132.32).
        pos = Vec2(r.getMidX(), 0.16f * r.getMaxY());
    }
    auto* label = dynamic_cast<Label*>(g_toast->getChildByTag(1));
    if (label) label->setPosition(pos);
    if (auto* bg = dynamic_cast<Scale9Sprite*>(g_toast->getChildByTag(2))) {
        // Measured after the text is set, so the background follows it: a 100 x 25 label gets a
        // 116 x 49 background.
        Size ls = label ? label->getContentSize() : Size();
        bg->setPreferredSize(Size(ls.width + 16, ls.height + 24));
        bg->setPosition(pos);
    }

    Node* target = parent ? parent : Director::getInstance()->getRunningScene();
    if (target) target->addChild(g_toast, g_toast->getLocalZOrder(), g_toast->getTag());
    // The fade-in starts from transparent, also when a notice was showing.
    static_cast<NodeRGBA*>(g_toast)->setOpacity(0);
    // With `seconds` = 2 the sequence takes 2.6 s. RemoveSelf comes last, so the node leaves the
    // tree but stays retained for the next call.
    g_toast->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(seconds), FadeOut::create(0.3f),
                                        RemoveSelf::create()));
}

void Util::initSearchPaths()
{
    const auto& source = AppHooks::get().resourceDir;
    initSearchPaths(source ? source() : std::string());
}

void Util::initSearchPaths(const std::string& resourceDir)
{
    FileUtils* fu = FileUtils::getInstance();
    const std::string& d = resourceDir;
    fu->setSearchPaths({d, d + "/lua", d + "/lua_support"});
    fu->addSearchPath("lua");
    fu->addSearchPath("lua_support");
}

void Util::clearCacheResources()
{
    ArmatureDataManager::getInstance()->purge();
    FileCache::clear();
    // Goes together with the frame clean-up: with a stale entry createSprite would not add the
    // sheet again and would look for frames that were dropped.
    g_plistLoaded.clear();
    GameData::getInstance()->clearElementGroupData();
    GameData::getInstance()->clearWatcherGroupData();
    Director::getInstance()->getScheduler()->schedule(&Util::removeUnusedTextures, getInstance(), 0.0f, false,
                                                      kRemoveUnusedKey);
}

void Util::removeUnusedTextures(float)
{
    // Makes the step run once per request; the key and the target must be those given to schedule.
    Director::getInstance()->getScheduler()->unschedule(kRemoveUnusedKey, getInstance());
    // Frames go first because a frame holds a reference to its texture, which would otherwise
    // still count as used.
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void Util::unloadLuaModules()
{
    LuaEngine::getInstance()->executeScriptFile("../editorRes/unload_module.lua");
}

void Util::postPush(const std::string& name, int time, const std::string& suffix)
{
    for (const PushData& row : GameData::getInstance()->getPushTable()) {
        if (row.name != name) continue;
        const auto& show = AppHooks::get().showPush;
        if (show) show(name + suffix, row.title, row.message, time);
        // The first row of that name ends the search, even without a hook to show it.
        return;
    }
}

void Util::getElementForms(const std::string& cname, std::vector<std::string>& forms)
{
    GameData* gd = GameData::getInstance();
    ElementData* data = gd->getElementDataByCName(cname);
    if (!data) return;
    // Ends cycles: when A turns into B and B back into A, the walk from A lists A and B and stops
    // at the second A.
    if (std::find(forms.begin(), forms.end(), cname) != forms.end()) return;
    forms.push_back(cname);
    for (WatcherData* watcher : data->watchers) {
        if (!watcher) continue;
        if (!watcher->getReference().empty()) {
            watcher = gd->getWatcherDataByCName(watcher->getReference());
            // Leaves this call alone: forms found so far stay, and a caller further up the
            // recursion goes on with its next script.
            if (!watcher) return; // the whole collection stops here
        }
        for (const ActionData& action : watcher->actions)
            for (const Script& script : action.scripts) {
                // Both branches are walked whatever the condition is, since either could run.
                parseExp(script.thenExp, cname, forms);
                parseExp(script.elseExp, cname, forms);
            }
    }
}

void Util::parseExp(const Exp& call, const std::string&, std::vector<std::string>& forms)
{
    if (!call.isParsed() || call.cmdName != "transformTo" || call.params.empty()) return;
    getElementForms(call.params[0].strValue, forms);
}
