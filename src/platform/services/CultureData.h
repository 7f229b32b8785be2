#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace twinsight {

// The platform's culture and region data, as far as the game needs it: for
// each specific culture (a language with a region, such as de_DE) the
// region's ISO 4217 currency code, its currency symbol and the number of
// decimals its amounts are written with. Read from the C
// library's locale sources ("locales" package); cultures without a region or
// without money data are left out.
class CultureData {
  public:
    struct Culture {
        std::string name;            // e.g. "de_DE"
        std::string currencyCode;    // e.g. "EUR"
        std::string currencySymbol;  // e.g. "€" (UTF-8)
        int fractionDigits = 2;      // e.g. 2 for EUR, 0 for JPY, 3 for KWD
    };

    // The specific cultures in the platform's order (by name). Empty, with a
    // log line, when the locale sources are not installed.
    static std::vector<Culture> SpecificCultures();
    // The same from another folder of locale sources (tests).
    static std::vector<Culture> SpecificCultures(const std::filesystem::path& folder);

    // Decodes the <Uxxxx> escapes of a locale source text into UTF-8.
    static std::string DecodeText(const std::string& text);
};

}  // namespace twinsight
