#pragma once
// Internal helpers for the engine's create() functions: allocate an object and
// hand it to the autorelease pool, or drop it when its init step fails.

namespace engine {

// A new T, autoreleased.
template <typename T>
T* makeAutoreleased() {
    T* obj = new T();
    obj->autorelease();
    return obj;
}

// A new T on which `init(obj)` ran: autoreleased when it returned true,
// deleted (and nullptr returned) when it returned false.
template <typename T, typename Init>
T* makeAutoreleasedIf(Init&& init) {
    T* obj = new T();
    if (init(obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

} // namespace engine
