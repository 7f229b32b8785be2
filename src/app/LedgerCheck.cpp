/*
 * Checks that the stored profile equals its first reading plus the changes announced since, and
 * that each claim both pays and consumes. The ledger's listener feeds Heard, which keeps a book
 * per account. AfterStep starts a reading through Read, whose answer arrives later and goes to
 * Compare and then CheckClaims. A break is kept in broken_ and reported by a later AfterStep or by
 * AtEnd, so the step named in the report can come after the one that caused it.
 */
#include "app/LedgerCheck.h"

#include <set>

#include "content/Config.h"
#include "core/App.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/engine/Scenes.h"
#include "profile/User.h"

namespace twinsight {

namespace {
constexpr int kQuietFrames = 600;  // 10 s for the last writes at the end
constexpr size_t kRecent = 12;

// Gives text such as "coins +50, lives -1"; a negative number brings its own sign.
std::string Describe(const ProfileLedger::Changes& changes) {
    std::string text;
    for (const auto& [key, change] : changes)
        text +=
            (text.empty() ? "" : ", ") + key + (change > 0 ? " +" : " ") + std::to_string(change);
    return text;
}

// A claim consumes what its prize is for: the star chest's stars, the
// island chest's or the day's task's mark of being collected.
bool Consumes(const ProfileLedger::Changes& changes) {
    // Stars are spent, so their change is negative, while a collected mark is added, so its change
    // is positive. rfind with position 0 tests for a prefix.
    for (const auto& [key, change] : changes) {
        if (key == "star_chest" && change < 0) return true;
        if ((key.rfind("island_chest_prize/", 0) == 0 ||
             key.rfind("daily_events_collected_prizes/", 0) == 0) &&
            change > 0)
            return true;
    }
    return false;
}

bool Grants(const ProfileLedger::Changes& changes) {
    for (const auto& [key, change] : changes)
        if ((key == "coins" || key == "lives" || key.rfind("boosters/", 0) == 0) && change > 0)
            return true;
    return false;
}
}  // namespace

LedgerCheck::LedgerCheck() {
    ProfileLedger::SetListener([this](const ProfileLedger::Entry& entry) { Heard(entry); });
}

LedgerCheck::~LedgerCheck() {
    // The listener holds a bare this, so it has to go before the object does.
    ProfileLedger::SetListener(nullptr);
}

void LedgerCheck::Heard(const ProfileLedger::Entry& entry) {
    // Counted ahead of the early returns: Read compares this number to learn whether anything was
    // announced while its answer was on the way.
    ++heard_;
    Book& book = books_[entry.account];
    if (entry.created) {
        // A new record: counted afresh from its first reading.
        book = Book();
        return;
    }
    if (!book.based) return;  // the first reading will hold it
    for (const auto& [key, change] : entry.changes) book.since[key] += change;
    book.recent.push_back(entry.reason + (entry.claim ? " #" + std::to_string(entry.claim) : "") +
                          ": " + Describe(entry.changes));
    if (book.recent.size() > kRecent) book.recent.erase(book.recent.begin());
    if (entry.claim) {
        // Announcements with the same claim number are gathered here, so a prize and what it
        // consumes may arrive in separate entries. Number 0 means no claim.
        Claim& claim = book.claims[entry.claim];
        claim.reason = entry.reason;
        if (Grants(entry.changes)) claim.grants.push_back(Describe(entry.changes));
        if (Consumes(entry.changes)) ++claim.consumed;
    }
}

// Starts at most one reading at a time, and none while writes are under way, when the store and
// the announcements may disagree for good reason.
void LedgerCheck::Read() {
    const App& app = App::Instance();
    if (reading_ || !app.user || ProfileLedger::WritesUnderWay() > 0) return;
    const std::string account = app.user->uuid;
    const std::string& scene = Scenes::Main().CurrentName();
    if (account.empty() || (scene != "Main" && scene != "Game")) return;
    reading_ = true;
    const long mark = heard_;
    // The account is captured with the request, so an answer arriving after a change of player is
    // still compared with the right book.
    Config::USERS_REFERENCE().Child(account).GetValue(
        [this, alive = lifetime_.Watch(), account, mark](const CloudResult& result,
                                                         const DataSnapshot& snapshot) {
            if (alive.Expired()) return;
            // Cleared before the answer is judged; otherwise one failed or overtaken reading would
            // block all later ones.
            reading_ = false;
            // Only a reading with nothing written meanwhile tells.
            if (!result.Succeeded() || heard_ != mark || ProfileLedger::WritesUnderWay() > 0 ||
                !snapshot.Value().is_object())
                return;
            Compare(account, ProfileLedger::Counted(snapshot.Value()));
        });
}

void LedgerCheck::Compare(const std::string& account, const ProfileLedger::Changes& stored) {
    Book& book = books_[account];
    if (!book.based) {
        // The first usable reading only sets the starting point and does not count as a look.
        book.based = true;
        book.baseline = stored;
        return;
    }
    CountLook();
    // Keys from all three sides are joined and a missing one counts as 0, so an entry that
    // vanished from the store is noticed too.
    std::set<std::string> keys;
    for (const auto& [key, value] : stored) keys.insert(key);
    for (const auto& [key, value] : book.baseline) keys.insert(key);
    for (const auto& [key, value] : book.since) keys.insert(key);
    for (const std::string& key : keys) {
        const auto at = [&key](const ProfileLedger::Changes& c) {
            const auto it = c.find(key);
            return it == c.end() ? 0 : it->second;
        };
        // With 100 coins at first and changes of -30 and +50 since, 120 must be stored; 150 would
        // be a break.
        const std::int64_t expected = at(book.baseline) + at(book.since);
        if (at(stored) == expected) continue;
        std::string recent;
        for (const std::string& line : book.recent) recent += "\n    " + line;
        broken_ = "the stored " + key + " is " + std::to_string(at(stored)) +
                  ", but the first reading (" + std::to_string(at(book.baseline)) +
                  ") and the announced changes since (" + std::to_string(at(book.since)) +
                  ") make " + std::to_string(expected) + "; the last announcements:" + recent;
        return;
    }
    CheckClaims(book);
}

// Runs only after the totals matched. A claim that has neither paid nor consumed yet stays for a
// later reading. A settled one is erased, so another payment under its number would start a new
// claim and be reported as consuming nothing.
void LedgerCheck::CheckClaims(Book& book) {
    for (auto it = book.claims.begin(); it != book.claims.end();) {
        const Claim& claim = it->second;
        const std::string name =
            "the " + claim.reason + " (claim #" + std::to_string(it->first) + ")";
        if (!claim.grants.empty() && claim.consumed == 0) {
            broken_ = name + " paid " + claim.grants.front() +
                      " but consumed nothing it pays for (a prize paid twice or paid and kept)";
            return;
        }
        if (claim.consumed > 1) {
            broken_ =
                name + " consumed what it pays for " + std::to_string(claim.consumed) + " times";
            return;
        }
        if (claim.grants.empty() && claim.consumed == 1) {
            broken_ = name + " consumed what it pays for and paid nothing (a prize lost)";
            return;
        }
        // A settled claim is done with.
        it = claim.consumed == 1 ? book.claims.erase(it) : std::next(it);
    }
}

std::optional<std::string> LedgerCheck::AfterStep(const ExploreStep&, ExploreDriver&) {
    if (broken_) return broken_;
    Read();
    return std::nullopt;
}

std::optional<std::string> LedgerCheck::AtEnd(ExploreDriver& driver) {
    // The last writes land, then one more reading settles the account.
    for (int f = 0; f < kQuietFrames && !broken_; ++f) {
        // Taken anew each round, so the loop ends with the first comparison made in this wait.
        // Without one, for instance when nobody is signed in, it runs all 600 frames and reports
        // nothing new.
        const long looked = Looked();
        Read();
        driver.Frames(1);
        if (Looked() > looked && ProfileLedger::WritesUnderWay() == 0) break;
    }
    return broken_;
}

}  // namespace twinsight
