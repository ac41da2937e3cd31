// Reference counting: the ownership model of every engine object.
//
// A new object starts with one reference. A factory hands it to the current
// AutoreleasePool, which drops that reference at the end of the frame; whoever
// wants to keep the object (a parent node, a RefPtr) retains it first.
#pragma once
#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Adds one reference.
    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    // Number of references held.
    uint32_t getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    uint32_t referenceCount_ = 1;
};

// Builds T with `args`, runs its init() and autoreleases it; deletes it and
// returns nullptr when init() fails. The common body of static create() factories.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
