/*
 * Turns command-line options into one JSON push message and posts it to a running cloud over plain
 * HTTP. Run reads the options first, takes the address and operator key from ReadSettings where
 * they are needed, then builds the message and sends it. A failure before the request goes out
 * returns 2; no answer, or a status other than 200, returns 1.
 */
#include "PushCommand.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace twinsight::cloud {

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: twinsight-cloud push --topic TOPIC [--title T] [--body B] [--data JSON] "
                 "[--link URL] [--cloud http://HOST:PORT] [--settings FILE]\n");
    return 2;
}

// The settings' "cloud" object (or the whole file); null when unreadable.
nlohmann::json ReadSettings(const std::string& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // turns into null.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    return j.contains("cloud") && j["cloud"].is_object() ? j["cloud"] : j;
}
}  // namespace

// argv has to start at the first option, not at a program or command name, since the loop reads
// from index 0.
int PushCommand::Run(int argc, char** argv) {
    std::string topic, title, body, data, link, url, settingsFile;
    bool hasNotification = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options come strictly in pairs, so a last word without a value is a usage error. The
        // next word is taken as the value whatever it looks like: "--title --body" sets the title
        // to "--body". A repeated option keeps its last value.
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--topic") {
            topic = value;
        } else if (arg == "--title") {
            title = value;
            hasNotification = true;
        } else if (arg == "--body") {
            body = value;
            hasNotification = true;
        } else if (arg == "--data") {
            data = value;
        } else if (arg == "--link") {
            link = value;
        } else if (arg == "--cloud") {
            url = value;
        } else if (arg == "--settings") {
            settingsFile = value;
        } else {
            return Usage();
        }
    }
    if (topic.empty()) return Usage();
    std::string key;
    if (!settingsFile.empty()) {
        nlohmann::json settings = ReadSettings(settingsFile);
        if (settings.is_null()) {
            std::fprintf(stderr, "twinsight-cloud: cannot read settings %s\n",
                         settingsFile.c_str());
            return 2;
        }
        if (url.empty() && settings.contains("url") && settings["url"].is_string())
            url = settings["url"];
        if (settings.contains("operatorKey") && settings["operatorKey"].is_string())
            key = settings["operatorKey"];
    }
    // Also reached without a settings file, or when the file's key is an empty text.
    if (key.empty()) {
        const char* env = std::getenv("TWINSIGHT_OPERATOR_KEY");
        if (env) key = env;
    }
    if (url.empty() || key.empty()) {
        std::fprintf(stderr,
                     "twinsight-cloud: push needs the cloud's address (--cloud or \"url\") "
                     "and the operator key (\"operatorKey\" in the settings)\n");
        return 2;
    }
    if (url.rfind("http://", 0) != 0) {
        std::fprintf(stderr, "twinsight-cloud: --cloud needs an http:// address\n");
        return 2;
    }

    nlohmann::json message = nlohmann::json::object();
    // The flag decides, not the texts: --title alone sends an empty body along with it.
    if (hasNotification) message["notification"] = {{"title", title}, {"body", body}};
    if (!data.empty()) {
        // Numbers, booleans and nested values are dumped to text: {"n": 5, "s": "a"} becomes {"n":
        // "5", "s": "a"}. Texts are left alone, as dumping them would add quotes.
        nlohmann::json pairs = nlohmann::json::parse(data, nullptr, false);
        if (pairs.is_discarded() || !pairs.is_object()) {
            std::fprintf(stderr, "twinsight-cloud: --data must be a JSON object\n");
            return 2;
        }
        // Data values travel as texts.
        for (auto& [k, v] : pairs.items())
            if (!v.is_string()) v = v.dump();
        message["data"] = pairs;
    }
    if (!link.empty()) message["link"] = link;

    httplib::Client client(url);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    httplib::Headers headers = {{"Authorization", "Bearer " + key}};
    auto answer = client.Post("/push/" + topic, headers, message.dump(), "application/json");
    if (!answer) {
        std::fprintf(stderr, "twinsight-cloud: no answer from %s\n", url.c_str());
        return 1;
    }
    // Parsed before the status is looked at, because a refusal may carry its reason in "error"; a
    // body that is not JSON falls back to the status number.
    nlohmann::json reply = nlohmann::json::parse(answer->body, nullptr, false);
    if (answer->status != 200) {
        std::string why = reply.is_object() && reply.contains("error") && reply["error"].is_string()
                              ? reply["error"].get<std::string>()
                              : "status " + std::to_string(answer->status);
        std::fprintf(stderr, "twinsight-cloud: the cloud refused the message: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s\n", reply.value("messageId", "").c_str());
    return 0;
}

}  // namespace twinsight::cloud
