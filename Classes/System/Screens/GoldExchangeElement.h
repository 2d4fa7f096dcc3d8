#pragma once
// The gold exchange ("uic/goldExchange"): gold for diamonds, one exchange or
// ten at once, within the day's number of exchanges. The server prices each
// exchange and decides its gold and critical multiple; the dialog shows the
// day's count ("text_times"), the price and gold of one exchange, and reveals
// the results of each exchange in "list_buy_result" one row every 0.4 s,
// below the earlier ones. Ten at once is the VIP function "tip104" and is
// confirmed first (GoldExchangeConfirm). Both buy buttons stay disabled until
// the first reply.
//
// The element owns the exchange state it shows (replaced and freed on each
// reply, freed when it leaves); replies arriving after it went are freed
// unread. Leaving after at least one exchange refreshes the task list's
// owner. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"
#include "System/UI/UIWrapper.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"

struct BuyGoldInfo;
struct BuyGoldItem;

class GoldExchangeElement : public UIElement {
public:
    // The VIP function of ten exchanges at once.
    static const char* const kTenTimesFunc;

    // Fills one result row ("text_diamond_paid", "text_gold_got",
    // "text_crit_multiple" shown from a multiple of 2).
    static void fillResultRow(engine::ui::Widget* row, const BuyGoldItem& result);

    ~GoldExchangeElement() override;

    void initElement(const ElementData* data) override;
    void onExit() override;
    void updateUi() override { show(); }
    void onClicked(const std::string& widgetName) override;

    // A query without exchanging.
    void getData();
    void show();
    // Reveals the next result, or stops the reveal after the last.
    void showResult(float dt);
    void scrollToBottom(float dt);
    void exchangeOnce();
    void exchangeTen();

    const BuyGoldInfo* getInfo() const { return m_info; }
    bool hasExchanged() const { return m_exchanged; }

private:
    // Exchanges left today; 0 without a state.
    int timesLeft() const;
    // Sends `times` exchanges (0: a query); the reply becomes the state.
    void buy(int times);
    void takeInfo(BuyGoldInfo* info, bool exchanged);
    void createIcons();

    BuyGoldInfo* m_info = nullptr; // owned
    bool m_exchanged = false;
    int m_nextResult = 0;
    bool m_iconsMade = false;
    engine::WeakRef<BaseElement> m_goldIcon;
    engine::WeakRef<BaseElement> m_goldIconSmall;
    engine::WeakRef<BaseElement> m_diamondIcon;
    UIWrapper<> m_buyOnce{this, "btn_buy_once"};
    UIWrapper<> m_buyTen{this, "btn_buy_ten"};
    UIWrapper<> m_times{this, "text_times"};
    UIWrapper<> m_diamondNumber{this, "text_diamond_number"};
    UIWrapper<> m_goldNumber{this, "text_gold_number"};
    UIWrapper<engine::ui::ListView> m_results{this, "list_buy_result"};
};
