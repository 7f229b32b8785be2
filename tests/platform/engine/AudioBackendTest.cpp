#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/AudioBackend.h"
#include "platform/engine/Resources.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

// The silent backend looks a clip up once and keeps the answer, but only
// for the resource roots it was found under.
TEST(SilentAudio, KnowsTheClipsOfTheRootsInForce) {
    testing::TempDir empty, sounds;
    std::filesystem::create_directories(sounds / "Sounds");
    std::ofstream(sounds / "Sounds" / "beep.wav") << "RIFF";
    SilentAudio audio;
    Resources::Main().AddRoot(empty.path());
    EXPECT_FALSE(audio.HasClip("Sounds/beep"));
    Resources::Main().AddRoot(sounds.path());
    EXPECT_TRUE(audio.HasClip("Sounds/beep")) << "a miss is forgotten when the roots change";
    EXPECT_TRUE(audio.HasClip("Sounds/beep.wav"));
    EXPECT_FALSE(audio.HasClip("Sounds/../Sounds/beep"));
    Resources::Main().ResetRoots();
    EXPECT_FALSE(audio.HasClip("Sounds/beep")) << "nor is a hit kept under other roots";
}

}  // namespace
}  // namespace twinsight
