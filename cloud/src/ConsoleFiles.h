#pragma once

#include <optional>
#include <string_view>

namespace twinsight::cloud {

// The operator console's page files (cloud/console), built into the program
// so that a deployed binary serves them without its source tree. The table
// is written by cloud/console/Embed.cmake at build time.
class ConsoleFiles {
  public:
    struct File {
        std::string_view text;
        std::string_view type;  // the content type to answer with
    };
    // The file of that name ("index.html", "console.js", ...), if there is one.
    static std::optional<File> Find(std::string_view name);
};

}  // namespace twinsight::cloud
