#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/engine/Component.h"
#include "tournaments/TournamentUser.h"

namespace twinsight {

class Button;
class DataSnapshot;
class Image;
class ScrollView;
class Text;
class TournamentButtonCell;
class View;

// The tournament standings on the map: the tournament's title and time
// left, the three leaders with their avatars, and a scrolling list of
// everyone else that opens at the player's own row. It follows the
// tournament node live through a value listener, bound to the tournament
// that was current when the map was built; a listener that drops is
// started again after a short wait, keeping what was shown meanwhile. A
// tap opens the tournament popup.
class TournamentButton : public Component {
  public:
    std::string TypeName() const override { return "TournamentButton"; }
    void Bind(FieldBinder& binder) override;

    static constexpr const char* kRowName = "TournamentButtonCell_";
    // The wait before a dropped listener is started again.
    static constexpr double kRelistenSeconds = 5.0;

    Text* player_1_name = nullptr;
    Text* player_1_stars = nullptr;
    Image* player_1_avatar = nullptr;
    Text* player_2_name = nullptr;
    Text* player_2_stars = nullptr;
    Image* player_2_avatar = nullptr;
    Text* player_3_name = nullptr;
    Text* player_3_stars = nullptr;
    Image* player_3_avatar = nullptr;
    Button* buttonBottom = nullptr;
    Button* buttonStar = nullptr;
    Text* title = nullptr;
    Text* timer = nullptr;
    View* contayner = nullptr;
    View* bg = nullptr;
    ScrollView* scrollView = nullptr;
    std::int64_t endTournamentUnix = 0;
    std::vector<TournamentUser> users;

    // Shows a snapshot of the tournament node.
    void ParseTournament(const DataSnapshot& snapshot);
    // How many times a dropped listener was started again.
    int Relistens() const { return relistens_; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Listen();
    void ClearRows();
    // The row for list position `p`: a kept one, or a new one from the
    // template (null when it cannot be made).
    TournamentButtonCell* RowAt(int p, size_t slot);
    // Leaves out of the drawing the rows that lie outside the list's window.
    void CullRows();
    void FillPodium(int position, Text* name, Text* stars, Image* avatar);

    // The rows made so far, in list order; a new snapshot fills them again
    // instead of building the list anew.
    std::vector<TournamentButtonCell*> rows_;
    DatabaseReference node_;
    DatabaseReference::ListenerId listener_ = 0;
    Lifetime lifetime_;
    int relistens_ = 0;
};

}  // namespace twinsight
