#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/ExploreCheck.h"
#include "platform/Lifetime.h"
#include "profile/ProfileLedger.h"

namespace twinsight {

// The stored profile's ledger: every change of coins, lives, boosters, the
// star chest and its openings, island chests and daily tasks collected in
// the record the cloud holds is matched by exactly one grant or spend the
// game announced (ProfileLedger). When no profile write is under way the
// check reads the record and compares it with the first record it read for
// that account plus every change announced since; and every prize's claim
// must have consumed exactly what it pays for (the full star chest, the
// island chest, the day's task) once — a prize paid twice, or paid without
// its chest emptied, breaks it, as does a chest emptied without its prize.
class LedgerCheck : public ExploreCheck {
  public:
    LedgerCheck();
    ~LedgerCheck() override;
    std::string Id() const override { return "ledger"; }
    std::string Name() const override { return "stored profile matches the ledger"; }
    std::optional<std::string> AfterStep(const ExploreStep& step, ExploreDriver& driver) override;
    std::optional<std::string> AtEnd(ExploreDriver& driver) override;

  private:
    struct Claim {
        std::string reason;
        std::vector<std::string> grants;  // what it paid, for messages
        int consumed = 0;
    };
    struct Book {
        bool based = false;
        ProfileLedger::Changes baseline;  // the first quiet reading
        ProfileLedger::Changes since;     // the announced changes after it
        std::vector<std::string> recent;  // the last announcements, for messages
        std::map<long, Claim> claims;
    };

    void Heard(const ProfileLedger::Entry& entry);
    // Reads the record when nothing is being written.
    void Read();
    void Compare(const std::string& account, const ProfileLedger::Changes& stored);
    void CheckClaims(Book& book);

    std::map<std::string, Book> books_;
    long heard_ = 0;
    bool reading_ = false;
    std::optional<std::string> broken_;
    Lifetime lifetime_;
};

}  // namespace twinsight
