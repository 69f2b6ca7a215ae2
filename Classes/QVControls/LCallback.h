#pragma once
// A callback of the controls library: a target object plus one member function of it.
// It is empty when either is null, and calling an empty callback does nothing.
// Calling copies the callback first, so a handler may replace or clear it while it runs.
#include <cstring>
#include <utility>

template <class T> struct LNoDeduce { using type = T; };

template <class... Args>
class LCallback {
public:
    LCallback() = default;

    // Replaces the callback; a null target or a null member function empties it.
    template <class T>
    void set(T* target, void (LNoDeduce<T>::type::*fn)(Args...)) {
        using Member = void (T::*)(Args...);
        static_assert(sizeof(Member) <= sizeof(Storage), "member function pointer too large");
        if (!target || !fn) {
            clear();
            return;
        }
        target_ = target;
        std::memcpy(fn_.bytes, &fn, sizeof(Member));
        invoke_ = &invokeAs<T>;
    }
    void clear() {
        target_ = nullptr;
        invoke_ = nullptr;
    }
    bool empty() const { return !target_ || !invoke_; }
    explicit operator bool() const { return !empty(); }
    // The target the callback was set with (null when empty).
    const void* target() const { return target_; }

    void operator()(Args... args) const {
        if (empty()) return;
        LCallback copy = *this;
        copy.invoke_(copy.target_, copy.fn_, std::forward<Args>(args)...);
    }

private:
    struct Storage {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    };
    using Invoker = void (*)(void*, const Storage&, Args...);

    template <class T>
    static void invokeAs(void* target, const Storage& s, Args... args) {
        using Member = void (T::*)(Args...);
        Member fn;
        std::memcpy(&fn, s.bytes, sizeof(Member));
        (static_cast<T*>(target)->*fn)(std::forward<Args>(args)...);
    }

    void* target_ = nullptr;
    Storage fn_{};
    Invoker invoke_ = nullptr;
};
