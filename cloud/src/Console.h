#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "CloudServer.h"
#include "TreeStore.h"
#include "WriteQueue.h"

namespace twinsight::cloud {

// The operator console at /console: a small page (plain HTML, CSS and
// JavaScript kept in cloud/console and built into the program) and the calls
// behind it under /console/api/, each of which needs an operator token
// ("Authorization: Bearer <token>"). Operator tokens come from
// `twinsight-cloud operator-token`; the store keeps only their hashes (in the
// internal instance "_operators"), so a stolen store or log opens nothing.
// A token is checked against the store at every call, so one revoked by any
// process is refused at once everywhere.
//
// Calls (JSON answers; errors {"error": ...} with 400, 401, 403 or 404):
//  GET  /console/api/tree?db=config|users|statistics&path=a/b -> one level
//       of the node: {"path","db","kind":"object"|"value"|"absent","value"?,
//       "children"?: [{"key","kind","size"?,"value"?}], "editable"}
//  PUT  /console/api/tree?db=...&path=... body: the new JSON value (config
//       only, users too when the cloud was started to allow it)
//  GET  /console/api/tournaments -> running and finished tournaments with
//       their standings and the seconds left
//  GET  /console/api/seeded -> what content was seeded, from where and when
class Console {
  public:
    static constexpr const char* kInstance = "_operators";

    // One answer: status, body and content type.
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/json";
    };

    Console(TreeStore& store, WriteQueue& writes, const CloudServerOptions& options);

    // A fresh operator token, its hash stored (with name); nullopt with
    // *error when the store refuses.
    std::optional<std::string> IssueToken(const std::string& name, std::string* error);
    // See CloudServer::ListOperatorTokens and RevokeOperatorToken.
    std::optional<std::vector<OperatorToken>> ListTokens(std::string* error);
    std::optional<std::string> RevokeToken(const std::string& idOrToken, std::string* error);
    // The page's files: "" is the page itself.
    Answer File(const std::string& name) const;
    // One API call; authorization is the request's Authorization header.
    Answer Call(const std::string& method, const std::string& call,
                const std::map<std::string, std::string>& query, const std::string& body,
                const std::string& authorization);

  private:
    // How much of a token's hash names it in lists, and the least an
    // operator must give to revoke by it.
    static constexpr size_t kTokenIdLength = 12;
    static constexpr size_t kMinTokenIdLength = 6;

    bool Authorized(const std::string& authorization);
    Answer Tree(const std::map<std::string, std::string>& query);
    Answer EditTree(const std::map<std::string, std::string>& query, const std::string& body);
    Answer Tournaments();
    Answer Seeded();
    int64_t Now() const;

    TreeStore& store_;
    WriteQueue& writes_;
    const CloudServerOptions& options_;
};

}  // namespace twinsight::cloud
