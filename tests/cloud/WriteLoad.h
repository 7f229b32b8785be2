#pragma once

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace twinsight::cloud::testing {

// Writers that PUT, PATCH and POST into one profile node through one address
// until stopped, each remembering the writes that were acknowledged, so that
// a test can look for every one of them after a process was killed.
class WriteLoad {
  public:
    WriteLoad(int port, const std::string& base, const std::string& token, int writers)
        : puts_(static_cast<size_t>(writers)),
          patches_(static_cast<size_t>(writers)),
          posts_(static_cast<size_t>(writers)) {
        for (int w = 0; w < writers; ++w)
            threads_.emplace_back([=, this] { Run(port, base, token, w); });
    }
    ~WriteLoad() { Stop(); }

    int Acked() const { return acked_; }
    void Stop() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }
    // Reads the node through the cloud at port; how many writes were
    // acknowledged (*checked) and how many of those it lacks, or -1 when the
    // read failed. Call after Stop.
    int MissingAt(int port, const std::string& base, const std::string& token, int* checked) const {
        *checked = 0;
        httplib::Client reader("127.0.0.1", port);
        reader.set_read_timeout(30);
        auto r = reader.Get(base + ".json", {{"Authorization", "Bearer " + token}});
        if (!r || r->status != 200) return -1;
        return Missing(nlohmann::json::parse(r->body, nullptr, false), checked);
    }

    // What the writes that were not acknowledged got ("503 with
    // Retry-After", "status N", "no answer: why"), with how many had it.
    std::map<std::string, int> Refusals() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return refusals_;
    }
    // The keys of every acknowledged write (as a listener hears them:
    // "w<writer>_<n>"). Call after Stop.
    std::vector<std::string> AckedKeys() const {
        std::vector<std::string> keys;
        for (size_t w = 0; w < threads_.size(); ++w) {
            keys.insert(keys.end(), puts_[w].begin(), puts_[w].end());
            keys.insert(keys.end(), patches_[w].begin(), patches_[w].end());
            for (const auto& post : posts_[w]) keys.push_back(post.second);
        }
        return keys;
    }

  private:
    int Missing(const nlohmann::json& node, int* checked) const {
        if (!node.is_object()) return -1;
        int missing = 0;
        *checked = 0;
        for (size_t w = 0; w < threads_.size(); ++w) {
            for (const auto& key : puts_[w]) {
                ++*checked;
                missing += node["put"].contains(key) ? 0 : 1;
            }
            for (const auto& key : patches_[w]) {
                ++*checked;
                missing += node["patch"].contains(key) ? 0 : 1;
            }
            for (const auto& [name, key] : posts_[w]) {
                ++*checked;
                missing += node["post"].contains(name) && node["post"][name] == key ? 0 : 1;
            }
        }
        return missing;
    }

    void Run(int port, const std::string& base, const std::string& token, int w) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        httplib::Headers auth = {{"Authorization", "Bearer " + token}};
        size_t me = static_cast<size_t>(w);
        for (int i = 0; !stop_; ++i) {
            std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
            httplib::Result r =
                i % 3 == 0 ? client.Put(base + "/put/" + key + ".json", auth, std::to_string(i),
                                        "application/json")
                : i % 3 == 1
                    ? client.Patch(base + "/patch.json", auth,
                                   "{\"" + key + "\":" + std::to_string(i) + "}",
                                   "application/json")
                    : client.Post(base + "/post.json", auth, "\"" + key + "\"", "application/json");
            // A failed call is not acknowledged; before a kill it is only a
            // slow moment of a loaded machine, so the writer goes on.
            if (!r || r->status != 200) {
                std::lock_guard<std::mutex> lock(mutex_);
                ++refusals_[!r ? "no answer: " + httplib::to_string(r.error())
                            : r->status == 503 && r->has_header("Retry-After")
                                ? std::string("503 with Retry-After")
                                : "status " + std::to_string(r->status)];
                continue;
            }
            if (i % 3 == 0) puts_[me].push_back(key);
            if (i % 3 == 1) patches_[me].push_back(key);
            if (i % 3 == 2)
                posts_[me].emplace_back(nlohmann::json::parse(r->body)["name"].get<std::string>(),
                                        key);
            ++acked_;
        }
    }

    std::vector<std::vector<std::string>> puts_, patches_;
    std::vector<std::vector<std::pair<std::string, std::string>>> posts_;
    std::vector<std::thread> threads_;
    std::atomic<int> acked_{0};
    mutable std::mutex mutex_;
    std::map<std::string, int> refusals_;
    std::atomic<bool> stop_{false};
};

}  // namespace twinsight::cloud::testing
