// OidcSignIn in the browser. The desktop's flow waits for the provider's
// redirect on a loopback port, which a page cannot open; the browser game
// signs in as a guest or with a password, and a provider sign-in ends at
// once with a failure the sign-in screen reports like any other.
#include <random>

#include "platform/engine/Dispatcher.h"
#include "platform/services/Log.h"
#include "platform/services/OidcSignIn.h"

// The desktop's loopback listener, which this build never makes.
namespace httplib {
class Server {};
}  // namespace httplib

namespace twinsight {

std::string OidcSignIn::RandomText(size_t length) {
    static const std::string kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    // The browser's random_device is its crypto.getRandomValues.
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
    std::string out;
    while (out.size() < length) out += kChars[pick(random)];
    return out;
}

std::shared_ptr<OidcSignIn> OidcSignIn::Start(OidcClientConfig config, const std::string&,
                                              Done done, double) {
    std::shared_ptr<OidcSignIn> self(new OidcSignIn());
    self->config_ = std::move(config);
    self->done_ = std::move(done);
    Log::Info("sign-in " + self->config_.providerId + ": not offered in the browser game");
    Result failed;
    failed.error = "sign-in with " + self->config_.providerId + " is not offered in the browser";
    Dispatcher::Main().Post([self, failed] { self->Finish(failed); });
    return self;
}

OidcSignIn::~OidcSignIn() = default;

void OidcSignIn::Cancel() {
    Result cancelled;
    cancelled.cancelled = true;
    cancelled.error = "cancelled";
    Finish(cancelled);
}

void OidcSignIn::Finish(Result result) {
    if (finished_) return;
    finished_ = true;
    if (Done done = std::move(done_)) done(result);
}

}  // namespace twinsight
