/*
 * Turns a level's id, zones and theme into indented JSON text and reads such text back. Reading
 * goes top down: the document, its id, the optional theme, then each entry of the differences
 * list, with two helpers that fetch a required key and word the complaint. The first failure
 * returns nullopt, so a half-read level never reaches the caller. The error text is written on
 * failure and not cleared on success, so the returned optional is what tells the two apart.
 */
#include "LevelData.h"

#include <nlohmann/json.hpp>

namespace twinsight::studio {

namespace {
// Writes `out` after both checks have passed, so a failed call leaves it as it was. A quoted "3"
// is refused, while 3 and 3.0 are both accepted.
bool Number(const nlohmann::json& o, const char* key, double& out, std::string& error,
            const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) {
        error = where + ": missing key \"" + key + "\"";
        return false;
    }
    if (!it->is_number()) {
        error = where + ": key \"" + key + "\" is not a number";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool Object(const nlohmann::json& o, const char* key, const nlohmann::json*& out,
            std::string& error, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) {
        error = where + ": missing key \"" + key + "\"";
        return false;
    }
    if (!it->is_object()) {
        error = where + ": key \"" + key + "\" is not an object";
        return false;
    }
    // Points into the parsed document instead of copying, so the result is valid as long as that
    // document lives, which in Parse is the whole call.
    out = &*it;
    return true;
}
}  // namespace

std::string LevelData::ToText() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Zone& z : zones) list.push_back(z.ToJson());
    nlohmann::json doc = {{"differences", list}, {"id", id}};
    // An empty theme leaves the key out, and Parse turns the absent key back into an empty theme.
    if (!theme.empty()) doc["theme"] = theme;
    return doc.dump(2) + "\n";
}

std::optional<LevelData> LevelData::Parse(const std::string& text, std::string& error) {
    // The last argument switches exceptions off: bad text gives a discarded value, tested next,
    // instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "data.json does not parse as JSON";
        return std::nullopt;
    }
    // Without this test a document such as [1] would be reported as lacking an id, because find on
    // a value that is not an object simply finds nothing.
    if (!doc.is_object()) {
        error = "data.json is not a JSON object";
        return std::nullopt;
    }
    LevelData data;
    double id = 0;
    if (!Number(doc, "id", id, error, "data.json")) return std::nullopt;
    data.id = static_cast<int>(id);
    if (auto theme = doc.find("theme"); theme != doc.end()) {
        if (!theme->is_string()) {
            error = "data.json: key \"theme\" is not a text";
            return std::nullopt;
        }
        data.theme = theme->get<std::string>();
    }
    auto list = doc.find("differences");
    if (list == doc.end()) {
        error = "data.json: missing key \"differences\"";
        return std::nullopt;
    }
    if (!list->is_array()) {
        error = "data.json: key \"differences\" is not an array";
        return std::nullopt;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& d = (*list)[i];
        std::string where = "differences[" + std::to_string(i) + "]";
        if (!d.is_object()) {
            error = where + ": not an object";
            return std::nullopt;
        }
        Zone z;
        // One scratch number serves the three whole-number fields in turn; the casts drop any
        // fraction, so 2.9 is stored as 2.
        double v = 0;
        const nlohmann::json* position = nullptr;
        const nlohmann::json* size = nullptr;
        if (!Number(d, "id", v, error, where)) return std::nullopt;
        z.id = static_cast<int>(v);
        if (!Number(d, "difficulty", v, error, where)) return std::nullopt;
        z.difficulty = static_cast<int>(v);
        if (!Number(d, "type", v, error, where)) return std::nullopt;
        z.type = static_cast<int>(v);
        if (!Number(d, "rotation", z.rotation, error, where)) return std::nullopt;
        if (!Object(d, "position", position, error, where)) return std::nullopt;
        if (!Number(*position, "x", z.x, error, where + ".position")) return std::nullopt;
        if (!Number(*position, "y", z.y, error, where + ".position")) return std::nullopt;
        if (!Object(d, "size", size, error, where)) return std::nullopt;
        if (!Number(*size, "width", z.width, error, where + ".size")) return std::nullopt;
        if (!Number(*size, "height", z.height, error, where + ".size")) return std::nullopt;
        // What the studio adds for people and the simulated player: optional,
        // but of the right kind when present.
        if (auto kind = d.find("kind"); kind != d.end()) {
            if (!kind->is_string()) {
                error = where + ": key \"kind\" is not a text";
                return std::nullopt;
            }
            z.kind = kind->get<std::string>();
        }
        // The block is optional as a whole, but once it is present all four numbers in it are
        // required.
        if (d.contains("salience")) {
            const nlohmann::json* s = nullptr;
            if (!Object(d, "salience", s, error, where)) return std::nullopt;
            Zone::Findability f;
            const std::string at = where + ".salience";
            if (!Number(*s, "areaPercent", f.area, error, at) ||
                !Number(*s, "contrast", f.contrast, error, at) ||
                !Number(*s, "clutter", f.clutter, error, at) ||
                !Number(*s, "score", f.score, error, at))
                return std::nullopt;
            // The text holds a percentage and memory a fraction: 2.5 in the file becomes 0.025.
            f.area /= 100.0;
            z.salience = f;
        }
        data.zones.push_back(z);
    }
    return data;
}

}  // namespace twinsight::studio
