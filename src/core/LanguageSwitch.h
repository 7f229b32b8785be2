#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace twinsight {

class Localization;
class View;

// Turns the texts already on screen from one language into another, in
// place, when the player picks another language: a text that reads as a
// text of the old language (a key's text, or a formatted one with its
// values, such as "Schließe Level 14 ab") takes the new language's text of
// that key with the same values. Texts that are no key's (names, numbers,
// texts pieced together from several keys) stay as they are; the screens
// that piece texts together fill them again themselves.
class LanguageSwitch {
  public:
    LanguageSwitch(const Localization& from, const Localization& to);

    // The new language's form of `shown`, or nothing when it is no text of
    // the old language (or reads the same in both).
    std::optional<std::string> Translate(std::string_view shown) const;
    // Translates every text under `root`, shown or not; returns how many
    // changed.
    int Relabel(View& root) const;

  private:
    // A text with placeholders: its literal pieces around them, in order.
    struct Pattern {
        std::vector<std::string> pieces;  // one more than slots
        std::vector<int> slots;           // the placeholder numbers
        std::string target;               // the new language's text
    };
    static std::optional<Pattern> Split(const std::string& text);
    static bool Match(const Pattern& p, std::string_view shown, std::vector<std::string>& args);

    std::unordered_map<std::string, std::string> exact_;
    std::vector<Pattern> patterns_;
};

}  // namespace twinsight
