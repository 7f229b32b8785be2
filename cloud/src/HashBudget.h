#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace twinsight::cloud {

// The memory that password hashes may take together. Each argon2id hash or
// check holds its whole memory cost while it runs; a burst of sign-ups or
// sign-ins waits here in arrival order instead of running all at once, so
// the machine never holds more than the budget for them.
class HashBudget {
  public:
    // budgetBytes below one hash still lets one hash run at a time.
    HashBudget(size_t budgetBytes, size_t bytesPerHash);

    // Holds one hash's share of the budget for its lifetime.
    class Share {
      public:
        explicit Share(HashBudget& budget);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

      private:
        HashBudget& budget_;
    };

    // How many hashes may run at once; how many run now (for tests and /metrics).
    size_t Slots() const { return slots_; }
    size_t Running();

  private:
    const size_t slots_;
    std::mutex mutex_;
    std::condition_variable freed_;
    size_t running_ = 0;
    // Tickets keep the waiters in arrival order.
    size_t nextTicket_ = 0;
    size_t serving_ = 0;
};

}  // namespace twinsight::cloud
