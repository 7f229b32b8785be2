#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// How code below the popup layer (the rules, the registry, the utilities)
// asks for a dialog: by the popup type's member name ("PopupError") and an
// optional payload. The popup layer sits above them, so it registers the
// opener (PopupsManager does, from its own file); the callers never include
// it. UI thread only.
class PopupRequest {
  public:
    // Opens the popup through the opener and returns whether one opened.
    // False, with a log line, without an opener or when the opener cannot
    // open it (an unknown type, no popup layer in the scene, no template).
    static bool Show(const std::string& type, const nlohmann::json& data = nullptr);

    // Installed once by the popup layer; nullptr removes it.
    using Opener = std::function<bool(const std::string& type, const nlohmann::json& data)>;
    static void SetOpener(Opener opener);
};

}  // namespace twinsight
