#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace twinsight {

class AdsService;

// One advert of the local advertising layer, for one ad unit: a rewarded
// video or an interstitial. It is created by AdsService, loaded once and
// shown once; a host makes a new one for every offer. Every notification
// arrives on the layer's own thread, never on the UI thread, as a real
// advertising SDK would deliver it: handlers queue their effects through the
// main-thread dispatcher. An interstitial reports only loaded,
// failed-to-load, failed-to-show and closed.
class Advert : public std::enable_shared_from_this<Advert> {
  public:
    enum class Kind { rewarded, interstitial };

    struct Handlers {
        std::function<void()> onLoaded;
        std::function<void(const std::string& message)> onFailedToLoad;
        std::function<void(const std::string& message)> onFailedToShow;
        std::function<void()> onOpening;
        std::function<void()> onEarnedReward;
        std::function<void()> onClosed;
    };

    Advert(AdsService& service, Kind kind, std::string unitId);

    Kind GetKind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }

    // Installs the handlers; set them before Load.
    void SetHandlers(Handlers handlers);
    // Asks for an advert (an empty request). Answers onLoaded or
    // onFailedToLoad with a message (an empty unit id, no fill, advertising
    // removed for interstitials, the layer not started). Any thread.
    void Load();
    // Whether a loaded advert waits to be shown. Any thread.
    bool IsLoaded() const;
    // Shows the loaded advert: onOpening, onEarnedReward once the countdown
    // ran out (rewarded), onClosed when the player closes it; or
    // onFailedToShow when nothing is loaded, it was shown already, or the
    // settings script a failure. Any thread.
    void Show();

  private:
    friend class AdsService;
    enum class State { created, loading, loaded, showing, done };
    Handlers HandlersCopy() const;

    AdsService& service_;
    const Kind kind_;
    const std::string unitId_;
    mutable std::mutex mutex_;
    State state_ = State::created;
    Handlers handlers_;
};

}  // namespace twinsight
