#pragma once

#include <vector>

#include "platform/Lifetime.h"
#include "play/popups/Countdown.h"
#include "ui/PopupBase.h"

namespace twinsight {

class PopupBeginLevelPlayer;
class Text;

// The match start popup: which game, how many pictures and differences,
// who plays. It waits for the avatars, fetches the level archive when it
// is not on the device yet (showing its progress), counts down 3-2-1 and
// loads the play screen.
class PopupBeginLevel : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupBeginLevel"; }
    void Bind(FieldBinder& binder) override;

    Text* levelLabel = nullptr;
    Text* picturesLabel = nullptr;
    Text* differenceLabel = nullptr;
    Text* tournamentsLabel = nullptr;
    Text* roundsTimerLabel = nullptr;
    Text* levelValue = nullptr;
    Text* picturesValue = nullptr;
    Text* differenceValue = nullptr;
    Text* roundsTimerValue = nullptr;
    Text* avatarsDownloadLabel = nullptr;
    View* timer = nullptr;
    std::vector<View*> images;
    std::vector<View*> differences;
    std::vector<PopupBeginLevelPlayer*> users;
    float startDotsValue = 0.0f;
    bool startPreloadAvatars = false;
    bool dotAnimation = true;
    Countdown countdown;
    // The archive's download progress, 0 .. 1.
    float downloadProgress = 0.0f;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void StartDownload();
    Routine StartLevel();
    std::vector<PopupBeginLevelPlayer*> shown_;
    bool downloading_ = false;
    Lifetime lifetime_;
};

}  // namespace twinsight
