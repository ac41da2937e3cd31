// The pool of objects whose factory reference is dropped at the end of the frame.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // The process-wide pool that the frame loop drains.
    static AutoreleasePool& current();
    // Releases whatever is still queued when the process ends (objects made outside any frame).
    ~AutoreleasePool();

    // Queues one release of `object`.
    void add(Ref* object);
    // Releases everything queued so far (objects queued meanwhile wait for the next drain).
    void drain();
    // Drains until nothing is queued, for shutdown: releases that queue more releases are run too.
    void drainAll();
    // Number of releases queued.
    size_t size() const { return objects_.size(); }
    // True when `object` has a release queued.
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
