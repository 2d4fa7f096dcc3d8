#pragma once
// The icon of one resource of an explored planet ("uic/ResourceIcon"): its
// price and a lock while it is not mined, a count-down and the mining effect
// while it is mined, a pulsing "collect" state when mining is done, ruins
// once collected. A tap starts mining for diamonds, opens the speed-up
// dialog while mining, or collects. It reads the exploration model directly
// and redraws every 0.5 s until the resource is collected; each effect
// starts once per icon.
//
// The two effect armatures belong to their panels. Replies after the icon
// went are dropped. Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/WeakRef.h"

class Explore_ResourceData;
namespace engine {
class Armature;
} // namespace engine

class ResourceIcon : public UIElement {
public:
    static const char* const kSheet;
    static const char* const kEffectFile;
    static const char* const kEffect;

    static ResourceIcon* create(UIElement* owner, engine::ui::Widget* widget);

    void setall(int starIndex, int resIndex);
    void setDataByName(const std::string& name);
    void setImage(const std::string& frame);
    void show();
    void mutUpdate(float dt);
    void onClicked(const std::string& widgetName) override;
    void updateUi() override {}
    void animationEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& movement);
    void animationEvent2(engine::Armature* armature, engine::MovementEventType type, const std::string& movement);
    static std::string timeintostr(int seconds);

    std::function<void()> changeCallback;
    // Set when mining is seen ending, so the finish effect plays first.
    void setFinishEffectPending() { m_finishEffectPending = true; }

    int getStarIndex() const { return m_starIndex; }
    int getResIndex() const { return m_resIndex; }
    const Explore_ResourceData* getResData() const { return m_resData; }
    bool isFinishEffectPending() const { return m_finishEffectPending; }
    engine::Armature* getMiningArmature() const { return m_miningArmature.get(); }
    engine::Armature* getDiamondArmature() const { return m_diamondArmature.get(); }

private:
    void collect();
    void buyPower();
    void openSpeedDialog();
    bool inDiamondPanel() const;

    const Explore_ResourceData* m_resData = nullptr;
    int m_starIndex = 0;
    int m_resIndex = 0;
    std::string m_resId;
    bool m_refreshRequested = false;
    bool m_miningShown = false;
    bool m_collectableShown = false;
    bool m_ruinsShown = false;
    bool m_lockShown = false;
    bool m_finishEffectPending = false;
    // Children of their panels; the price effect leaves its panel (and goes)
    // once mining starts, so both are named weakly.
    engine::WeakRef<engine::Armature> m_miningArmature;
    engine::WeakRef<engine::Armature> m_diamondArmature;
    UIWrapper<> m_image{this, "image_res"};
    UIWrapper<> m_lock{this, "image_lock"};
    UIWrapper<> m_time{this, "label_time"};
    UIWrapper<> m_diamondNum{this, "label_diamondNum"};
    UIWrapper<> m_num{this, "label_num"};
    UIWrapper<> m_mining{this, "panel_mining"};
    UIWrapper<> m_diamond{this, "panel_diamond"};
};
