// twinsight-cloud: serves the backend or loads a content folder into a store.
//
//   twinsight-cloud serve --listen 127.0.0.1:PORT --store DIR|URL [--files DIR]
//                         [--settings FILE] [--seed DIR] [--clock-offset-file FILE]
//   twinsight-cloud seed --from DIR [--store DIR|URL] [--files DIR] [--settings FILE]
//   twinsight-cloud push --topic TOPIC [--title T] [--body B] [--data JSON] [--link URL]
//                        [--cloud http://HOST:PORT] [--settings FILE]   (PushCommand.h)
//   twinsight-cloud operator-token [--store DIR|URL] [--name NAME]   prints a fresh console token
//   twinsight-cloud operator-token --list [--store DIR|URL]   id, creation time and name of each
//   twinsight-cloud operator-token --revoke ID|TOKEN [--store DIR|URL]   refuses it from then on
//
// serve --console-edits-users lets the operator console change users' records
// (it edits only config otherwise). serve --clock-offset-file FILE moves the
// server's clock by the seconds written in FILE, read again whenever it
// changes (OffsetClock): for trying the game across a day's change; without
// the option the clock is the wall's.
//
// --store takes a folder (the SQLite store, the default) or the address of a
// PostgreSQL database, postgresql://USER[:PASSWORD]@HOST:PORT/DB, that
// several processes share. Storage files go to --files DIR (default the
// store's folder), which processes sharing a database must share too.
//
// The settings file is JSON; its "cloud" object (or the whole file) may set
// any of: tournamentDurationSeconds, tournamentPlayerLimit, tournamentBots,
// botMinPoints, botMaxPoints, tokenLifetimeSeconds, refreshLifetimeSeconds,
// listenerQueueLimit, maxUploadBytes, statementTimeoutMs, storeConnections,
// maxBodyBytes, workerThreads, keepAliveSeconds, maintenanceSeconds, requestHeadSeconds,
// minBodyBytesPerSecond, connectionsPerAddress, descriptorHeadroom,
// hashMemoryBudgetBytes, authAttemptsPerAddress, authFailuresPerAccount, authWindowSeconds,
// probeMarker, operatorKey (the bearer key of push senders), devIdentityProvider (serve
// the development sign-in provider), oidcProviders (a list of {"providerId",
// "issuer", "clientId", "jwksUri"} whose id tokens are accepted; "jwksUri" empty: the key
// page the issuer's discovery document names), fullSync, logRequests,
// consoleEditsUsers and "identities" or "testIdentities" (a list of
// {"provider","token","subject","name","email","picture"}). The game's
// resources/settings.json can be passed as it is.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "CloudServer.h"
#include "OffsetClock.h"
#include "PushCommand.h"

using twinsight::cloud::CloudServer;
using twinsight::cloud::CloudServerOptions;

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: twinsight-cloud serve --listen HOST:PORT --store DIR|URL [--files DIR] "
                 "[--settings FILE] [--seed DIR] [--clock-offset-file FILE]\n"
                 "       twinsight-cloud seed --from DIR [--store DIR|URL] [--files DIR] "
                 "[--settings FILE]\n"
                 "       twinsight-cloud operator-token [--store DIR|URL] [--name NAME]\n"
                 "       twinsight-cloud operator-token --list | --revoke ID|TOKEN "
                 "[--store DIR|URL]\n"
                 "       twinsight-cloud push --topic TOPIC [--title T] [--body B] [--data JSON] "
                 "[--cloud URL] [--settings FILE]\n"
                 "  URL: postgresql://USER[:PASSWORD]@HOST:PORT/DB\n");
    return 2;
}

std::filesystem::path DefaultStore() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg)
                                 : home      ? std::filesystem::path(home) / ".local" / "share"
                                             : std::filesystem::path(".");
    return base / "twinsight" / "cloud";
}

bool ApplySettings(const std::filesystem::path& file, CloudServerOptions& o, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read settings " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *error = "settings " + file.string() + " are not a JSON object";
        return false;
    }
    const nlohmann::json& c = j.contains("cloud") && j["cloud"].is_object() ? j["cloud"] : j;
    auto num = [&](const char* key, auto& field) {
        auto it = c.find(key);
        if (it != c.end() && it->is_number()) field = it->get<std::decay_t<decltype(field)>>();
    };
    num("tournamentDurationSeconds", o.tournamentDurationSeconds);
    num("tournamentPlayerLimit", o.tournamentPlayerLimit);
    num("tournamentBots", o.tournamentBots);
    num("botMinPoints", o.botMinPoints);
    num("botMaxPoints", o.botMaxPoints);
    num("tokenLifetimeSeconds", o.tokenLifetimeSeconds);
    num("refreshLifetimeSeconds", o.refreshLifetimeSeconds);
    num("listenerQueueLimit", o.listenerQueueLimit);
    num("maxUploadBytes", o.maxUploadBytes);
    num("maxBodyBytes", o.maxBodyBytes);
    num("workerThreads", o.workerThreads);
    num("eventThreads", o.eventThreads);
    num("keepAliveSeconds", o.keepAliveSeconds);
    num("maintenanceSeconds", o.maintenanceSeconds);
    num("requestHeadSeconds", o.requestHeadSeconds);
    num("minBodyBytesPerSecond", o.minBodyBytesPerSecond);
    num("connectionsPerAddress", o.connectionsPerAddress);
    num("descriptorHeadroom", o.descriptorHeadroom);
    num("statementTimeoutMs", o.statementTimeoutMs);
    num("storeConnections", o.storeConnections);
    num("hashMemoryBudgetBytes", o.hashMemoryBudgetBytes);
    num("authAttemptsPerAddress", o.authAttemptsPerAddress);
    num("authFailuresPerAccount", o.authFailuresPerAccount);
    num("authWindowSeconds", o.authWindowSeconds);
    if (c.contains("probeMarker") && c["probeMarker"].is_string()) o.probeMarker = c["probeMarker"];
    if (c.contains("operatorKey") && c["operatorKey"].is_string()) o.operatorKey = c["operatorKey"];
    if (c.contains("fullSync") && c["fullSync"].is_boolean()) o.fullSync = c["fullSync"];
    if (c.contains("logRequests") && c["logRequests"].is_boolean())
        o.logRequests = c["logRequests"];
    if (c.contains("consoleEditsUsers") && c["consoleEditsUsers"].is_boolean())
        o.consoleEditsUsers = c["consoleEditsUsers"];
    if (c.contains("devIdentityProvider") && c["devIdentityProvider"].is_boolean())
        o.devIdentityProvider = c["devIdentityProvider"];
    if (c.contains("oidcProviders") && c["oidcProviders"].is_array())
        for (const auto& p : c["oidcProviders"])
            if (p.is_object())
                o.oidcProviders.push_back({p.value("providerId", ""), p.value("issuer", ""),
                                           p.value("clientId", ""), p.value("jwksUri", "")});
    // "testIdentities" is the name the game's settings use for the same list.
    const char* listKey = c.contains("identities") ? "identities" : "testIdentities";
    if (c.contains(listKey) && c[listKey].is_array())
        for (const auto& id : c[listKey])
            if (id.is_object())
                o.identities.push_back({id.value("provider", ""), id.value("token", ""),
                                        id.value("subject", ""), id.value("name", ""),
                                        id.value("email", ""), id.value("picture", "")});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    if (command == "push") return twinsight::cloud::PushCommand::Run(argc - 2, argv + 2);
    CloudServerOptions options;
    options.storeDir = DefaultStore();
    std::string listen = "127.0.0.1:0";
    std::filesystem::path from;
    std::string error;
    // operator-token: what to do with the tokens.
    std::string tokenName, revoke;
    bool listTokens = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--listen")
            listen = next();
        else if (arg == "--store") {
            std::string store = next();
            if (store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0)
                options.storeUrl = store;
            else
                options.storeDir = store;
        } else if (arg == "--files")
            options.filesDir = next();
        else if (command == "serve" && arg == "--clock-offset-file") {
            const std::string file = next();
            if (file.empty()) return Usage();
            options.clock = std::make_shared<twinsight::cloud::OffsetClock>(
                file, std::make_shared<twinsight::SystemClock>());
        } else if (arg == "--console-edits-users")
            options.consoleEditsUsers = true;
        else if (arg == "--from" || arg == "--seed")
            from = next();
        else if (command == "operator-token" && arg == "--name")
            tokenName = next();
        else if (command == "operator-token" && arg == "--list")
            listTokens = true;
        else if (command == "operator-token" && arg == "--revoke") {
            revoke = next();
            if (revoke.empty()) return Usage();
        } else if (arg == "--settings") {
            if (!ApplySettings(next(), options, &error)) {
                std::fprintf(stderr, "twinsight-cloud: %s\n", error.c_str());
                return 1;
            }
        } else
            return Usage();
    }
    if (command == "seed") {
        if (from.empty()) return Usage();
        options.logRequests = false;
        CloudServer server(options);
        if (!server.Seed(from, &error)) {
            std::fprintf(stderr, "twinsight-cloud: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "operator-token") {
        if (listTokens + !revoke.empty() + !tokenName.empty() > 1) return Usage();
        options.logRequests = false;
        CloudServer server(options);
        auto fail = [&] {
            std::fprintf(stderr, "twinsight-cloud: %s\n", error.c_str());
            return 1;
        };
        if (listTokens) {
            auto tokens = server.ListOperatorTokens(&error);
            if (!tokens) return fail();
            // One line each: id, creation time (UTC), name.
            for (const auto& t : *tokens) {
                std::time_t created = static_cast<std::time_t>(t.created);
                std::tm utc{};
                gmtime_r(&created, &utc);
                char when[32];
                std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
                std::printf("%s  %s%s%s\n", t.id.c_str(), when, t.name.empty() ? "" : "  ",
                            t.name.c_str());
            }
            return 0;
        }
        if (!revoke.empty()) {
            auto id = server.RevokeOperatorToken(revoke, &error);
            if (!id) return fail();
            std::printf("revoked %s\n", id->c_str());
            return 0;
        }
        auto token = server.IssueOperatorToken(&error, tokenName);
        if (!token) return fail();
        std::printf("%s\n", token->c_str());
        return 0;
    }
    if (command != "serve") return Usage();
    size_t colon = listen.rfind(':');
    if (colon == std::string::npos) return Usage();
    options.host = listen.substr(0, colon);
    options.port = std::atoi(listen.c_str() + colon + 1);
    // Every open connection (each listener among them) holds a descriptor:
    // the process takes all the system lets it, rather than the shell's
    // small default.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    CloudServer server(options);
    if (!from.empty() && !server.Seed(from, &error)) {
        std::fprintf(stderr, "twinsight-cloud: %s\n", error.c_str());
        return 1;
    }
    if (!server.Start(&error)) {
        std::fprintf(stderr, "twinsight-cloud: %s\n", error.c_str());
        return 1;
    }
    // The line a parent process waits for to learn the port.
    std::printf("twinsight-cloud listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop) pause();
    server.Stop();
    return 0;
}
