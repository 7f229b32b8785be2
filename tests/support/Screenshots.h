#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace twinsight::testing {

// Pictures of the current scene for review by eye: the scene is drawn
// off-screen at the three screen shapes the game is judged at (4:3, 16:9,
// 19.5:9) and saved as "<name>-<w>x<h>.png" in the build tree's
// "screenshots" folder. Returns the files written; a size whose picture
// could not be made is left out (and logged).
class Screenshots {
  public:
    static std::vector<std::filesystem::path> Take(const std::string& name);
    static std::filesystem::path Folder();
};

}  // namespace twinsight::testing
