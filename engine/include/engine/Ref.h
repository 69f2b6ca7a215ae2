#pragma once
// Intrusive reference counting. A new object holds one reference owned by its creator;
// autorelease() hands that reference to the current frame's pool, which releases it
// when the director drains the pool at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Ref {
public:
    Ref();
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Adds one reference.
    void retain();
    // Drops one reference; deletes the object when none is left.
    void release();
    // Puts one reference into the current autorelease pool; returns this.
    Ref* autorelease();
    // Number of references held.
    unsigned int getReferenceCount() const { return refCount_; }

private:
    unsigned int refCount_ = 1;
};

// The pool of references to drop at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every pooled reference (objects pooled while draining wait for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Helpers for members that hold a reference.
template <class T> inline void safeRetain(T* p) { if (p) p->retain(); }
template <class T> inline void safeRelease(T*& p) { if (p) { p->release(); p = nullptr; } }

} // namespace engine
