#pragma once
// The large view of one mine slot ("scenes2/mineItemUI") on the mine screen:
// the factory picture or its state animation ("statusEffect"), the lock of a
// closed slot, the build button of an empty one, the collect button of one
// whose output waits, and the collect and upgrade effects. Its callback
// hears 1 after a build has shown its animation, 2 after a collection, 3
// after the info dialog closed.
//
// The slot record is the mine screen's (not owned); replies after that
// screen freed its slots are dropped. Game thread only.

#include <functional>
#include <memory>
#include <string>

#include "System/Screens/MineSlotView.h"

struct MineItem;

class MineItemUI : public MineSlotView {
public:
    using Callback = std::function<void(int code)>;

    // The view inside the widget, at its centre; none when it cannot be made.
    static MineItemUI* create(UIElement* parent, engine::ui::Widget* widget);

    // The first text for "exp", the second for "gold", the third for "tili";
    // "" for any other kind.
    static std::string soundByKind(const std::string& kind, const char* exp, const char* gold, const char* tili);

    void setItemData(MineItem* item, const Callback& callback);
    MineItem* getItem() const { return m_item; }
    void showMineInfo(MineItem* item);

    void initElement(const ElementData* data) override;
    void onClicked(const std::string& widgetName) override;
    void updateUi() override {}

    void afterBuilt(float dt);
    void afterCollected(float dt);

    const std::string& collectedName() const { return m_itemName; }
    int collectedCount() const { return m_itemCount; }

private:
    void setChildVisible(const char* name, bool on);
    void playChild(const char* name, int index);
    void collect();
    void onBuilt();
    void call(int code);

    Callback m_callback;
    std::string m_itemName;
    int m_itemCount = 0;
};
