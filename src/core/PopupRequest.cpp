/*
 * Forwards popup requests to one process-wide opener, which must be installed before Show can
 * succeed.
 */
#include "core/PopupRequest.h"

#include "platform/services/Log.h"

namespace twinsight {

namespace {
// A function-local static is built on first use, so an opener can be installed even during static
// initialization.
PopupRequest::Opener& Installed() {
    static PopupRequest::Opener opener;
    return opener;
}
}  // namespace

bool PopupRequest::Show(const std::string& type, const nlohmann::json& data) {
    const Opener& opener = Installed();
    if (!opener) {
        Log::Error("popup " + type + " requested, but no popup layer is linked in");
        return false;
    }
    return opener(type, data);
}

void PopupRequest::SetOpener(Opener opener) {
    Installed() = std::move(opener);
}

}  // namespace twinsight
