#pragma once
// The confirmation of ten gold exchanges at once ("uic/goldExchangeConfirm"):
// their price ("text_diamond_paid") and gold ("text_gold_got") beside small
// diamond and gold pictures. "btn_ok" closes the dialog panel "panel_middle"
// and then runs the confirm callback; closing without confirming is the
// element data's. Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class GoldExchangeConfirm : public UIElement {
public:
    using Callback = std::function<void()>;

    // On the running world's "this" layer at its centre; none without a
    // world or when the data builds another class (that element is removed).
    static GoldExchangeConfirm* showDialog(int tenPrice, int tenGold, const Callback& onConfirm);

    // The item's icon in the owner's placeholder as a bare picture: no
    // details tip, grade frame, background or count. None without the
    // placeholder.
    static BaseElement* createPicture(UIElement* owner, const char* holder, const char* item);

    void setParam(int tenPrice, int tenGold, const Callback& onConfirm);
    void show();
    void updateUi() override { show(); }
    void onClicked(const std::string& widgetName) override;

    int getTenPrice() const { return m_tenPrice; }
    int getTenGold() const { return m_tenGold; }

private:
    int m_tenPrice = 0;
    int m_tenGold = 0;
    Callback m_onConfirm;
    bool m_iconsMade = false;
    engine::WeakRef<BaseElement> m_goldIcon;
    engine::WeakRef<BaseElement> m_diamondIcon;
};
