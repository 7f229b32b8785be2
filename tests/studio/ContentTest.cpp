// What the small build leaves for the cloud and the game: configuration,
// rosters, avatar pictures, sprites and sounds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "ArchiveReader.h"
#include "ArtKit.h"
#include "JpegCodec.h"
#include "SoundSynth.h"
#include "StudioFixture.h"

namespace twinsight::studio {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::SmallBuild;

// Reads back what the shared small build wrote and checks it as its consumers would: JSON by key
// path, avatar pictures by decoding them, sprites by their signature and sounds by their samples.
// Json() and At() serve the configuration and roster tests, the first loading a file and the
// second walking down to a nested key. All tests here use the one folder returned by SmallBuild(),
// so they must leave its files as they are.
nlohmann::json Json(const std::filesystem::path& file) {
    // With exceptions turned off, a file that does not parse gives a discarded value, for which
    // is_object() is false, so the test fails on an assertion instead of a throw.
    return nlohmann::json::parse(ReadText(file), nullptr, false);
}

// Follows a slash-separated path one key at a time. For "adv/advBoosterPrize" it enters "adv",
// then looks up "advBoosterPrize" there. It returns nullptr as soon as a key is absent or the
// current node is not an object, so arrays cannot be crossed. The pointer refers into the tree
// passed in and is valid only while that tree lives.
const nlohmann::json* At(const nlohmann::json& tree, const std::string& path) {
    const nlohmann::json* node = &tree;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // This test must come before the lookup, because operator[] on a const json requires the
        // key to exist.
        if (!node->is_object() || !node->contains(part)) return nullptr;
        node = &(*node)[part];
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

TEST(Content, ConfigurationHoldsAllSixteenKeysAndBothCatalogues) {
    auto doc = Json(SmallBuild() / "db" / "config.json");
    ASSERT_TRUE(doc.is_object());
    const char* objects[] = {"game/common/difDelta",
                             "game/common/difTime",
                             "game/default/failWait",
                             "boosters",
                             "adv/advBoosterPrize",
                             "dailyEvents",
                             "shop",
                             "offers/promo1",
                             "starChest",
                             "islandChest",
                             "version",
                             "tournament/rewards"};
    const char* numbers[] = {"facebookPrizeValue", "advOfferPrize", "spinFreeRotation",
                             "adv/advVideoOnFail"};
    for (const char* k : objects) {
        auto* v = At(doc["config"], k);
        ASSERT_NE(v, nullptr) << k;
        EXPECT_TRUE(v->is_object()) << k;
    }
    for (const char* k : numbers) {
        auto* v = At(doc["config"], k);
        ASSERT_NE(v, nullptr) << k;
        EXPECT_TRUE(v->is_number_integer()) << k;
    }
    const auto& c = doc["config"];
    for (const char* b : {"frozen", "radar", "hint", "penalty", "replay"})
        EXPECT_GT(c["boosters"][b]["price"], 0) << b;
    std::set<int> weekdays;
    for (auto& [k, day] : c["dailyEvents"].items()) weekdays.insert(day["id"].get<int>());
    // Comparing sets ignores the order of the events and accepts repeats, but a missing weekday or
    // an id outside 0 to 6 fails.
    EXPECT_EQ(weekdays, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ((*At(c, "tournament/rewards"))["place_1"]["coins"], 1000);
    EXPECT_TRUE(At(doc, "games_v1/default/game_00000") != nullptr);
    EXPECT_TRUE(At(doc, "islands_v2/island_05") != nullptr);
}

TEST(Content, RostersCarryOpponentsWithUuidsAndPicturesInStorage) {
    auto opponents = Json(SmallBuild() / "resources" / "Jsons" / "opponents.json");
    ASSERT_TRUE(opponents["opponents"].is_array());
    ASSERT_GE(opponents["opponents"].size(), 30u);
    // The first opponent must carry the uuid that WriteSettings() put into the settings file,
    // which shows that the setting reaches the roster.
    EXPECT_EQ(opponents["opponents"][0]["uuid"], testing::kReservedUuid);
    std::set<std::string> uuids;
    for (auto& o : opponents["opponents"]) {
        std::string uuid = o["uuid"];
        EXPECT_EQ(uuid.size(), 28u) << uuid;
        uuids.insert(uuid);
        EXPECT_TRUE(o["gender"].is_number_integer());
        EXPECT_FALSE(o["name"].get<std::string>().empty());
        std::string img = o["img"];
        // An image reference is a folder and a file name joined by a star.
        // "users_images/default*crocodile.jpg" means crocodile.jpg in
        // storage/users_images/default.
        auto star = img.find('*');
        ASSERT_NE(star, std::string::npos) << img;
        auto file = SmallBuild() / "storage" / img.substr(0, star) / img.substr(star + 1);
        RgbImage picture;
        std::string error;
        EXPECT_TRUE(JpegCodec::Decode(ReadBytes(file), picture, error)) << img << ": " << error;
    }
    // The set drops repeats, so equal sizes prove that no two opponents share a uuid.
    EXPECT_EQ(uuids.size(), opponents["opponents"].size());

    auto defaults = Json(SmallBuild() / "resources" / "Jsons" / "default.json");
    ASSERT_GE(defaults["avatars"].size(), 6u);
    ASSERT_GE(defaults["names"].size(), 6u);
    // The built-in avatar of a new profile is among them.
    bool crocodile = false;
    for (auto& a : defaults["avatars"])
        crocodile = crocodile || a == "users_images/default*crocodile.jpg";
    EXPECT_TRUE(crocodile);
    ArchiveReader zip;
    std::string error;
    ASSERT_TRUE(zip.Open(
        SmallBuild() / "storage" / "users_images" / "default" / "default_avatars.zip", error))
        << error;
    std::set<std::string> names;
    for (auto& n : zip.Names()) names.insert(n);
    for (auto& a : defaults["avatars"]) {
        std::string ref = a;
        // The archive lists bare file names, so the folder part up to the star is cut off before
        // the lookup.
        EXPECT_TRUE(names.count(ref.substr(ref.find('*') + 1))) << ref;
    }
}

TEST(Content, SpritesAtTheResourcePathsTheScreensName) {
    const char* named[] = {"Images/Game/Common/cardBack",
                           "Images/Game/Common/imgMiss@2x",
                           "Images/Game/boosters/hint@2x",
                           "Images/Game/boosters/radar@2x",
                           "Images/Game/boosters/frozen@2x",
                           "Images/Game/LeaderboardCell/dotActive@2x",
                           "Images/Game/LeaderboardCell/dotInactive@2x",
                           "Images/Game/Leaderboard/Emoji/emoji20@2x",
                           "Images/Main/PlayButton/btnTopPlay@2x",
                           "Images/Main/PlayButton/btnTopPlayGray@2x",
                           "Images/UI/coin@2x",
                           "Images/UI/heart@2x",
                           "Images/UI/star@2x",
                           "Images/UI/chestClosed@2x"};
    for (const char* path : named) {
        auto bytes = ReadBytes(SmallBuild() / "resources" / (std::string(path) + ".png"));
        ASSERT_GT(bytes.size(), 8u) << path;
        // A PNG starts with the byte 0x89 followed by these three letters, hence the count from
        // index 1.
        EXPECT_EQ(bytes[1], 'P');
        EXPECT_EQ(bytes[2], 'N');
        EXPECT_EQ(bytes[3], 'G');
    }
    // Equal counts catch a sprite that was not written as well as a stray file in the folder,
    // beyond the names listed above.
    EXPECT_EQ(testing::Snapshot(SmallBuild() / "resources" / "Images").size(),
              ArtKit::Sprites().size());
}

TEST(Content, SoundsAreShortCleanWavesOfEveryName) {
    auto names = SoundSynth::ClipNames();
    ASSERT_EQ(names.size(), 28u);
    auto music = SoundSynth::MusicNames();
    ASSERT_EQ(music.size(), 2u);
    names.insert(names.end(), music.begin(), music.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto wav = ReadBytes(SmallBuild() / "resources" / "Sounds" / (name + ".wav"));
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        auto u32 = [&](size_t at) {
            // WAV numbers are little-endian. The top byte is widened to uint32_t before its shift,
            // since moving a large byte up by 24 bits would not fit a signed int.
            return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t{wav[at + 3]} << 24;
        };
        // In the plain 44-byte header the sample rate is at offset 24 and the bits per sample at
        // offset 34. The arithmetic below relies on both.
        EXPECT_EQ(u32(24), 44100u);
        EXPECT_EQ(wav[34], 16);
        // Each sample takes two bytes after the header, which counts the clip as mono. The 3
        // second limit is therefore 132300 samples, or 264600 bytes of sound.
        size_t samples = (wav.size() - 44) / 2;
        double seconds = samples / 44100.0;
        // Names containing "_bg" count as loops: they may last up to 30 seconds and are excused
        // from the quiet ending checked below.
        bool loop = name.find("_bg") != std::string::npos;
        EXPECT_LE(seconds, loop ? 30.0 : 3.0);
        EXPECT_GE(seconds, 0.03);
        int peak = 0;
        for (size_t i = 0; i < samples; ++i) {
            // The cast brings back the sign: bytes 00 80 make 32768, which becomes -32768. The
            // value is widened to int before abs, because +32768 does not fit in 16 bits.
            int16_t s = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        // Audible, and never driven into clipping.
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32000);
        if (!loop) {
            // The last two bytes are the final sample, low byte first. A value far from zero here
            // would make the sound stop with a jump.
            int16_t last = static_cast<int16_t>(wav[wav.size() - 2] | wav[wav.size() - 1] << 8);
            EXPECT_LT(std::abs(static_cast<int>(last)), 600) << "ends without a click";
        }
    }
}

}  // namespace
}  // namespace twinsight::studio
