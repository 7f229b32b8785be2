/*
 * Lets a fixed number of holders run at once: Share's constructor blocks until its ticket is next
 * and a slot is free, and its destructor gives the slot back.
 */
#include "HashBudget.h"

#include <algorithm>

namespace twinsight::cloud {

HashBudget::HashBudget(size_t budgetBytes, size_t bytesPerHash)
    : slots_(std::max<size_t>(1, bytesPerHash ? budgetBytes / bytesPerHash : 1)) {}

HashBudget::Share::Share(HashBudget& budget) : budget_(budget) {
    std::unique_lock<std::mutex> lock(budget_.mutex_);
    size_t ticket = budget_.nextTicket_++;
    budget_.freed_.wait(
        lock, [&] { return ticket == budget_.serving_ && budget_.running_ < budget_.slots_; });
    ++budget_.serving_;
    ++budget_.running_;
    // The next in line may also fit.
    budget_.freed_.notify_all();
}

HashBudget::Share::~Share() {
    {
        std::lock_guard<std::mutex> lock(budget_.mutex_);
        --budget_.running_;
    }
    // Wakes every waiter, because notify_one could pick one whose ticket is not next.
    budget_.freed_.notify_all();
}

size_t HashBudget::Running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

}  // namespace twinsight::cloud
