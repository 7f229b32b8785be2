/*
 * Moves an advert through its states under a mutex and leaves the requesting and playing to the
 * service. Load takes it from created to loading, Show from loaded to showing, so neither step can
 * run twice.
 */
#include "platform/services/Advert.h"

#include "platform/services/AdsService.h"

namespace twinsight {

Advert::Advert(AdsService& service, Kind kind, std::string unitId)
    : service_(service), kind_(kind), unitId_(std::move(unitId)) {}

void Advert::SetHandlers(Handlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
}

Advert::Handlers Advert::HandlersCopy() const {
    std::lock_guard lock(mutex_);
    return handlers_;
}

void Advert::Load() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::created) return;
        state_ = State::loading;
    }
    service_.Request(shared_from_this());
}

bool Advert::IsLoaded() const {
    std::lock_guard lock(mutex_);
    return state_ == State::loaded;
}

void Advert::Show() {
    bool ready = false;
    {
        std::lock_guard lock(mutex_);
        ready = state_ == State::loaded;
        // Tested and changed under one lock: of two simultaneous Show calls, one plays and the
        // other reports failure.
        if (ready) state_ = State::showing;
    }
    if (ready) {
        service_.Play(shared_from_this());
        return;
    }
    // The captured pointer keeps the advert alive until the notification runs.
    auto self = shared_from_this();
    service_.Notify([self] {
        auto handlers = self->HandlersCopy();
        if (handlers.onFailedToShow) handlers.onFailedToShow("Ad is not ready");
    });
}

}  // namespace twinsight
