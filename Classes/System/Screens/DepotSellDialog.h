#pragma once
// The count dialog of one item ("scenes/depotSellDialog"): sells a chosen
// number of pieces (mode 0, 10008) or pours a chosen number of one engine oil
// into the experience pool (mode 1, 10028 use type 1). The count stays
// between 1 and the held amount; the reply closes the dialog and runs the
// completion, which was taken out of the dialog first. A failed request
// leaves it open. Game thread only.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class ItemData;

class DepotSellDialog : public UIElement {
public:
    using Callback = std::function<void()>;
    enum Mode { kSell = 0, kUseOil = 1 };

    // On the running world's "this" layer at its centre; none without a
    // world or when the data builds another class.
    static DepotSellDialog* showDialog(int mode, const ItemData* item, const Callback& onDone);

    void setItemData(int mode, const ItemData* item, const Callback& onDone);
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    int getCount() const { return m_count; }
    int getMode() const { return m_mode; }
    const ItemData* getItem() const { return m_item; }

private:
    int held() const;
    void setCount(int count);
    void send();

    int m_count = 1;
    int m_mode = kSell;
    const ItemData* m_item = nullptr;
    Callback m_onDone;
    engine::WeakRef<BaseElement> m_itemIcon;
    engine::WeakRef<BaseElement> m_gainIcon;
    engine::WeakRef<BaseElement> m_gainIcon2;
};
