#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CloudServer.h"
#include "platform/Clock.h"
#include "support/TempDir.h"

namespace twinsight::cloud::testing {

// The answer of one request: status, raw body and the body as JSON (null when not JSON).
struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;
};

// A signed-in account of a test.
struct Account {
    std::string uid;
    std::string token;
};

// A real cloud on 127.0.0.1 (random port) over a temp store, with a manual
// clock, two test identities and the log lines captured.
class CloudTest : public ::testing::Test {
  protected:
    void SetUp() override { StartServer(); }
    void TearDown() override {
        if (server_) server_->Stop();
    }

    virtual void Configure(CloudServerOptions&) {}

    void StartServer() {
        CloudServerOptions options;
        options.storeDir = dir_.path() / "store";
        options.clock = clock_;
        options.keepAliveSeconds = 0.2;
        options.maintenanceSeconds = 0;
        options.identities = {
            {"facebook.com", "fb-token-ann", "fb-ann", "Ann", "ann@example.com"},
            {"facebook.com", "fb-token-bob", "fb-bob", "Bob", "bob@example.com"},
            {"apple.com", "apple-token-cat", "apple-cat", "Cat", "cat@example.com"},
            {"facebook.com", "fb-token-dan", "fb-dan", "Dan", "dan@example.com",
             "avatars/dan.jpg"}};
        options.logSink = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        };
        Configure(options);
        server_ = std::make_unique<CloudServer>(options);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
    }

    void RestartServer() {
        server_->Stop();
        server_.reset();
        StartServer();
    }

    Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& token = "", httplib::Headers headers = {}) {
        httplib::Client client("127.0.0.1", server_->Port());
        // Generous: a loaded machine hashing passwords for many tests is slow.
        client.set_read_timeout(30);
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto call = [&]() -> httplib::Result {
            if (method == "PUT") return client.Put(path, headers, body, "application/json");
            if (method == "PATCH") return client.Patch(path, headers, body, "application/json");
            if (method == "POST") return client.Post(path, headers, body, "application/json");
            if (method == "DELETE") return client.Delete(path, headers);
            return client.Get(path, headers);
        };
        httplib::Result r = call();
        Reply reply;
        if (!r) return reply;
        reply.status = r->status;
        reply.body = r->body;
        reply.json = nlohmann::json::parse(r->body, nullptr, false);
        if (reply.json.is_discarded()) reply.json = nullptr;
        return reply;
    }

    Account SignUp(const std::string& email, const std::string& password = "123456") {
        Reply r = Send("POST", "/auth/signUp",
                       nlohmann::json{{"email", email}, {"password", password}}.dump());
        EXPECT_EQ(r.status, 200) << r.body;
        if (r.status != 200) return {};
        return {r.json["localId"], r.json["idToken"]};
    }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    twinsight::testing::TempDir dir_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(1767225600.0);
    std::unique_ptr<CloudServer> server_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace twinsight::cloud::testing
