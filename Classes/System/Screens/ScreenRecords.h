#pragma once
// The reply handler that hands a list of records to the screen that asked:
// while the screen lives it frees the records it held, keeps the new ones and
// runs `then`; once it went, the records are freed unread. `clear` is the
// request service's clear of that list. Game thread only.

#include <functional>

#include "Base/Element/BaseElement.h"
#include "System/Model/ServiceList.h"
#include "engine/base/WeakRef.h"

template <class Screen, class T, class ClearFn>
std::function<void(ServiceList<T>&)> keepRecords(Screen* screen, ServiceList<T> Screen::*held, ClearFn clear,
                                                 std::function<void(Screen&)> then)
{
    engine::WeakRef<BaseElement> self(screen);
    return [self, held, clear, then](ServiceList<T>& records) {
        auto* s = static_cast<Screen*>(self.get());
        if (!s) {
            clear(records);
            return;
        }
        clear(s->*held);
        s->*held = records;
        if (then) then(*s);
    };
}
