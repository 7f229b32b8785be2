// Account calls as the cloud reads them: the JSON body of a sign-in, sign-up,
// credential sign-in, refresh or link, and bearer and identity tokens. The
// first byte picks the call. Runs against a real store in a scratch folder;
// password hashing is left out (a body that would sign up an account with a
// password only gets as far as its checks), so an input takes microseconds.
#include <memory>

#include "Accounts.h"
#include "EventStreams.h"
#include "FuzzInput.h"
#include "SqliteTreeStore.h"
#include "TreePath.h"
#include "WriteQueue.h"
#include "platform/Clock.h"

namespace {

struct Cloud {
    twinsight::cloud::CloudServerOptions options;
    twinsight::cloud::SqliteTreeStore store;
    twinsight::cloud::EventStreams streams;
    std::unique_ptr<twinsight::cloud::WriteQueue> writes;
    std::unique_ptr<twinsight::cloud::Accounts> accounts;
    Cloud() {
        options.clock = std::make_shared<twinsight::ManualClock>(1767225600.0);
        options.fullSync = false;
        options.authAttemptsPerAddress = 0;
        options.authFailuresPerAccount = 0;
        options.identities = {{"facebook.com", "fb-token-ann", "fb-ann", "Ann", "ann@example.com"},
                              {"apple.com", "apple-token-cat", "apple-cat", "Cat", ""}};
        std::string error;
        if (!store.Open(twinsight::fuzz::Scratch() / "auth.db", false, &error)) __builtin_trap();
        writes = std::make_unique<twinsight::cloud::WriteQueue>(store, streams);
        accounts = std::make_unique<twinsight::cloud::Accounts>(store, *writes, options);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight::cloud;
    static Cloud* cloud = new Cloud();
    if (size == 0) return 0;
    std::string text = twinsight::fuzz::Text(data + 1, size - 1);
    Accounts& accounts = *cloud->accounts;
    // Tokens travel as header text, not JSON.
    (void)accounts.UserForToken(text);
    (void)accounts.IdentityForToken(text);
    std::string why;
    auto body = TreeJson::Parse(text, &why);
    if (!body || !body->is_object()) return 0;
    switch (data[0] % 5) {
        case 0:
            // Only bodies the checks refuse before hashing.
            if (body->contains("password") && (*body)["password"].is_string() &&
                (*body)["password"].get<std::string>().size() >= 6)
                body->erase("password");
            (void)accounts.SignUp(*body, "10.0.0.1");
            break;
        case 1: {
            AuthAnswer answer = accounts.SignInWithCredential(*body);
            if (answer.status == 200) (void)accounts.Delete(answer.body.value("localId", ""));
            break;
        }
        case 2:
            (void)accounts.Refresh(*body);
            break;
        case 3:
            (void)accounts.SignInWithPassword(*body, "10.0.0.1");
            break;
        default:
            (void)accounts.Link("no-such-account", *body);
            break;
    }
    return 0;
}
