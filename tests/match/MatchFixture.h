#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/App.h"
#include "core/Extensions.h"
#include "match/Game.h"
#include "platform/Clock.h"
#include "platform/services/AppPaths.h"
#include "profile/User.h"
#include "support/TempDir.h"

namespace twinsight::testing {

// A fresh registry on a manual clock with a seeded generator, for tests of
// the match model. The profile keeps its object defaults except the uuid.
class MatchFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPlayer = "player-uuid";

    void SetUp() override {
        App::ResetForTests();
        // Preferences (play counts) and data files live in a fresh root.
        AppPaths::SetRoot(root.path());
        clock = std::make_shared<ManualClock>(1767225600.0);
        Clock::Set(clock);
        Extensions::Seed(12345);
        App::Instance().user->uuid = kPlayer;
    }
    void TearDown() override {
        App::ResetForTests();
        Clock::Set(nullptr);
        AppPaths::SetRoot({});
    }

    // A catalogue game: `rounds` rounds of `levels` levels with `dif`
    // differences each, `opponents` opponent slots and the given freezes
    // per round ({"player": n, "opponent": m}).
    static Game MakeGame(int id, int rounds, int levels, int dif, int opponents,
                         nlohmann::json frozen = nlohmann::json::object(), int sets = 1) {
        nlohmann::json data{{"id", id},
                            {"type", 0},
                            {"rounds", nlohmann::json::array()},
                            {"sets_handicap", nlohmann::json::array()}};
        for (int s = 0; s < sets; ++s)
            data["sets_handicap"].push_back({{"handicap", 1}, {"id", "v" + std::to_string(s)}});
        for (int r = 0; r < rounds; ++r) {
            nlohmann::json round{
                {"id", r}, {"levels", nlohmann::json::array()}, {"actions", {{"frozen", frozen}}}};
            for (int l = 0; l < levels; ++l) {
                nlohmann::json level{
                    {"id", l}, {"dif", dif}, {"opponents", nlohmann::json::array()}};
                for (int o = 0; o < opponents; ++o)
                    level["opponents"].push_back({{"difficulty", 1}});
                round["levels"].push_back(level);
            }
            data["rounds"].push_back(round);
        }
        return Game(data);
    }

    TempDir root;
    std::shared_ptr<ManualClock> clock;
};

}  // namespace twinsight::testing
