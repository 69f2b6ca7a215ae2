#pragma once
// What the library's create() functions do: new, init, autorelease, then one reference more
// for the caller (the ownership rule in LControl.h). Null, with nothing left behind, when init
// fails.
template <class T>
T* createHeld() {
    T* object = new T();
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    object->retain();
    return object;
}
