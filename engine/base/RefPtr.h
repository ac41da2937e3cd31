// A strong, retaining pointer to a Ref-counted object.
#pragma once
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// Holds one reference to its object from construction or assignment until it is reset, reassigned
// or destroyed. Null is allowed and counts nothing.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) { if (object_) object_->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    // Takes over the other pointer's reference, so the count does not change.
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() { if (object_) object_->release(); }

    // The by-value parameter already holds its own reference, and it releases the old object on
    // return; self-assignment therefore works.
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

private:
    T* object_ = nullptr;
};

}  // namespace engine
