#pragma once

#include <functional>
#include <vector>

namespace twinsight::cloud {

// Carries work to a thread of its own. Whoever finishes many pieces of work
// meant for one thread hands them over together, so the thread is woken
// once for all of them rather than once for each.
class Courier {
  public:
    virtual ~Courier() = default;
    // Runs every task, in order, later on the courier's thread; dropped
    // when that thread has gone.
    virtual void Carry(std::vector<std::function<void()>> tasks) = 0;
};

}  // namespace twinsight::cloud
