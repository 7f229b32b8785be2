/*
 * Loads a level's JSON and accepts it only when its list of differences passes every check. Read
 * fetches the bytes and hands them to Parse, which tests the raw bytes, then the syntax, then the
 * values through ZonesProblem. The first problem ends the work: the result is empty and `error`
 * holds the reason with the file name. On success `error` is not touched, so the returned optional
 * is what tells the outcome.
 */
#include "content/LevelData.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace twinsight {

std::optional<nlohmann::json> LevelData::Read(const std::filesystem::path& file,
                                              std::string& error) {
    // Binary mode keeps the bytes as stored, so the NUL offset reported by Parse matches the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "could not open " + file.string();
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), file.string(), error);
}

std::optional<nlohmann::json> LevelData::Parse(const std::string& bytes, const std::string& name,
                                               std::string& error) {
    for (unsigned char c : bytes) {
        if (c >= 0x80) {
            error = "not ASCII text: " + name;
            return std::nullopt;
        }
    }
    // The parser takes a NUL byte for the end of its input, so whatever
    // follows one would go unread; NUL bytes at the very end are only
    // padding.
    const std::size_t nul = bytes.find('\0');
    // A closing brace followed only by NULs passes; one further byte after them, even a space, is
    // refused.
    if (nul != std::string::npos && bytes.find_first_not_of('\0', nul) != std::string::npos) {
        error = "text after a NUL byte at offset " + std::to_string(nul) + ": " + name;
        return std::nullopt;
    }
    // The false turns exceptions off, so bad syntax comes back as a discarded value, tested next.
    nlohmann::json data = nlohmann::json::parse(bytes, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        error = "not a level data object: " + name;
        return std::nullopt;
    }
    if (const std::string why = ZonesProblem(data); !why.empty()) {
        error = why + ": " + name;
        return std::nullopt;
    }
    return data;
}

std::string LevelData::ZonesProblem(const nlohmann::json& data) {
    const auto list = data.find("differences");
    if (list == data.end() || !list->is_array() || list->empty()) return "no difference listed";
    if (list->size() > kMaxDifferences)
        return std::to_string(list->size()) + " differences, more than the " +
               std::to_string(kMaxDifferences) + " a level may hold";
    // One flag per possible id; the range test on the id must come before it is used as an index
    // here.
    std::vector<bool> seen(kMaxDifferences, false);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string where = "difference " + std::to_string(i);
        if (!entry.is_object()) return where + " is not an object";
        // A missing key reads as 0, as everywhere in the file.
        const auto number = [](const nlohmann::json* in, const char* key) -> std::optional<double> {
            // A null `in` stands for an absent object and reads as 0, while a value that is
            // present but no object is an error.
            if (!in || !in->is_object()) return in ? std::nullopt : std::optional<double>(0.0);
            auto it = in->find(key);
            if (it == in->end() || it->is_null()) return 0.0;
            if (!it->is_number()) return std::nullopt;
            const double value = it->get<double>();
            if (!std::isfinite(value)) return std::nullopt;
            return value;
        };
        const auto member = [&entry](const char* key) -> const nlohmann::json* {
            auto it = entry.find(key);
            return it == entry.end() || it->is_null() ? nullptr : &*it;
        };
        const auto id = number(&entry, "id");
        // Numbers are compared as doubles, so 3.0 counts as id 3 but 2.5 is refused.
        if (!id || *id != std::floor(*id) || *id < 0 || *id >= kMaxDifferences)
            return where + " has no id from 0 to " + std::to_string(kMaxDifferences - 1);
        if (seen[static_cast<std::size_t>(*id)])
            return where + " repeats the id " + std::to_string(static_cast<int>(*id));
        seen[static_cast<std::size_t>(*id)] = true;
        for (const char* key : {"type", "difficulty"}) {
            const auto value = number(&entry, key);
            // The 1e9 bound keeps the value within the range of a 32-bit integer.
            if (!value || *value != std::floor(*value) || std::abs(*value) > 1e9)
                return where + ": \"" + key + "\" is not a whole number";
        }
        const auto rotation = number(&entry, "rotation");
        if (!rotation || std::abs(*rotation) > 2.0)
            return where + ": \"rotation\" is not a number of half-turns from -2 to 2";
        const nlohmann::json* position = member("position");
        const nlohmann::json* size = member("size");
        if ((position && !position->is_object()) || (size && !size->is_object()))
            return where + ": \"position\" and \"size\" must be objects";
        for (const char* key : {"x", "y"}) {
            // An absent position reads as (0, 0) and passes.
            const auto value = number(position, key);
            if (!value || *value < 0.0 || *value > 1.0)
                return where + ": position " + key + " is not a fraction from 0 to 1";
        }
        for (const char* key : {"width", "height"}) {
            const auto value = number(size, key);
            // Zero is excluded, so an absent size, or one lacking width or height, is refused
            // here, unlike an absent position.
            if (!value || *value <= 0.0 || *value > 1.0)
                return where + ": size " + key + " is not a fraction above 0 up to 1";
        }
    }
    return "";
}

}  // namespace twinsight
