// The opponents' emoji chat in real matches: with its chances set to
// certain, every burst leaves the avatar of an opponent still in the match,
// never the player's, and the tutorial game stays quiet; and every copy of a
// burst stays on the screen at each screen shape.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "MatchHarness.h"
#include "core/EventsManager.h"
#include "core/Subscription.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "platform/engine/Image.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"
#include "platform/services/Settings.h"
#include "play/GameLeaderboardCell.h"
#include "play/GameLeaderboardEmoji.h"
#include "play/GameLeaderboardEmojiCell.h"
#include "ui/ActiveTags.h"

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
        recorders_.clear();
        Settings::Instance().Merge({{"opponentEmojis", saved_}});
        MatchHarness::TearDown();
    }

    // Plays the next match with a simulated player, noting where each
    // flying copy starts the moment the chat made it (before the rows'
    // layout moves anything).
    void PlayAndWatch(PlayerSimulation::Policy policy, double seconds) {
        ASSERT_TRUE(StartMatch());
        Record(EventsManager::SHOW_EMOJI);
        Record(EventsManager::FIND_DIFFERENCE);
        PlayerSimulation player(policy, 3);
        Play(player, seconds);
    }

    // Notes the new flying copies whenever `event` is raised.
    void Record(const char* event) {
        recorders_.emplace_back(*App::Instance().eventsManager, event,
                                [this](const Payload*) { NoteNewCopies(); });
    }

    void NoteNewCopies() {
        std::set<View*> now;
        for (View* copy : FlyingCopies()) {
            now.insert(copy);
            if (!seen_.contains(copy)) copies.push_back(SenderOf(*copy));
        }
        seen_ = std::move(now);
    }

    // The copies in flight: the chat's own children that show an emoji
    // (the panel's emojis stand further down).
    static std::vector<View*> FlyingCopies() {
        std::vector<GameLeaderboardEmoji*> chats;
        Scenes::Main().Root()->GetComponentsInChildren(chats);
        std::vector<View*> found;
        for (GameLeaderboardEmoji* chat : chats) {
            View* panel = chat->GetView();
            for (size_t i = 0; i < panel->ChildCount(); ++i)
                if (panel->Child(i)->GetComponent<GameLeaderboardEmojiCell>())
                    found.push_back(panel->Child(i));
        }
        return found;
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

    // How far (canvas units) the flying copies reach out of the screen at
    // most; 0 when all are inside.
    static float CopiesOverflow() {
        const Vec2 edge = Screen::Main().CanvasSize() / 2.0f;
        float worst = 0.0f;
        for (View* copy : FlyingCopies()) {
            const Affine toCanvas = copy->LocalToCanvas();
            for (Vec2 corner : {copy->RectMin(), copy->RectMax()}) {
                const Vec2 at = toCanvas.Apply(corner);
                worst = std::max({worst, std::abs(at.x) - edge.x, std::abs(at.y) - edge.y});
            }
        }
        return worst;
    }
    // The participant whose avatar stands leftmost in the leaderboard.
    static std::string Leftmost() {
        std::string uuid;
        float least = 1e9f;
        for (View* row : ActiveTags::FindAll(GameLeaderboardCell::kTag)) {
            auto* cell = row->GetComponent<GameLeaderboardCell>();
            if (!cell || !cell->user || !cell->userAvatar) continue;
            const float x = cell->userAvatar->GetView()->WorldPosition().x;
            if (x < least) least = x, uuid = cell->user->uuid;
        }
        return uuid;
    }

    std::vector<Copy> copies;

  private:
    nlohmann::json saved_;
    std::set<View*> seen_;
    std::vector<Subscription> recorders_;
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

TEST_F(OpponentChatTest, BurstsStayOnTheScreenAtEveryShape) {
    // A match of five, where a bot takes the lead and so the leftmost row,
    // the one nearest the screen's edge.
    PassGamesBefore(32);
    ASSERT_TRUE(StartMatch());
    for (int i = 0; i < 30 * 20; ++i) Frame();
    ASSERT_NE(Leftmost(), App::Instance().user->uuid);
    // The bots wait, so that no round ends while the chat is watched.
    MatchFlow::PauseBots(true);
    EventsManager& events = *App::Instance().eventsManager;
    Record(EventsManager::SHOW_EMOJI);
    GameLeaderboardEmoji* chat =
        Scenes::Main().Root()->GetComponentInChildren<GameLeaderboardEmoji>();
    ASSERT_NE(chat, nullptr);
    for (const auto& [w, h] : {std::pair{1024, 768}, {1334, 750}, {1624, 750}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::Main().Resize(w, h);
        for (int i = 0; i < 30; ++i) Frame();
        // Bursts until the leftmost avatar has sent a few; the others' and
        // the player's go up to the top edge as well.
        const std::string leftmost = Leftmost();
        ASSERT_FALSE(leftmost.empty());
        copies.clear();
        chat->Send(3);  // the player's own burst
        float worst = 0.0f;
        auto fromLeftmost = [&] {
            return std::count_if(copies.begin(), copies.end(),
                                 [&](const Copy& c) { return c.sender == leftmost; });
        };
        for (int burst = 0; burst < 40 && fromLeftmost() < 3 * GameLeaderboardEmoji::kCopies;
             ++burst) {
            events.TriggerEvent(EventsManager::SHOW_EMOJI);
            NoteNewCopies();
            // Past the flight and the chat's quiet spell.
            for (int i = 0; i < 200; ++i) {
                Frame();
                worst = std::max(worst, CopiesOverflow());
            }
        }
        EXPECT_GE(fromLeftmost(), 3 * GameLeaderboardEmoji::kCopies);
        EXPECT_LE(worst, 0.01f) << "canvas units out of the screen";
    }
}

}  // namespace
}  // namespace twinsight::testing
