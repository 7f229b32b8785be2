#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/Database.h"
#include "platform/engine/Dispatcher.h"

namespace twinsight::testing {

// A database instance held in memory, for the failure paths a real cloud
// does not produce on demand: the next read or write can be made to fail or
// be cancelled. Completions are posted to the main dispatcher like the real
// client's, so a test runs Dispatcher::Main().RunPending() to deliver them.
class MemoryDatabase : public Database {
  public:
    struct Call {
        std::string op;  // "get", "set", "update", "push", "remove"
        std::string path;
        nlohmann::json value;
    };

    // Puts `db` (null: the real client again) behind every name the game may
    // look the instance up by: its bare name and its path on the cloud.
    static void Install(const std::string& instance, const std::shared_ptr<Database>& db) {
        Database::SetInstance(instance, db);
        Database::SetInstance("/db/" + instance, db);
    }

    nlohmann::json tree = nlohmann::json::object();
    std::vector<Call> calls;
    // The outcome forced on the next call of an operation ("get", "set", ...).
    std::map<std::string, CloudResult> failNext;

    std::size_t Writes() const {
        std::size_t n = 0;
        for (const Call& call : calls) n += call.op != "get" ? 1 : 0;
        return n;
    }

    nlohmann::json At(const std::string& path) const {
        const nlohmann::json* node = &tree;
        for (const std::string& part : Split(path)) {
            if (!node->is_object() || !node->contains(part)) return nullptr;
            node = &(*node)[part];
        }
        return *node;
    }

    void Put(const std::string& path, const nlohmann::json& value) {
        if (value.is_null()) {
            Erase(path);
            return;
        }
        nlohmann::json* node = &tree;
        for (const std::string& part : Split(path)) {
            if (!node->is_object()) *node = nlohmann::json::object();
            node = &(*node)[part];
        }
        *node = value;
    }

    void Get(const std::string& path, ValueCompletion done) override {
        calls.push_back({"get", path, nullptr});
        const CloudResult result = Outcome("get");
        const nlohmann::json value = result.Succeeded() ? At(path) : nlohmann::json();
        const std::string key = Split(path).empty() ? "" : Split(path).back();
        Dispatcher::Main().Post(
            [done, result, key, value] { done(result, DataSnapshot(key, value)); });
    }
    void Set(const std::string& path, const nlohmann::json& value, Completion done) override {
        calls.push_back({"set", path, value});
        Finish("set", done, [&] { Put(path, value); });
    }
    void Update(const std::string& path, const nlohmann::json& children, Completion done) override {
        calls.push_back({"update", path, children});
        Finish("update", done, [&] {
            for (const auto& [key, value] : children.items()) Put(path + "/" + key, value);
        });
    }
    void Push(const std::string& path, const nlohmann::json& value, PushCompletion done) override {
        calls.push_back({"push", path, value});
        const CloudResult result = Outcome("push");
        const std::string key = DatabaseReference::NewPushKey();
        if (result.Succeeded()) Put(path + "/" + key, value);
        Dispatcher::Main().Post([done, result, key] {
            if (done) done(result, key);
        });
    }
    void Remove(const std::string& path, Completion done) override {
        calls.push_back({"remove", path, nullptr});
        Finish("remove", done, [&] { Erase(path); });
    }
    ListenerId Listen(const std::string&, ValueCompletion) override { return 1; }
    void StopListening(ListenerId) override {}

  private:
    static std::vector<std::string> Split(const std::string& path) {
        std::vector<std::string> parts;
        std::string part;
        for (char c : path + "/") {
            if (c == '/') {
                if (!part.empty()) parts.push_back(part);
                part.clear();
            } else {
                part += c;
            }
        }
        return parts;
    }
    void Erase(const std::string& path) {
        auto parts = Split(path);
        if (parts.empty()) {
            tree = nlohmann::json::object();
            return;
        }
        nlohmann::json* node = &tree;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            if (!node->is_object() || !node->contains(parts[i])) return;
            node = &(*node)[parts[i]];
        }
        if (node->is_object()) node->erase(parts.back());
    }
    CloudResult Outcome(const std::string& op) {
        auto it = failNext.find(op);
        if (it == failNext.end()) return CloudResult::Ok();
        CloudResult result = it->second;
        failNext.erase(it);
        return result;
    }
    template <class Apply>
    void Finish(const std::string& op, const Completion& done, Apply apply) {
        const CloudResult result = Outcome(op);
        if (result.Succeeded()) apply();
        Dispatcher::Main().Post([done, result] {
            if (done) done(result);
        });
    }
};

}  // namespace twinsight::testing
