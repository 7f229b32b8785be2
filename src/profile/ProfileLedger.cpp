/*
 * Keeps the reason and claim in force, counts the writes under way, and turns stored profile JSON
 * into flat counter paths whose differences go to one listener. A Scope puts a Claim's reason and
 * number into the shared state and restores the former ones when it ends, so scopes nest and must
 * end in reverse order. An operation asks for the reason and claim when it is called, holds a
 * write token while its write runs, and announces the difference once it is stored.
 */
#include "profile/ProfileLedger.h"

#include <atomic>
#include <cctype>
#include <set>

#include "platform/engine/Dispatcher.h"

namespace twinsight {

namespace {

struct State {
    ProfileLedger::Listener listener;
    // Empty while no scope is in force; Reason then gives its fallback.
    std::string reason;
    // The number in force, with 0 for none; the counter below is raised before it is used, so the
    // first claim is number 1.
    long claim = 0;
    long claims = 0;
    // The one member that may change off the UI thread, hence atomic.
    std::atomic<int> writes{0};
};

State& Ledger() {
    // Built on first use, so a call made during static initialisation still finds it ready.
    static State state;
    return state;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A stored counter: a number, a numeric text or a flag.
std::int64_t Number(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Truncated toward zero: a stored 3.7 counts as 3.
    if (value.is_number()) return static_cast<std::int64_t>(value.get<double>());
    if (value.is_string()) {
        try {
            // Leading digits are enough, so "12abc" gives 12; a text without a number or out of
            // range throws and counts as 0.
            return std::stoll(value.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// Picks out the counted members alone. Booster kinds are lowercased, so "Hint" and "hint" share
// the path "boosters/hint".
void Flatten(const nlohmann::json& record, ProfileLedger::Changes& out) {
    if (!record.is_object()) return;
    for (const char* counter : {"coins", "lives", "star_chest", "star_chest_opened"})
        if (auto it = record.find(counter); it != record.end()) out[counter] = Number(*it);
    if (auto it = record.find("boosters"); it != record.end() && it->is_object())
        for (const auto& [kind, count] : it->items())
            out["boosters/" + Lower(kind)] = Number(count);
    for (const char* flags : {"island_chest_prize", "daily_events_collected_prizes"})
        if (auto it = record.find(flags); it != record.end() && it->is_object())
            for (const auto& [key, value] : it->items())
                out[std::string(flags) + "/" + key] = Number(value);
}

// `value` placed at `path` below an empty record.
nlohmann::json At(const std::string& path, const nlohmann::json& value) {
    // Example: path "boosters/hint" and value 3 give {"boosters": {"hint": 3}}.
    if (path.empty()) return value;
    nlohmann::json record = nlohmann::json::object();
    nlohmann::json* node = &record;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string key = path.substr(start, slash - start);
        if (slash == std::string::npos) {
            (*node)[key] = value;
            break;
        }
        // Indexing a null node turns it into an object, so missing levels appear as the path is
        // walked.
        node = &(*node)[key];
        start = slash + 1;
    }
    return record;
}

}  // namespace

void ProfileLedger::SetListener(Listener listener) {
    TS_ASSERT_UI_THREAD();
    Ledger().listener = std::move(listener);
}

void ProfileLedger::Announce(Entry entry) {
    TS_ASSERT_UI_THREAD();
    // Zero changes go first, so the test below sees real ones only; a new record or a claim is
    // announced even without any.
    for (auto it = entry.changes.begin(); it != entry.changes.end();)
        it = it->second == 0 ? entry.changes.erase(it) : std::next(it);
    if (Ledger().listener && (entry.created || !entry.changes.empty() || entry.claim))
        Ledger().listener(entry);
}

ProfileLedger::Claim::Claim(std::string reason)
    : reason_(std::move(reason)), number_(++Ledger().claims) {}

// The initialisers save the outer reason and number before the body replaces them.
ProfileLedger::Scope::Scope(const Claim& claim) : reason_(Ledger().reason), claim_(Ledger().claim) {
    TS_ASSERT_UI_THREAD();
    Ledger().reason = claim.Reason();
    Ledger().claim = claim.Number();
}

ProfileLedger::Scope::~Scope() {
    Ledger().reason = reason_;
    Ledger().claim = claim_;
}

std::string ProfileLedger::Reason(const char* fallback) {
    return Ledger().reason.empty() ? fallback : Ledger().reason;
}

long ProfileLedger::ClaimInForce() {
    return Ledger().claim;
}

std::shared_ptr<void> ProfileLedger::WriteUnderWay() {
    // The pointer returned is null and only its deleter counts: it runs once the last copy is
    // gone, so a callback that is copied still counts as one write.
    ++Ledger().writes;
    // The completion holding it may be dropped on the network's thread.
    return std::shared_ptr<void>(nullptr, [](void*) { --Ledger().writes; });
}

int ProfileLedger::WritesUnderWay() {
    return Ledger().writes;
}

ProfileLedger::Changes ProfileLedger::Counted(const nlohmann::json& record) {
    Changes out;
    Flatten(record, out);
    return out;
}

ProfileLedger::Changes ProfileLedger::Difference(const std::string& member, bool children,
                                                 const nlohmann::json& read,
                                                 const nlohmann::json& written) {
    // Both sides are flattened to counter paths and subtracted, written minus read. With 120 coins
    // read and 100 written, the difference is coins -20.
    Changes before, after;
    if (children && written.is_object()) {
        // Each child key may itself be a path ("boosters/hint").
        const std::string base = member.empty() ? "" : member + "/";
        for (const auto& [key, value] : written.items()) {
            Flatten(At(base + key, value), after);
            const nlohmann::json* old = nullptr;
            // The read value of that child, found below what was read.
            try {
                const nlohmann::json::json_pointer pointer("/" + key);
                if (read.is_object() && read.contains(pointer)) old = &read.at(pointer);
            } catch (const nlohmann::json::exception&) {
                old = nullptr;  // a key that names no path of what was read
            }
            // A child that was not read is flattened from null, which counts as 0, so a first
            // grant of 2 hints shows as +2.
            Flatten(At(base + key, old ? *old : nlohmann::json()), before);
        }
    } else {
        Flatten(At(member, written), after);
        Flatten(At(member, read), before);
    }
    Changes difference;
    // The keys of both sides are joined, so a counter that is gone after the write shows as a
    // loss.
    std::set<std::string> keys;
    for (const auto& [key, value] : after) keys.insert(key);
    for (const auto& [key, value] : before) keys.insert(key);
    for (const std::string& key : keys) {
        const auto a = after.find(key), b = before.find(key);
        difference[key] = (a == after.end() ? 0 : a->second) - (b == before.end() ? 0 : b->second);
    }
    return difference;
}

}  // namespace twinsight
