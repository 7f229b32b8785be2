#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

// Every view template of the game builds, knows all its component types and
// binds every field its game components declare.
TEST(TemplateCatalogue, EveryTemplateInstantiatesAndBindsAllFields) {
    const std::filesystem::path prefabs = std::filesystem::path(TS_RESOURCES_DIR) / "Prefabs";
    ASSERT_TRUE(std::filesystem::is_directory(prefabs));
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string path = std::filesystem::relative(entry.path(), TS_RESOURCES_DIR)
                               .replace_extension()
                               .generic_string();
        std::vector<std::string> errors;
        std::unique_ptr<View> view = Templates::Main().Instantiate(path, &errors);
        EXPECT_NE(view, nullptr) << path;
        for (const auto& e : errors) ADD_FAILURE() << path << ": " << e;
        ++seen;
    }
    EXPECT_GT(seen, 0);
    FrameLoop::Main().Reset();
}

// The popup types and the popup templates agree: every type has its
// template, and each popup template lies in a folder of its name, which
// names a type, in one of the popup folders (and in one only).
TEST(TemplateCatalogue, EveryPopupTypeHasATemplateAndEveryTemplateAType) {
    const std::filesystem::path prefabs = std::filesystem::path(TS_RESOURCES_DIR) / "Prefabs";
    std::map<std::string, std::string> found;  // type name -> its folder
    for (const std::string& folder : PopupsManager::TemplateFolders()) {
        ASSERT_TRUE(std::filesystem::is_directory(prefabs / folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(prefabs / folder)) {
            if (!entry.is_directory()) continue;
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(PopupsManager::Parse(name).has_value())
                << folder << "/" << name << " is no popup type";
            EXPECT_TRUE(std::filesystem::is_regular_file(entry.path() / (name + ".json")))
                << folder << "/" << name;
            const auto [it, fresh] = found.emplace(name, folder);
            EXPECT_TRUE(fresh) << name << " lies in " << it->second << " and in " << folder;
        }
    }
    for (int i = 0; i < PopupsManager::kTypeCount; ++i) {
        const auto type = static_cast<PopupsManager::Type>(i);
        const std::string name = PopupsManager::Name(type);
        EXPECT_TRUE(found.count(name)) << name << " has no template";
        if (found.count(name))
            EXPECT_EQ(PopupsManager::GetUrl(type),
                      "Prefabs/" + found[name] + "/" + name + "/" + name);
    }
}

}  // namespace
}  // namespace twinsight
