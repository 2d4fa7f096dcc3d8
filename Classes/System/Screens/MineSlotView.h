#pragma once
// The base of the mine screen's views and dialogs that show one slot record
// of the mine screen: the record and the token of the list that holds it.
// The record is read only while the token lives, so a view that outlives the
// screen's slots never touches freed records. Game thread only.

#include <functional>
#include <memory>

#include "Base/Element/UIElement.h"
#include "System/Model/MineModel.h"

class MineSlotView : public UIElement {
protected:
    void holdSlot(MineItem* item)
    {
        m_item = item;
        m_token = item ? item->list : std::weak_ptr<const void>();
    }
    // The slot while the mine screen still holds it, else none.
    MineItem* liveItem() const { return m_item && !m_token.expired() ? m_item : nullptr; }

    // Runs the callback once: it is emptied first.
    static void callOnce(std::function<void()>& callback)
    {
        std::function<void()> once;
        once.swap(callback);
        if (once) once();
    }

    MineItem* m_item = nullptr; // the mine screen's
    std::weak_ptr<const void> m_token;
};
