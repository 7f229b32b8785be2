#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace twinsight::cloud {

// The cloud's counters for a monitoring scraper, written out in the
// Prometheus text format at /metrics: requests by method, route and status,
// request latency and store commit latency as histograms, and the open event
// streams and waiting writes as gauges. Routes are the protocol's shapes
// ("/db/users", "/auth/signUp"), never the paths asked for, so no user id,
// token or key ever becomes a label.
class Metrics {
  public:
    // The label for a request: its route shape, or "other".
    static std::string RouteOf(const std::string& path);

    void CountRequest(const std::string& method, const std::string& route, int status,
                      double seconds);
    void ObserveCommit(double seconds, size_t requests);
    // Where the gauges are read when the page is made.
    void SetGauges(std::function<size_t()> openStreams, std::function<size_t()> queueDepth);

    // The whole page.
    std::string Render() const;

  private:
    // Upper bounds in seconds, from half a millisecond to ten seconds.
    static constexpr std::array<double, 14> kBuckets = {
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
    struct Histogram {
        std::array<uint64_t, kBuckets.size()> counts{};
        uint64_t total = 0;
        double sum = 0;
        void Observe(double seconds);
        void Render(std::string& out, const std::string& name, const std::string& labels) const;
    };

    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, int>, uint64_t> requests_;
    std::map<std::pair<std::string, std::string>, Histogram> latency_;
    Histogram commits_;
    uint64_t committedRequests_ = 0;
    std::function<size_t()> openStreams_;
    std::function<size_t()> queueDepth_;
};

}  // namespace twinsight::cloud
