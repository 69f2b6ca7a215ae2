#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() { ++refCount_; }

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    // Objects pooled while draining (from destructors) wait for the next drain. Both vectors
    // keep their capacity, so a steady frame allocates nothing here.
    draining_.swap(objects_);
    for (Ref* o : draining_) o->release();
    draining_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
