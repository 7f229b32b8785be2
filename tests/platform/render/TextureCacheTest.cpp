// Pictures that arrive, change or go while the game runs: avatars and level
// pictures come by download, and a replaced avatar must not stay stale.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Resources.h"
#include "platform/render/GameWindow.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureCache.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameLoop::Main().Reset();
        window_ = GameWindow::OpenOffscreen(64, 64);
        ASSERT_NE(window_, nullptr);
        std::filesystem::create_directories(dir_.path() / "Images");
        Resources::Main().AddRoot(dir_.path());
    }
    void TearDown() override {
        window_.reset();
        Resources::Main().ResetRoots();
    }
    TextureCache& Cache() { return window_->Scene().Textures(); }
    // A w × h picture of one colour (alpha 255 unless given).
    void Write(const std::string& name, int w, int h, Uint32 argb) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / "Images" / name).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    void Frames(long n) {
        for (long i = 0; i < n; ++i) Cache().EndFrame();
    }

    testing::TempDir dir_;
    std::unique_ptr<GameWindow> window_;
};

TEST_F(TextureCacheTest, APictureThatArrivesLaterIsFound) {
    EXPECT_EQ(Cache().Get("Images/avatar"), nullptr);
    Write("avatar.png", 8, 8, 0xFF00FF00);
    Frames(TextureCache::kMissFrames);
    SDL_Texture* t = Cache().Get("Images/avatar");
    ASSERT_NE(t, nullptr) << "a miss is not kept for ever";
    EXPECT_EQ(Cache().Get("Images/avatar"), t) << "a found picture is kept";
}

TEST_F(TextureCacheTest, AChangedFileIsReadAgainAndADroppedOneAtOnce) {
    Write("avatar.png", 8, 8, 0xFF00FF00);
    SDL_Texture* first = Cache().Get("Images/avatar");
    ASSERT_NE(first, nullptr);
    int w = 0, h = 0;
    // Replaced by a download: a picture of another size.
    Write("avatar.png", 16, 12, 0xFFFF0000);
    Frames(TextureCache::kCheckFrames);
    ASSERT_TRUE(Cache().Size("Images/avatar", w, h));
    EXPECT_EQ(w, 16) << "read again after the file changed";
    EXPECT_EQ(h, 12);

    Write("avatar.png", 20, 20, 0xFFFF0000);
    Cache().Drop("Images/avatar");
    ASSERT_TRUE(Cache().Size("Images/avatar", w, h));
    EXPECT_EQ(w, 20) << "dropped: read again at once";

    Write("avatar.png", 24, 24, 0xFFFF0000);
    Resources::Main().MarkChanged("Images/avatar");
    Frames(1);
    ASSERT_TRUE(Cache().Size("Images/avatar", w, h));
    EXPECT_EQ(w, 24) << "marked changed by the game";

    std::filesystem::remove(dir_.path() / "Images" / "avatar.png");
    Frames(TextureCache::kCheckFrames);
    EXPECT_EQ(Cache().Get("Images/avatar"), nullptr) << "a deleted picture goes";
}

TEST_F(TextureCacheTest, AnOpaquePictureKeepsNoSecondFullSizeCopy) {
    // The same picture with and without transparency: an opaque one must
    // not hold on to more memory blocks than the other.
    Write("photo.png", 512, 384, 0xFF3366CC);
    Write("cutout.png", 512, 384, 0x803366CC);
    const int before = SDL_GetNumAllocations();
    ASSERT_NE(Cache().Get("Images/cutout"), nullptr);
    const int transparent = SDL_GetNumAllocations() - before;
    ASSERT_NE(Cache().Get("Images/photo"), nullptr);
    const int opaque = SDL_GetNumAllocations() - before - transparent;
    EXPECT_TRUE(Cache().IsOpaque(Cache().Get("Images/photo")));
    EXPECT_FALSE(Cache().IsOpaque(Cache().Get("Images/cutout")));
    EXPECT_LE(opaque, transparent);
    // Drawn at another size in software it is resampled from the file.
    SDL_Texture* photo = Cache().Get("Images/photo");
    SDL_Texture* sized = Cache().Scaled(photo, 100, 75).texture;
    ASSERT_NE(sized, photo);
    int w = 0, h = 0;
    SDL_QueryTexture(sized, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(Cache().Scaled(photo, 100, 75).texture, sized) << "once per size";
}

}  // namespace
}  // namespace twinsight
