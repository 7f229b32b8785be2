/*
 * Checks an operator's push message, passes it through the tree store to the listeners of its
 * topic, and rewrites their change events into the push stream's form. Send validates the request,
 * builds the message from it, writes it under a fresh key and then writes null over it. Translator
 * serves the listening side: it turns the first write into a "message" event and drops the second,
 * which has no object as its data.
 */
#include "PushTopics.h"

#include <sodium.h>

#include <chrono>
#include <memory>

namespace twinsight::cloud {

namespace {
PushTopics::Answer Refuse(int status, const std::string& message) {
    return {status, {{"error", message}}};
}

// sodium_memcmp takes the same time wherever the first difference lies. It reads equally many
// bytes from both sides, so the sizes have to match first.
bool SameSecret(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() &&
           sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

// A text member of a message part, or an error.
bool ReadText(const nlohmann::json& object, const char* key, std::string& out, std::string& error) {
    // A missing or null member counts as success and leaves `out` as it was, so callers pass in an
    // empty text.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = it->get<std::string>();
    // The limit counts bytes, not characters.
    if (out.size() > PushTopics::kMaxText) {
        error = std::string("\"") + key + "\" is too long";
        return false;
    }
    return true;
}

// One server-sent event frame split into its name and data.
void ReadFrame(const std::string& frame, std::string& name, std::string& data) {
    // Lines other than event and data are skipped. `data` is appended to, so the caller has to
    // pass it in empty.
    size_t at = 0;
    while (at < frame.size()) {
        size_t end = frame.find('\n', at);
        if (end == std::string::npos) end = frame.size();
        const std::string line = frame.substr(at, end - at);
        if (line.rfind("event: ", 0) == 0) name = line.substr(7);
        if (line.rfind("data: ", 0) == 0) data += line.substr(6);
        at = end + 1;
    }
}
}  // namespace

PushTopics::PushTopics(WriteQueue& writes, PushKeys& keys, const CloudServerOptions& options)
    : writes_(writes), keys_(keys), options_(options) {}

bool PushTopics::IsTopic(const std::string& topic) {
    if (topic.empty() || topic.size() > 200) return false;
    // unsigned char keeps bytes above 127 from reaching std::isalnum as negative values, which is
    // undefined. A '/' fails here, so a topic stays one path segment.
    for (unsigned char c : topic)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '~') return false;
    return true;
}

TreePath PushTopics::TopicPath(const std::string& topic) {
    return TreePath().Child(topic);
}

PushTopics::Answer PushTopics::Send(const std::string& topic, const std::string& authorization,
                                    const std::string& body) {
    // Tested before the token: with an empty key, an empty bearer token would compare equal.
    if (options_.operatorKey.empty())
        return Refuse(403, "push messages are off: this cloud has no operator key");
    const std::string prefix = "Bearer ";
    if (authorization.rfind(prefix, 0) != 0 ||
        !SameSecret(authorization.substr(prefix.size()), options_.operatorKey))
        return Refuse(401, "operator key required");
    if (!IsTopic(topic)) return Refuse(400, "not a topic name");
    // The checks every body gets: the whole text by its length, valid UTF-8,
    // nesting bounded before anything is built.
    std::string why;
    auto parsed = TreeJson::Parse(body, &why);
    if (!parsed) return Refuse(400, why);
    if (!parsed->is_object()) return Refuse(400, "body must be a JSON object");
    const nlohmann::json& request = *parsed;

    // Built anew from the known members, so anything else in the request is dropped and a sender
    // cannot set messageId or from.
    nlohmann::json message = nlohmann::json::object();
    std::string error;
    auto notification = request.find("notification");
    if (notification != request.end() && !notification->is_null()) {
        if (!notification->is_object()) return Refuse(400, "\"notification\" must be an object");
        std::string title, text, channel;
        if (!ReadText(*notification, "title", title, error) ||
            !ReadText(*notification, "body", text, error) ||
            !ReadText(*notification, "android_channel_id", channel, error))
            return Refuse(400, error);
        message["notification"] = {{"title", title}, {"body", text}};
        if (!channel.empty()) message["notification"]["android_channel_id"] = channel;
    }
    auto data = request.find("data");
    if (data != request.end() && !data->is_null()) {
        if (!data->is_object()) return Refuse(400, "\"data\" must be an object of texts");
        if (data->size() > kMaxDataPairs) return Refuse(400, "too many data pairs");
        nlohmann::json pairs = nlohmann::json::object();
        for (auto it = data->begin(); it != data->end(); ++it) {
            if (!it.value().is_string() || it.key().empty() || it.key().size() > 256 ||
                it.value().get<std::string>().size() > kMaxText)
                return Refuse(400, "\"data\" must map short keys to texts");
            pairs[it.key()] = it.value();
        }
        if (!pairs.empty()) message["data"] = pairs;
    }
    std::string link;
    if (!ReadText(request, "link", link, error)) return Refuse(400, error);
    if (!link.empty()) message["link"] = link;
    // Has to come before messageId and from are added, which would make the message non-empty. An
    // empty data object or link was not stored, so {"data": {}} is refused, while {"notification":
    // {}} passes with empty texts.
    if (message.empty()) return Refuse(400, "a message needs a notification, data or a link");

    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::string key = keys_.Next(now);
    message["messageId"] = key;
    message["from"] = "/topics/" + topic;
    const TreePath path = TopicPath(topic).Child(key);
    TreeRequest add;
    add.writes.push_back({TreeWrite::Kind::Set, kInstance, path, message});
    TreeOutcome outcome = writes_.Apply(std::move(add));
    if (!outcome.applied) return Refuse(500, outcome.error);
    // Listeners have the message now; the store keeps nothing.
    TreeRequest clear;
    clear.writes.push_back({TreeWrite::Kind::Set, kInstance, path, nullptr});
    writes_.Apply(std::move(clear));
    return {200, {{"messageId", key}}};
}

std::function<std::string(const std::string&)> PushTopics::Translator() {
    // Held by pointer so that copies of the returned function share one flag, and so that the
    // lambda, whose captures are const, can change it.
    auto first = std::make_shared<bool>(true);
    return [first](const std::string& text) {
        std::string out;
        size_t at = 0;
        // Each call keeps no remainder of its text, so a frame has to arrive whole within one
        // call. Frames are split at the empty line; a last one without it runs to the end of the
        // text.
        while (at < text.size()) {
            size_t end = text.find("\n\n", at);
            if (end == std::string::npos) end = text.size();
            std::string name, data;
            ReadFrame(text.substr(at, end - at), name, data);
            at = end + 2;
            if (name == "keep-alive" || name == "cancel") {
                out += "event: " + name + "\ndata: " + (data.empty() ? "null" : data) + "\n\n";
                continue;
            }
            if (name != "put" && name != "patch") continue;
            // Only a put or patch uses up the flag; a keep-alive before it does not.
            if (*first) {
                // The first event is the node as it is: nothing to deliver.
                *first = false;
                out += "event: subscribed\ndata: {}\n\n";
                continue;
            }
            nlohmann::json event = nlohmann::json::parse(data, nullptr, false);
            // A removal carries null as its data and ends here, so subscribers get no event for
            // it.
            if (!event.is_object() || !event["data"].is_object()) continue;
            const std::string path = event.value("path", "");
            // A put below the node, with a path such as "/<key>", holds one message as its data.
            // At "/" the data is a map from key to message.
            if (name == "put" && path != "/") {
                out += "event: message\ndata: " + event["data"].dump() + "\n\n";
            } else {
                // A patch (or a put of several) carries messages by key.
                for (const auto& item : event["data"])
                    if (item.is_object()) out += "event: message\ndata: " + item.dump() + "\n\n";
            }
        }
        return out;
    };
}

}  // namespace twinsight::cloud
