#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace twinsight::cloud {

class TreeStore;

// Whether the store answers, as a balancer's readiness check (/ready) asks:
// a thread of its own reads one small node every interval, and the answer
// comes from what it saw last, so the check is answered on the event loop at
// once, waiting neither for a request thread nor for the store. A check that
// is late (the store hangs) counts as failed.
class StoreReadiness {
  public:
    struct State {
        bool ready = false;
        std::string why;  // when not ready
    };

    explicit StoreReadiness(TreeStore& store, double intervalSeconds = 0.5);
    ~StoreReadiness();
    StoreReadiness(const StoreReadiness&) = delete;
    StoreReadiness& operator=(const StoreReadiness&) = delete;

    // Checks once now, then every interval until Stop. Idempotent.
    void Start();
    void Stop();
    State Now() const;

  private:
    void Run();

    TreeStore& store_;
    const std::chrono::duration<double> interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool running_ = false;
    bool lastOk_ = false;
    std::string lastWhy_ = "not checked yet";
    std::chrono::steady_clock::time_point lastCheck_{};
};

}  // namespace twinsight::cloud
