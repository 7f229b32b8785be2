/*
 * Turns finished requests and store commits into counters and histograms, and prints them as one
 * Prometheus text page. RouteOf reduces a path to one of a fixed set of labels, which keeps the
 * number of map entries bounded, and CountRequest files the count and the time under the label it
 * is given. The recording methods, SetGauges and Render share the maps, totals and gauge functions
 * under one mutex. Gauges have no stored value: Render calls their functions for each page.
 */
#include "Metrics.h"

#include <cstdio>
#include <set>

namespace twinsight::cloud {

namespace {

const std::set<std::string>& KnownAuthCalls() {
    static const std::set<std::string> calls = {
        "signUp", "signInWithPassword", "signInWithCredential", "link", "delete", "refresh",
        "account"};
    return calls;
}

// The first segment after prefix ("users" of "/db/users/x.json").
std::string Segment(const std::string& path, size_t prefix) {
    // Stops at a slash or a dot, so "/db/users.json" and "/db/users/x.json" both give "users". A
    // path that ends at prefix gives an empty text, which matches no known name. The prefix must
    // not reach past the end of the path, or substr throws; RouteOf tests the start of the path
    // first.
    size_t end = path.find_first_of("/.", prefix);
    return path.substr(prefix, end == std::string::npos ? std::string::npos : end - prefix);
}

// Nine significant digits without trailing zeros: 0.0005 stays "0.0005", where std::to_string
// would give "0.000500".
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

std::string Metrics::RouteOf(const std::string& path) {
    auto starts = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
    if (starts("/db/")) {
        // The 4 here, and the 6 and 11 below, are the lengths of the prefixes just tested; they
        // must change together with them.
        std::string instance = Segment(path, 4);
        if (instance == "config" || instance == "users" || instance == "statistics")
            return "/db/" + instance;
        return "/db/other";
    }
    if (starts("/auth/")) {
        std::string call = Segment(path, 6);
        return KnownAuthCalls().count(call) ? "/auth/" + call : "/auth/other";
    }
    if (starts("/functions/")) {
        std::string name = Segment(path, 11);
        return name == "getServerTime" || name == "checkTournament" ? "/functions/" + name
                                                                    : "/functions/other";
    }
    if (starts("/storage/url/")) return "/storage/url";
    if (starts("/storage/o/")) return "/storage/o";
    if (starts("/console/")) return "/console";
    // These match the whole path only: "/metrics/x" ends as "other", while "/console" shares the
    // label of the paths below it.
    for (const char* fixed : {"/identity/me", "/probe", "/ready", "/ip", "/metrics", "/console"})
        if (path == fixed) return fixed;
    return "other";
}

void Metrics::Histogram::Observe(double seconds) {
    // Buckets are cumulative, as Prometheus expects: 0.03 seconds raises the 0.05 bucket and all
    // seven above it. A time over 10 seconds raises no bucket, only the total, which Render prints
    // as the "+Inf" bucket.
    for (size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) ++counts[i];
    ++total;
    sum += seconds;
}

void Metrics::Histogram::Render(std::string& out, const std::string& name,
                                const std::string& labels) const {
    // A scrape writes every bucket of every route: the bounds are formatted
    // once, and the lines are appended in place rather than built of
    // temporaries, so a page of many routes stays cheap to make.
    static const std::array<std::string, kBuckets.size()> kBounds = [] {
        std::array<std::string, kBuckets.size()> bounds;
        for (size_t i = 0; i < kBuckets.size(); ++i)
            bounds[i] = "le=\"" + Number(kBuckets[i]) + "\"} ";
        return bounds;
    }();
    // With labels a line reads name_bucket{method="GET",le="0.05"} 3, without them
    // name_bucket{le="0.05"} 3. The closing brace and the space come from kBounds.
    std::string bucket = name + "_bucket{" + labels + (labels.empty() ? "" : ",");
    for (size_t i = 0; i < kBuckets.size(); ++i)
        out.append(bucket).append(kBounds[i]).append(std::to_string(counts[i])).push_back('\n');
    out.append(bucket).append("le=\"+Inf\"} ").append(std::to_string(total)).push_back('\n');
    std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out.append(name).append("_sum").append(braces).append(" ").append(Number(sum)).push_back('\n');
    out.append(name)
        .append("_count")
        .append(braces)
        .append(" ")
        .append(std::to_string(total))
        .push_back('\n');
}

void Metrics::CountRequest(const std::string& method, const std::string& route, int status,
                           double seconds) {
    // The method is the caller's text: only the known ones become labels.
    static const std::set<std::string> kMethods = {"GET",  "PUT",    "POST",   "PATCH",
                                                   "HEAD", "DELETE", "OPTIONS"};
    std::string label = kMethods.count(method) ? method : "other";
    std::lock_guard<std::mutex> lock(mutex_);
    // A key seen for the first time starts from zero. Both maps change under one lock, so a page
    // never shows a request counted but not timed. The route is stored as given and later printed
    // unescaped, so it has to be a fixed label such as RouteOf returns.
    ++requests_[{label, route, status}];
    latency_[{label, route}].Observe(seconds);
}

// One commit is one observation however many requests it held: a group of 5 taking 0.02 seconds
// adds 1 to the histogram and 5 to the request counter.
void Metrics::ObserveCommit(double seconds, size_t requests) {
    std::lock_guard<std::mutex> lock(mutex_);
    commits_.Observe(seconds);
    committedRequests_ += requests;
}

void Metrics::SetGauges(std::function<size_t()> openStreams, std::function<size_t()> queueDepth) {
    std::lock_guard<std::mutex> lock(mutex_);
    openStreams_ = std::move(openStreams);
    queueDepth_ = std::move(queueDepth);
}

std::string Metrics::Render() const {
    // Copies keep the functions callable even if SetGauges replaces them meanwhile. One that was
    // not set reads as 0.
    std::function<size_t()> streams, depth;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        streams = openStreams_;
        depth = queueDepth_;
    }
    // Read outside the lock: the gauges take locks of their own.
    size_t openStreams = streams ? streams() : 0;
    size_t queueDepth = depth ? depth() : 0;
    // Held until the page is finished, so all counters belong to one moment; requests being
    // recorded wait that long. The gauges were read slightly earlier.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    // About 80 bytes a counter line, 17 lines of about 100 a histogram.
    out.reserve(1024 + requests_.size() * 80 + (latency_.size() + 1) * 17 * 100);
    out += "# HELP twinsight_http_requests_total Answered HTTP requests.\n";
    out += "# TYPE twinsight_http_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        const auto& [method, route, status] = key;
        out.append("twinsight_http_requests_total{method=\"")
            .append(method)
            .append("\",route=\"")
            .append(route)
            .append("\",status=\"")
            .append(std::to_string(status))
            .append("\"} ")
            .append(std::to_string(count))
            .push_back('\n');
    }
    out +=
        "# HELP twinsight_http_request_duration_seconds Time from a request's arrival to its "
        "answer (event streams: to their end).\n";
    out += "# TYPE twinsight_http_request_duration_seconds histogram\n";
    // The latency key has no status, so one histogram covers all answers of a method and route.
    // HELP and TYPE stand once, ahead of the whole group.
    for (const auto& [key, histogram] : latency_)
        histogram.Render(out, "twinsight_http_request_duration_seconds",
                         "method=\"" + key.first + "\",route=\"" + key.second + "\"");
    out +=
        "# HELP twinsight_store_commit_duration_seconds Time of one durable commit of the "
        "writer (a group of requests).\n";
    out += "# TYPE twinsight_store_commit_duration_seconds histogram\n";
    commits_.Render(out, "twinsight_store_commit_duration_seconds", "");
    out += "# HELP twinsight_store_committed_requests_total Requests through the writer.\n";
    out += "# TYPE twinsight_store_committed_requests_total counter\n";
    out += "twinsight_store_committed_requests_total " + std::to_string(committedRequests_) + "\n";
    out += "# HELP twinsight_event_streams_open Open event streams (value listeners).\n";
    out += "# TYPE twinsight_event_streams_open gauge\n";
    out += "twinsight_event_streams_open " + std::to_string(openStreams) + "\n";
    out += "# HELP twinsight_store_writer_queue_depth Requests waiting for the writer.\n";
    out += "# TYPE twinsight_store_writer_queue_depth gauge\n";
    out += "twinsight_store_writer_queue_depth " + std::to_string(queueDepth) + "\n";
    return out;
}

}  // namespace twinsight::cloud
