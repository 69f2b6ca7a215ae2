#pragma once
// What the library's create() functions do: new, init, autorelease, then one reference more
// for the caller (the ownership rule in LControl.h). Null, with nothing left behind, when init
// fails. On a control that reference is recorded as its creation reference (LControl.h).
#include <type_traits>

class LControl;

template <class T>
T* createHeld() {
    T* object = new T();
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    object->retain();
    if constexpr (std::is_base_of<LControl, T>::value) object->recordCreationReference();
    return object;
}
