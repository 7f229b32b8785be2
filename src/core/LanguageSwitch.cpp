/*
 * Translates displayed text backwards: from what is shown to the key's text in the old language,
 * then to the new one. The constructor pairs the two languages' texts by key, putting plain texts
 * into a hash map and texts with placeholders into a list of patterns. Translate tries the map
 * first and then the patterns in order, where Match recovers the inserted values and
 * Localization::Format puts them into the new text. Relabel applies this to each Text component
 * under a view.
 */
#include "core/LanguageSwitch.h"

#include <algorithm>
#include <cctype>

#include "core/Localization.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
// Letters outside the placeholders: a pattern of only "{0}" or "x{0}"
// would read every number as a text of the old language.
constexpr size_t kMinLiteralLetters = 3;
}  // namespace

// Cuts "Levels {0} - {1}" into the pieces "Levels ", " - " and "" with slots 0 and 1. Returns
// nullopt for a text without placeholders or with too few letters, which the constructor then
// files as an exact text.
std::optional<LanguageSwitch::Pattern> LanguageSwitch::Split(const std::string& text) {
    Pattern p;
    std::string piece;
    size_t letters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const size_t close = text.find('}', i);
            if (close != std::string::npos && close > i + 1 &&
                std::all_of(text.begin() + static_cast<long>(i) + 1,
                            text.begin() + static_cast<long>(close),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                // Pushed even when empty, as for a text that starts with a placeholder: Match
                // relies on a piece before and after each slot.
                p.pieces.push_back(piece);
                piece.clear();
                p.slots.push_back(std::stoi(text.substr(i + 1, close - i - 1)));
                i = close;
                continue;
            }
        }
        piece += text[i];
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so non-Latin scripts count as
        // letters too. The count is in bytes: "ü" adds two.
        if (std::isalpha(static_cast<unsigned char>(text[i])) ||
            static_cast<unsigned char>(text[i]) >= 0x80)
            ++letters;
    }
    p.pieces.push_back(piece);
    if (p.slots.empty() || letters < kMinLiteralLetters) return std::nullopt;
    return p;
}

LanguageSwitch::LanguageSwitch(const Localization& from, const Localization& to) {
    for (const auto& [key, before] : from.lang) {
        const auto after = to.lang.find(key);
        // Keys that the new language lacks or renders identically get no entry, so their texts
        // stay as they are on screen.
        if (after == to.lang.end() || after->second == before || before.empty()) continue;
        if (auto pattern = Split(before)) {
            pattern->target = after->second;
            patterns_.push_back(std::move(*pattern));
        } else {
            // Keys in order: among texts alike the first key's rendering wins.
            exact_.emplace(before, after->second);
        }
    }
    // The most specific patterns first: "Levels {0} - {1}" before "{0} - {1}".
    std::stable_sort(patterns_.begin(), patterns_.end(), [](const Pattern& a, const Pattern& b) {
        // Compares the total length of the literal pieces, longest first. The sort is stable, so
        // patterns of equal length keep their key order.
        size_t la = 0, lb = 0;
        for (const auto& s : a.pieces) la += s.size();
        for (const auto& s : b.pieces) lb += s.size();
        return la > lb;
    });
}

// Fits `shown` to the pattern and fills args by placeholder number. "Levels 3 - 7" against "Levels
// {0} - {1}" leaves the middle "3 - 7", which " - " divides into "3" and "7". args is written only
// on success.
bool LanguageSwitch::Match(const Pattern& p, std::string_view shown,
                           std::vector<std::string>& args) {
    const std::string& first = p.pieces.front();
    const std::string& last = p.pieces.back();
    // Keeps the first and last pieces from overlapping in a short text, and the length
    // subtractions below from wrapping round.
    if (shown.size() < first.size() + last.size()) return false;
    if (shown.substr(0, first.size()) != first) return false;
    if (shown.substr(shown.size() - last.size()) != last) return false;
    const std::string_view middle =
        shown.substr(first.size(), shown.size() - first.size() - last.size());
    std::vector<std::string> values;
    size_t at = 0;
    for (size_t k = 1; k + 1 < p.pieces.size(); ++k) {
        // Takes the leftmost occurrence, so a value that itself contains the separator is cut at
        // its first one. An empty piece means two adjacent placeholders, whose values cannot be
        // told apart.
        const size_t found = middle.find(p.pieces[k], at);
        if (found == std::string_view::npos || p.pieces[k].empty()) return false;
        values.emplace_back(middle.substr(at, found - at));
        at = found + p.pieces[k].size();
    }
    values.emplace_back(middle.substr(at));
    // A value is a word or a number, never empty.
    for (const auto& v : values)
        if (v.empty()) return false;
    // Values come in reading order but are stored by number: "{1} of {0}" shown as "3 of 9" gives
    // args {"9", "3"}, ready for a target that orders them differently.
    int highest = 0;
    for (int slot : p.slots) highest = std::max(highest, slot);
    args.assign(static_cast<size_t>(highest) + 1, std::string());
    for (size_t k = 0; k < p.slots.size(); ++k) args[static_cast<size_t>(p.slots[k])] = values[k];
    return true;
}

std::optional<std::string> LanguageSwitch::Translate(std::string_view shown) const {
    if (shown.empty()) return std::nullopt;
    // Exact texts go first, so a complete text is never taken for a pattern with values in it.
    if (const auto it = exact_.find(std::string(shown)); it != exact_.end()) return it->second;
    std::vector<std::string> args;
    for (const Pattern& p : patterns_)
        if (Match(p, shown, args)) return Localization::Format(p.target, args);
    return std::nullopt;
}

int LanguageSwitch::Relabel(View& root) const {
    int changed = 0;
    std::vector<Text*> texts;
    root.GetComponentsInChildren<Text>(texts);
    for (Text* text : texts) {
        if (auto translated = Translate(text->GetText())) {
            text->SetText(*translated);
            ++changed;
        }
    }
    return changed;
}

}  // namespace twinsight
