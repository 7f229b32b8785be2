// The opponents' emoji chat in real matches: with its chances set to
// certain, every burst leaves the avatar of an opponent still in the match,
// never the player's, and the tutorial game stays quiet.
#include <set>
#include <string>
#include <vector>

#include "MatchHarness.h"
#include "core/EventsManager.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/engine/Image.h"
#include "platform/engine/View.h"
#include "platform/services/Settings.h"
#include "play/ActiveTags.h"
#include "play/GameLeaderboardCell.h"
#include "play/GameLeaderboardEmoji.h"
#include "play/GameLeaderboardEmojiCell.h"

namespace twinsight::testing {
namespace {

class OpponentChatTest : public MatchHarness {
  protected:
    struct Copy {
        std::string sender;  // whose avatar it started on; empty for none
        bool inMatch = false;
    };

    void SetUp() override {
        MatchHarness::SetUp();
        saved_ = Settings::Instance().Get("opponentEmojis");
        Settings::Instance().Merge({{"opponentEmojis", {{"react", 1.0}, {"cheer", 1.0}}}});
    }
    void TearDown() override {
        if (App::Exists()) {
            EventsManager& events = *App::Instance().eventsManager;
            events.StopListening(EventsManager::SHOW_EMOJI, Recorder());
            events.StopListening(EventsManager::FIND_DIFFERENCE, Recorder());
        }
        Settings::Instance().Merge({{"opponentEmojis", saved_}});
        MatchHarness::TearDown();
    }

    // Plays the next match with a simulated player, noting where each
    // flying copy starts the moment the chat made it (before the rows'
    // layout moves anything).
    void PlayAndWatch(PlayerSimulation::Policy policy, double seconds) {
        ASSERT_TRUE(StartMatch());
        EventsManager& events = *App::Instance().eventsManager;
        events.StartListening(EventsManager::SHOW_EMOJI, Recorder());
        events.StartListening(EventsManager::FIND_DIFFERENCE, Recorder());
        PlayerSimulation player(policy, 3);
        Play(player, seconds);
    }

    EventListener Recorder() {
        return EventListener(this, "recordCopies", [this](const Payload*) { NoteNewCopies(); });
    }

    void NoteNewCopies() {
        std::vector<GameLeaderboardEmoji*> chats;
        Scenes::Main().Root()->GetComponentsInChildren(chats);
        std::set<View*> now;
        for (GameLeaderboardEmoji* chat : chats) {
            View* panel = chat->GetView();
            for (size_t i = 0; i < panel->ChildCount(); ++i) {
                View* copy = panel->Child(i);
                if (!copy->GetComponent<GameLeaderboardEmojiCell>()) continue;
                now.insert(copy);
                if (!seen_.contains(copy)) copies.push_back(SenderOf(*copy));
            }
        }
        seen_ = std::move(now);
    }

    static Copy SenderOf(const View& copy) {
        const Vec3 at = copy.WorldPosition();
        for (View* row : ActiveTags::FindAll(GameLeaderboardCell::kTag)) {
            auto* cell = row->GetComponent<GameLeaderboardCell>();
            if (!cell || !cell->user || !cell->userAvatar) continue;
            const Vec3 avatar = cell->userAvatar->GetView()->WorldPosition();
            if (std::abs(avatar.x - at.x) < 1e-3f && std::abs(avatar.y - at.y) < 1e-3f)
                return {cell->user->uuid,
                        App::Instance().FindOpponent(cell->user->uuid) != nullptr};
        }
        return {};
    }

    std::vector<Copy> copies;

  private:
    nlohmann::json saved_;
    std::set<View*> seen_;
};

TEST_F(OpponentChatTest, OpponentsSendFromTheirOwnAvatars) {
    PassGamesBefore(1);
    PlayAndWatch(PlayerSimulation::Policy::fast, 60);
    ASSERT_FALSE(copies.empty()) << "opponents chatted";
    const std::string player = App::Instance().user->uuid;
    for (const Copy& copy : copies) {
        EXPECT_FALSE(copy.sender.empty()) << "every copy starts on an avatar";
        EXPECT_NE(copy.sender, player) << "the player's avatar sends only what the player picks";
        EXPECT_TRUE(copy.inMatch) << copy.sender;
    }
}

TEST_F(OpponentChatTest, TutorialGameHasNoOpponentChat) {
    // A slow player lets the tutorial's opponent clear a level, the moment
    // a bot would cheer in any other game.
    PlayAndWatch(PlayerSimulation::Policy::slow, 300);
    EXPECT_TRUE(copies.empty());
}

}  // namespace
}  // namespace twinsight::testing
