// Whole HTTP requests as a client sends them (request line, headers, body,
// several on one connection) through the cloud's own framing, request parser,
// routes and handlers, in process and without a socket, against a real store
// in a scratch folder. Whatever the bytes, the server answers (or drops the
// connection) without a crash, and every answer it writes is well formed.
//
// In an input, $TOKEN stands for the id token of a signed-in
// account, $UID for its user id, $OPKEY for the operator key of push
// messages and $CONSOLE for an operator token of the console, so inputs reach
// past the sign-in checks. Password sign-ups and sign-ins hash with 64 MiB
// each: the attempts of an address are capped at a few per window, and the
// clock stands still, so such inputs soon get their 429 at once (their bodies
// are fuzzed by the authbody target).
//
// The metrics page lists every route, method and status the run has met, so
// it grows to hundreds of kilobytes and one scrape costs as much as dozens of
// other requests. Only one in kMetricsShare of the inputs that ask for it is
// answered while fuzzing; which ones depends on the bytes alone, so an input
// that once crashed does so again when run on its own. Replaying the
// committed inputs (the test run) answers every one of them.
#include <functional>
#include <memory>
#include <string_view>

#include "CloudServer.h"
#include "FuzzInput.h"
#include "platform/Clock.h"

namespace {

constexpr const char* kFuzzAddress = "10.0.0.9";
constexpr const char* kOperatorKey = "fuzz-operator-key";
constexpr int64_t kAuthWindowSeconds = 300;
constexpr size_t kMetricsShare = 32;
// Set by the fuzzing engine's start-up call, which a replay does not make.
bool gFuzzing = false;

bool SkipsMetrics(const uint8_t* data, size_t size) {
    if (!gFuzzing) return false;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.find("/metrics") == std::string_view::npos) return false;
    return std::hash<std::string_view>{}(input) % kMetricsShare != 0;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

class Cloud {
  public:
    Cloud() {
        using twinsight::cloud::CloudServerOptions;
        CloudServerOptions options;
        options.storeDir = twinsight::fuzz::Scratch() / "cloud";
        options.fullSync = false;
        options.workerThreads = 1;
        options.maintenanceSeconds = 0;
        options.logRequests = false;
        options.logSink = [](const std::string&) {};
        options.clock = clock_;
        options.operatorKey = kOperatorKey;
        options.devIdentityProvider = true;
        options.authAttemptsPerAddress = 3;
        options.authFailuresPerAccount = 3;
        options.authWindowSeconds = kAuthWindowSeconds;
        options.identities = {
            {"facebook.com", "fb-token-fuzz", "fb-fuzz", "Fuzz", "fuzz@example.com", ""}};
        server_ = std::make_unique<twinsight::cloud::CloudServer>(options);
        std::string error;
        if (!server_->Start(&error)) __builtin_trap();
        auto console = server_->IssueOperatorToken(&error);
        if (!console) __builtin_trap();
        console_ = *console;
        SignIn();
    }

    // The input with its placeholders filled in.
    std::string Request(std::string input) const {
        ReplaceAll(input, "$TOKEN", token_);
        ReplaceAll(input, "$UID", uid_);
        ReplaceAll(input, "$OPKEY", kOperatorKey);
        ReplaceAll(input, "$CONSOLE", console_);
        return input;
    }

    std::string Answer(const std::string& bytes) {
        return server_->AnswerInProcess(bytes, kFuzzAddress);
    }

    // Every so often: the account's data goes (so inputs that add to it do
    // not slow later ones), and a new sign-in replaces one an input ended.
    void Tidy() {
        if (++inputs_ % 1024 != 0) return;
        Own("DELETE /db/users/users/" + uid_ + ".json");
        if (Own("GET /auth/account").rfind("HTTP/1.1 200", 0) != 0) SignIn();
    }

  private:
    std::string Own(const std::string& line, const std::string& body = "") {
        std::string request =
            line + " HTTP/1.1\r\nHost: fuzz\r\nAuthorization: Bearer " + token_ +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        return server_->AnswerInProcess(request, "127.0.0.1");
    }

    void SignIn() {
        // A window later, so the sign-in is not one of the capped attempts.
        clock_->Advance(kAuthWindowSeconds + 1);
        std::string answer = Own("POST /auth/signInWithCredential",
                                 R"({"providerId":"facebook.com","accessToken":"fb-token-fuzz"})");
        size_t bodyAt = answer.find("\r\n\r\n");
        if (bodyAt == std::string::npos) __builtin_trap();
        auto body = nlohmann::json::parse(answer.substr(bodyAt + 4), nullptr, false);
        if (!body.is_object() || !body.contains("idToken")) __builtin_trap();
        token_ = body["idToken"].get<std::string>();
        uid_ = body["localId"].get<std::string>();
    }

    std::shared_ptr<twinsight::ManualClock> clock_ = std::make_shared<twinsight::ManualClock>();
    std::unique_ptr<twinsight::cloud::CloudServer> server_;
    std::string token_, uid_, console_;
    size_t inputs_ = 0;
};

// Every answer starts with a status line, and its headers end.
void CheckAnswers(const std::string& out) {
    if (out.empty()) return;
    if (out.rfind("HTTP/1.1 ", 0) != 0) __builtin_trap();
    if (out.find("\r\n\r\n") == std::string::npos) __builtin_trap();
}

}  // namespace

// Every request allocates dozens of small objects, and recording each one's
// call stack 30 frames deep costs a few percent of the run; ten frames still
// name the request handler in a report.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=10";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFuzzing = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once; stopped at exit, before its scratch folder goes.
    static Cloud cloud;
    if (SkipsMetrics(data, size)) return 0;
    CheckAnswers(cloud.Answer(cloud.Request(twinsight::fuzz::Text(data, size))));
    cloud.Tidy();
    return 0;
}
