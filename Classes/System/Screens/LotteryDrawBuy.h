#pragma once
// The draw dialog ("scenes2/lotteryDrawBuy"): one draw or ten (10022 "one" /
// "ten") and the reveal of the prizes. The drawing effect ("drawEffect")
// plays animation 0 for 6.25 s, then animation 1; then each prize flies from
// "panel_icon_container_start" to its slot in 0.3 s while its icon turns
// twice, one after another. A whole plane or wingman, or ten and more
// fragments of a plane or wingman the player owns (the server turned the
// duplicate into fragments), open the plane-get dialog before the reveal
// goes on. The buy area is disabled while a reveal runs; "btn_buy" draws
// again in the same mode after a diamond check. Closing hands the latest
// free-draw time to the hub. The prizes are the dialog's, freed when a newer
// reply replaces them and when it leaves. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"
#include "System/Model/ServiceList.h"
#include "System/Model/ShopModel.h"

class MaterialIcon;

class LotteryDrawBuy : public UIElement {
public:
    using FreeTimeFn = std::function<void(int freeTime)>;
    // Opens the plane-get dialog over the parent for the plane with a note;
    // `done` runs when it closes. False when none opened (`done` never runs).
    using PlaneGetFn = std::function<bool(BaseElement* parent, const std::string& plane, const std::string& note,
                                          const std::function<void()>& done)>;

    static constexpr int kTenSlots = 10;
    static constexpr float kEffectTime = 6.25f;
    static constexpr float kFlyTime = 0.3f;

    // On the running world's "this" layer at its centre, then setData (which
    // draws at once, without a diamond check: the caller made it). None
    // without a world or when the data builds another class.
    static LotteryDrawBuy* showDialog(int price, bool single, const FreeTimeFn& onClose);

    // The seam to the plane-get dialog; by default "scenes/planeGetDialog" on
    // the parent's "world" layer, shown by its script function "showPlane".
    // A prize whose dialog cannot open is revealed at once.
    static void setPlaneGetDialog(const PlaneGetFn& open);
    static bool showPlaneGetDialog(BaseElement* parent, const std::string& plane, const std::string& note,
                                   const std::function<void()>& done);

    ~LotteryDrawBuy() override;

    void setData(int price, bool single, const FreeTimeFn& onClose);
    void initElement(const ElementData* data) override;
    void onApplyInitParam(const std::string& name, int op, const Param& value) override;
    void onClicked(const std::string& widgetName) override;
    void updateUi() override {}
    // Frees the prizes and hands the free-draw time to the hub once the
    // dialog goes for good (not while a pushed scene merely covers it).
    void cleanup() override;

    void hideButton(bool hide);
    void show();
    void showButton();
    void buyOne();
    void buyTen();
    void refresh(float dt);
    void showAnimation1();
    void showAnimation2(float dt);
    void showAnimation3();
    void inflateItemToPanel(int index, engine::ui::Widget* slot);
    void startAnimation(float dt);
    void showAnimation(int index);
    void animationDone();

    bool isSingle() const { return m_single; }
    int getPrice() const { return m_price; }
    int getFreeTime() const { return m_freeTime; }
    int getRevealIndex() const { return m_revealIndex; }
    const std::vector<engine::ui::Widget*>& getSlots() const { return m_slots; }
    const std::vector<MaterialIcon*>& getPrizeIcons() const { return m_icons; }
    const ServiceList<LotteryPropItem>& getPrizes() const { return m_prizes; }

private:
    using UIElement::draw;
    void draw(bool single);
    // A single draw the last single-draw reply made free by now (the price
    // reads "本次免费"); unknown (-1) before any single-draw reply.
    bool isFreeNow() const;

    bool m_single = true;
    std::vector<engine::ui::Widget*> m_slots;  // widgets of the layout
    std::vector<MaterialIcon*> m_icons;        // children of the slots
    std::vector<engine::ui::Widget*> m_labels; // children of the slots
    int m_price = 100;
    int m_freeTime = -1;
    FreeTimeFn m_onClose;
    std::string m_boughtItem;
    int m_boughtCount = 0;
    int m_revealIndex = 0;
    int m_cellIndex = 0;
    bool m_cellFlag = false;
    std::string m_planeId;
    ServiceList<LotteryPropItem> m_prizes; // owned
};
