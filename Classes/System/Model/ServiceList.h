#pragma once
// The shape every request service of the feature screens shares.
//
// - One request per operation; the completion callback comes last and runs on
//   the game thread after the reply's side lists and the service's own reply
//   handling. A failed request never calls it (the network layer reports the
//   failure); an empty callback builds no records.
// - Records handed to a callback are heap objects in a ServiceList; they belong
//   to the receiver, who frees them with the service's clear overload (nested
//   lists first).
// - Reply handlers write "<Class>::<operation> done" to the debug log.
//
// A ServiceList carries a liveness token: clearing or destroying the list ends
// it. Replies that write into records the caller still holds (a shop refresh,
// the mine slots) keep a weak reference to the token taken at sending and are
// dropped when it has ended, so a reply never reaches freed records.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

// The list builders of the services take the repeated fields of a reply.
namespace google {
namespace protobuf {
template <class T>
class RepeatedPtrField;
}
}  // namespace google

template <class T>
class ServiceList : public std::vector<T*> {
public:
    using Token = std::weak_ptr<const void>;

    ServiceList() = default;
    // A copy holds the same record pointers under a token of its own, so
    // clearing one copy ends exactly the replies that were sent with it.
    ServiceList(const ServiceList& other) : std::vector<T*>(other) {}
    ServiceList& operator=(const ServiceList& other) {
        std::vector<T*>::operator=(other);
        renewToken();
        return *this;
    }

    Token liveToken() const { return m_token; }
    // Ends the current token: replies sent with it are dropped.
    void renewToken() { m_token = std::make_shared<char>(0); }

private:
    std::shared_ptr<char> m_token = std::make_shared<char>(0);
};

namespace service {

// Frees every non-null record, empties the list (its capacity stays) and ends
// its token.
template <class T>
void freeAll(ServiceList<T>& list) {
    for (T* record : list) {
        delete record;
    }
    list.clear();
    list.renewToken();
}

// The same for records that own a nested list: each record's nested list is
// cleared with clearNested and its storage freed before the record.
template <class T, class Nested, class ClearFn>
void freeAll(ServiceList<T>& list, ServiceList<Nested> T::*nested, ClearFn clearNested) {
    for (T* record : list) {
        if (!record) continue;
        clearNested(record->*nested);
        ServiceList<Nested>().swap(record->*nested);
    }
    freeAll(list);
}

// Appends a new record filled from one message per entry of a repeated field.
template <class T, class Messages, class FillFn>
void appendFrom(ServiceList<T>& list, const Messages& messages, int count, FillFn fill) {
    for (int i = 0; i < count && i < messages.size(); ++i) {
        T* record = new T();
        fill(*record, messages.Get(i));
        list.push_back(record);
    }
}

inline void logSend(const char* cls, const char* op) { engine::logDebug("%s::%s", cls, op); }
inline void logDone(const char* cls, const char* op) { engine::logDebug("%s::%s done", cls, op); }

// The reply handler of an operation without reply body: the " done" line,
// then the callback when it is not empty.
inline std::function<void()> doneReply(const char* cls, const char* op, std::function<void()> fn) {
    return [cls, op, fn] {
        logDone(cls, op);
        if (fn) fn();
    };
}

// The reply handler of an operation that hands its callback one list of
// records: the " done" line, then, when the callback is not empty, a list
// filled by `build(list, reply)` handed to it.
template <class Resp, class T, class BuildFn>
std::function<void(const Resp&)> listReply(const char* cls, const char* op,
                                           std::function<void(ServiceList<T>&)> fn, BuildFn build) {
    return [cls, op, fn, build](const Resp& resp) {
        logDone(cls, op);
        if (!fn) return;
        ServiceList<T> list;
        build(list, resp);
        fn(list);
    };
}

}  // namespace service
