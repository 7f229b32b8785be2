/*
 * Answers the operator console: its static files, and calls that browse the databases, edit them,
 * list tournaments and show what was seeded. A call passes the token check first and is then
 * routed by name and method to a handler, which reads the store directly and sends changes through
 * the write queue. Operator tokens live in the same store under their hashes, so issuing, listing
 * and revoking them are ordinary tree reads and writes, and the token check is a lookup of the
 * hash.
 */
#include "Console.h"

#include <algorithm>
#include <cmath>

#include "ConsoleFiles.h"
#include "Secrets.h"
#include "Tournaments.h"
#include "platform/Clock.h"

namespace twinsight::cloud {

namespace {

Console::Answer Failure(int status, const std::string& message) {
    return {status, nlohmann::json({{"error", message}}).dump()};
}

Console::Answer Ok(const nlohmann::json& body) {
    return {200, TreeJson::Dump(body)};
}

// An absent parameter reads as empty text, so callers cannot tell it from one given without a
// value.
std::string Param(const std::map<std::string, std::string>& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// How a child shows in the tree: objects by their size, values as they are
// (long texts cut, so one level of a big tree stays small).
nlohmann::json ChildSummary(const std::string& key, const nlohmann::json& value) {
    // Arrays are reported as objects too, because the tree view opens their elements by index as
    // it opens children by key. The size counts direct children only: {\"a\": {\"x\": 1}, \"b\":
    // 2} has size 2.
    if (value.is_object() || value.is_array())
        return {{"key", key}, {"kind", "object"}, {"size", value.size()}};
    nlohmann::json shown = value;
    // The limit counts bytes: a text of 200 is shown whole, one of 250 as its first 200 and an
    // ellipsis. Only the summary is cut; opening the child itself gives the full text.
    if (value.is_string() && value.get<std::string>().size() > 200)
        shown = value.get<std::string>().substr(0, 200) + "…";
    return {{"key", key}, {"kind", "value"}, {"value", shown}};
}

// Anything but a number under the key, or a node that is no object, counts as 0, so one odd record
// does not make a whole listing fail.
double NumberOf(const nlohmann::json& v, const char* key) {
    if (!v.is_object()) return 0;
    auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

Console::Console(TreeStore& store, WriteQueue& writes, const CloudServerOptions& options)
    : store_(store), writes_(writes), options_(options) {}

int64_t Console::Now() const {
    // Rounds down to whole seconds, so 1000.9 becomes 1000.
    return static_cast<int64_t>(std::floor(options_.clock->UnixSeconds()));
}

// Only the hash goes into the tree, as the key of the record. The returned text is the one copy of
// the token and cannot be read back from the store later.
std::optional<std::string> Console::IssueToken(const std::string& name, std::string* error) {
    std::string token = Secrets::RandomToken();
    nlohmann::json record = {{"created", Now()}};
    if (!name.empty()) record["name"] = name;
    TreeRequest request;
    request.writes.push_back(
        {TreeWrite::Kind::Set, kInstance, TreePath({"tokens", Secrets::HashToken(token)}), record});
    TreeOutcome outcome = writes_.Apply(std::move(request));
    if (!outcome.applied) {
        if (error) *error = "cannot store the operator token: " + outcome.error;
        return std::nullopt;
    }
    return token;
}

std::optional<std::vector<OperatorToken>> Console::ListTokens(std::string* error) {
    auto tokens = store_.Read(kInstance, TreePath({"tokens"}), error);
    if (!tokens) return std::nullopt;
    std::vector<OperatorToken> list;
    // With no tokens stored the read gives no object and the list comes back empty; nullopt is
    // kept for a failed read.
    if (tokens->is_object())
        for (auto it = tokens->begin(); it != tokens->end(); ++it) {
            const nlohmann::json& record = it.value();
            if (!record.is_object()) continue;
            OperatorToken t;
            t.id = it.key().substr(0, kTokenIdLength);
            // A record without a creation time gets 0 and so sorts before the dated ones.
            t.created = static_cast<int64_t>(NumberOf(record, "created"));
            auto name = record.find("name");
            if (name != record.end() && name->is_string()) t.name = *name;
            list.push_back(std::move(t));
        }
    // The stable sort leaves tokens created in the same second in the order the tree gave them.
    std::stable_sort(list.begin(), list.end(), [](const OperatorToken& a, const OperatorToken& b) {
        return a.created < b.created;
    });
    return list;
}

// Hashes the argument as if it were a token and also tries it as the beginning of a hash, so a
// caller need not say which of the two it passes.
std::optional<std::string> Console::RevokeToken(const std::string& idOrToken, std::string* error) {
    auto tokens = store_.Read(kInstance, TreePath({"tokens"}), error);
    if (!tokens) return std::nullopt;
    // The token itself, or its id (at least a few digits of it, as --list
    // shows them): only one stored hash may answer to it.
    std::string asToken = Secrets::HashToken(idOrToken);
    std::vector<std::string> matches;
    if (tokens->is_object())
        for (auto it = tokens->begin(); it != tokens->end(); ++it) {
            const std::string& hash = it.key();
            // The minimum length keeps a very short text, or an empty one, which would be a prefix
            // of every hash, from choosing a token by accident.
            bool byId = idOrToken.size() >= kMinTokenIdLength &&
                        hash.compare(0, idOrToken.size(), idOrToken) == 0;
            if (hash == asToken || byId) matches.push_back(hash);
        }
    // Exactly one match is required. If two stored hashes begin with the given text, nothing is
    // removed and the caller is asked for more of the id.
    if (matches.size() != 1) {
        if (error)
            *error = matches.empty() ? "no operator token is " + idOrToken
                                     : "several operator tokens begin with " + idOrToken +
                                           "; give more of the id";
        return std::nullopt;
    }
    TreeRequest request;
    // Writing null takes the record away: both ListTokens and Authorized accept only an object
    // under the hash.
    request.writes.push_back(
        {TreeWrite::Kind::Set, kInstance, TreePath({"tokens", matches.front()}), nullptr});
    TreeOutcome outcome = writes_.Apply(std::move(request));
    if (!outcome.applied) {
        if (error) *error = "cannot revoke the operator token: " + outcome.error;
        return std::nullopt;
    }
    // Answers with the short id even when the caller passed the token itself, so the token is not
    // repeated in the output.
    return matches.front().substr(0, kTokenIdLength);
}

Console::Answer Console::File(const std::string& name) const {
    // An empty name stands for the start page.
    auto file = ConsoleFiles::Find(name.empty() ? "index.html" : name);
    if (!file) return Failure(404, "no such console file");
    return {200, std::string(file->text), std::string(file->type)};
}

bool Console::Authorized(const std::string& authorization) {
    const std::string prefix = "Bearer ";
    // The length test turns away a header with the prefix but no token after it; compare gives
    // nonzero when the prefix differs, and the match is case-sensitive.
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix))
        return false;
    std::string error;
    // The store is asked on every call, with no cache here, so a revoked token stops working at
    // the next read that sees the change. A failed read counts as not authorized, which the caller
    // sees as 401.
    auto stored = store_.Read(
        kInstance, TreePath({"tokens", Secrets::HashToken(authorization.substr(prefix.size()))}),
        &error);
    return stored && stored->is_object();
}

Console::Answer Console::Call(const std::string& method, const std::string& call,
                              const std::map<std::string, std::string>& query,
                              const std::string& body, const std::string& authorization) {
    // Checked before the routing, so a caller without a token gets 401 for unknown calls as well
    // and learns nothing about which ones exist.
    if (!Authorized(authorization)) return Failure(401, "operator token required");
    if (call == "tree" && method == "GET") return Tree(query);
    if (call == "tree" && method == "PUT") return EditTree(query, body);
    if (call == "tournaments" && method == "GET") return Tournaments();
    if (call == "seeded" && method == "GET") return Seeded();
    return Failure(404, "no such console call");
}

Console::Answer Console::Tree(const std::map<std::string, std::string>& query) {
    std::string db = Param(query, "db");
    // The fixed list keeps other instances of the store, such as the one holding the operator
    // tokens, out of reach of this call.
    if (db != "config" && db != "users" && db != "statistics")
        return Failure(400, "db must be config, users or statistics");
    std::string why;
    auto path = TreePath::Parse(Param(query, "path"), &why);
    if (!path) return Failure(400, "bad path: " + why);
    auto value = store_.Read(db, *path, &why);
    if (!value) return Failure(500, why);
    // Tells the page whether to offer editing. It grants nothing, since EditTree applies its own
    // checks; statistics are never editable.
    bool editable = db == "config" || (db == "users" && options_.consoleEditsUsers);
    nlohmann::json answer = {{"db", db},
                             {"path", path->StoreKey().empty() ? "/" : path->StoreKey()},
                             {"editable", editable}};
    // An absent path is still a 200 answer with its own kind, not a 404, because the store reads a
    // missing node as null.
    if (value->is_null()) {
        answer["kind"] = "absent";
    } else if (value->is_object() || value->is_array()) {
        answer["kind"] = "object";
        nlohmann::json children = nlohmann::json::array();
        if (value->is_object())
            for (auto it = value->begin(); it != value->end(); ++it)
                children.push_back(ChildSummary(it.key(), it.value()));
        else
            for (size_t i = 0; i < value->size(); ++i)
                children.push_back(ChildSummary(std::to_string(i), (*value)[i]));
        answer["children"] = std::move(children);
    } else {
        answer["kind"] = "value";
        answer["value"] = *value;
    }
    return Ok(answer);
}

// Checks run from cheap to costly: database, path, body size, then parsing and keys. The write is
// queued only when all of them pass, so a refused edit changes nothing.
Console::Answer Console::EditTree(const std::map<std::string, std::string>& query,
                                  const std::string& body) {
    std::string db = Param(query, "db");
    if (db == "users" && !options_.consoleEditsUsers)
        return Failure(403,
                       "users are read-only here (start the cloud with --console-edits-users)");
    // Catches statistics, unknown names and a missing db parameter alike.
    if (db != "config" && db != "users") return Failure(403, "only config can be edited");
    std::string why;
    auto path = TreePath::Parse(Param(query, "path"), &why);
    if (!path) return Failure(400, "bad path: " + why);
    if (path->IsRoot()) return Failure(400, "the whole database cannot be replaced here");
    // Tested before parsing, so an oversized body costs no parse.
    if (body.size() > options_.maxBodyBytes) return Failure(413, "request body too large");
    auto value = TreeJson::Parse(body, &why);
    if (!value) return Failure(400, why);
    if (!TreePath::ValidateValueKeys(*value, &why)) return Failure(400, "bad key: " + why);
    TreeRequest request;
    request.writes.push_back({TreeWrite::Kind::Set, db, *path, *value});
    TreeOutcome outcome = writes_.Apply(std::move(request));
    if (!outcome.applied) return Failure(500, outcome.error);
    return Ok({{"db", db}, {"path", path->StoreKey()}, {"value", *value}});
}

Console::Answer Console::Tournaments() {
    std::string why;
    // The tree is nested as bucket, tournament, group (\"players\" or \"bots\"), member. Nodes
    // that are not objects are skipped at each level.
    auto root = store_.Read("users", TreePath({"current_leaderboards"}), &why);
    if (!root) return Failure(500, why);
    // Read once, so the time left of every tournament in the answer refers to the same moment.
    int64_t now = Now();
    nlohmann::json list = nlohmann::json::array();
    if (root->is_object())
        for (auto bucket = root->begin(); bucket != root->end(); ++bucket) {
            if (!bucket.value().is_object()) continue;
            for (auto t = bucket.value().begin(); t != bucket.value().end(); ++t) {
                const nlohmann::json& node = t.value();
                if (!node.is_object()) continue;
                nlohmann::json standings = nlohmann::json::array();
                for (const char* group : {"players", "bots"}) {
                    auto members = node.find(group);
                    if (members == node.end() || !members->is_object()) continue;
                    for (const auto& m : *members)
                        if (m.is_object())
                            standings.push_back({{"name", m.value("name", "")},
                                                 {"points", NumberOf(m, "points")},
                                                 {"player", std::string(group) == "players"}});
                }
                // Highest points first. Players were added before bots and the sort is stable, so
                // a player wins a tie: player 500, bot 700, bot 500 come out as bot 700, player
                // 500, bot 500.
                std::stable_sort(standings.begin(), standings.end(),
                                 [](const nlohmann::json& a, const nlohmann::json& b) {
                                     return a["points"].get<double>() > b["points"].get<double>();
                                 });
                // A tournament past its end shows 0 seconds left: expire 1000 at now 1030 gives 0,
                // not -30. Whether it is finished depends on the key being present, not on its
                // value or the time.
                int64_t expire = static_cast<int64_t>(NumberOf(node, "expire"));
                list.push_back({{"id", t.key()},
                                {"bucket", bucket.key()},
                                {"expire", expire},
                                {"secondsLeft", std::max<int64_t>(0, expire - now)},
                                {"finished", node.contains("finished")},
                                {"standings", std::move(standings)}});
            }
        }
    return Ok({{"now", now}, {"tournaments", list}});
}

Console::Answer Console::Seeded() {
    std::string why;
    auto seeded = store_.Read(Tournaments::kRosterInstance, TreePath({"seeded"}), &why);
    if (!seeded) return Failure(500, why);
    // Before any seeding the record is null, and the answer is still 200 with a null \"seeded\".
    return Ok({{"seeded", *seeded}});
}

}  // namespace twinsight::cloud
