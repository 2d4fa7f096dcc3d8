#pragma once
// The batch confirmation ("scenes/DepotSaleConfirm"): a row of item icons
// with their counts ("list_prop", cells of "ui/depotGridItem.ExportJson"),
// what they bring ("panel_got_icon", "text_got_money") and one request for
// all of them on "btn_confirm". Its two builders offer to pour every engine
// oil into the experience pool (10028 use type 2) and to sell every useless
// item (10027); with nothing of that kind held they run their callback at
// once and open nothing. Game thread only.

#include <functional>
#include <string>
#include <vector>

#include "Base/Element/UIElement.h"

class ItemData;

class DepotSaleConfirm : public UIElement {
public:
    using Callback = std::function<void()>;

    // Width of one cell of the list before the margin.
    static constexpr int kCellWidth = 84;

    // On the running world's "this" layer at its centre, filled by setData;
    // none without a world or when the data builds another class.
    static DepotSaleConfirm* showDialog(int kinds, const std::string& title, const std::string& hint,
                                        const std::string& caption, const std::string& gainItem, int gainAmount);

    // "获得了%s%d" of the first item the last reply raised; "" when none.
    static std::string getTips();
    // The item rows of that type, in table order, held at least once.
    static void getProps(int type, std::vector<const ItemData*>& list);

    static void importAllExp(const Callback& callback);
    static void sellAllUselessProps(const Callback& callback);

    void setData(int kinds, const std::string& title, const std::string& hint, const std::string& caption,
                 const std::string& gainItem, int gainAmount);
    void setCallback(const Callback& onConfirm, const Callback& onCancel);
    void addItem(const std::string& name, int count);
    void setGotMoney(int amount);
    void close();

    void updateUi() override {}
    void onClicked(const std::string& widgetName) override;

private:
    // Opens the confirmation of every held item of the type, with their gain
    // (per-piece value times the held count), sending `request` on confirm.
    static void confirmAll(int type, const std::string& title, const std::string& hint, const std::string& caption,
                           const std::string& gainItem, int (*perPiece)(const ItemData&),
                           void (*request)(const std::function<void()>&), const Callback& callback);

    Callback m_onConfirm;
    Callback m_onCancel;
};
