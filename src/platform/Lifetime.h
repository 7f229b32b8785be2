#pragma once

#include <memory>

namespace twinsight {

// Lets a callback that arrives late (a cloud answer, a posted action) know
// whether the object that started it still exists. The object holds a
// Lifetime member; each callback captures a Token from Watch() and returns
// at once when the token has expired, before it touches the object. Tokens
// may be copied and checked on any thread; they expire when the Lifetime is
// destroyed, or earlier at End().
class Lifetime {
  public:
    class Token {
      public:
        // A token of nothing: expired from the start.
        Token() = default;
        bool Expired() const { return flag_.expired(); }

      private:
        friend class Lifetime;
        explicit Token(std::weak_ptr<const bool> flag) : flag_(std::move(flag)) {}
        std::weak_ptr<const bool> flag_;
    };

    Lifetime() = default;
    // A copy belongs to another object with a life of its own: the source's
    // callbacks must not take it for theirs, so it starts a fresh flag.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    Token Watch() const { return Token(flag_); }

    // Expires every token, those handed out later too: for an object whose
    // teardown (OnDestroy, a service stopping) comes before its destructor,
    // so that no answer arriving in between touches it.
    void End() { flag_.reset(); }

  private:
    std::shared_ptr<const bool> flag_ = std::make_shared<const bool>(true);
};

}  // namespace twinsight
