/*
 * Builds the culture list from the text files of the C library's locale sources. The folder scan
 * keeps regular files with an underscore inside their name, each one's LC_MONETARY section is
 * parsed into a small record, and a section that only copies another locale is followed to the one
 * it names. Records without a three-byte code or without a symbol are dropped. Parsed files are
 * cached for one call only, so each call reads the folder again.
 */
#include "platform/services/CultureData.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/services/Log.h"

namespace twinsight {

namespace {

const char* kLocaleSources = "/usr/share/i18n/locales";

// Appends one code point as one to four bytes, by range: 0x20AC (the euro sign) takes the
// three-byte branch and becomes E2 82 AC. A value of 0x110000 or more appends nothing.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Whether `line` is a line of `keyword`: the word, then blanks or its end.
bool IsLineOf(const std::string& line, const std::string& keyword) {
    return line.compare(0, keyword.size(), keyword) == 0 &&
           (line.size() == keyword.size() || line[keyword.size()] == ' ' ||
            line[keyword.size()] == '\t');
}

// The quoted value of a line "keyword   \"value\"", or none.
std::optional<std::string> Quoted(const std::string& line, const std::string& keyword) {
    if (!IsLineOf(line, keyword)) return std::nullopt;
    auto open = line.find('"', keyword.size());
    if (open == std::string::npos) return std::nullopt;
    auto close = line.find('"', open + 1);
    if (close == std::string::npos) return std::nullopt;
    // Empty quotes give an empty string, not none, so the caller still takes the line as matched.
    return line.substr(open + 1, close - open - 1);
}

struct Monetary {
    std::string code;
    std::string symbol;
    std::string copyOf;  // LC_MONETARY taken from another locale
    int digits = 2;      // int_frac_digits
};

// The number of a line "keyword   N", or none.
std::optional<int> Number(const std::string& line, const std::string& keyword) {
    if (!IsLineOf(line, keyword)) return std::nullopt;
    const auto start = line.find_first_not_of(" \t", keyword.size());
    if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start])))
        return std::nullopt;
    const int value = line[start] - '0';
    // Money is written with 0 to 4 decimals; a larger figure is bad data.
    if (start + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[start + 1])))
        return std::nullopt;
    // One digit is left here: "2" gives 2 and "5" gives none, while "-1" has already failed the
    // digit test. On none the caller keeps its default of 2.
    return value <= 4 ? std::optional<int>(value) : std::nullopt;
}

// None means the file cannot be opened or has no LC_MONETARY section; a section without usable
// lines gives a record with empty texts.
std::optional<Monetary> ReadMonetary(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    bool inside = false;
    Monetary m;
    while (std::getline(in, line)) {
        if (!inside) {
            if (line.rfind("LC_MONETARY", 0) == 0) inside = true;
            continue;
        }
        if (line.rfind("END LC_MONETARY", 0) == 0) break;
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        std::string trimmed = line.substr(start);
        if (auto v = Quoted(trimmed, "int_curr_symbol"))
            m.code = CultureData::DecodeText(*v);
        else if (auto s = Quoted(trimmed, "currency_symbol"))
            m.symbol = CultureData::DecodeText(*s);
        else if (auto c = Quoted(trimmed, "copy"))
            m.copyOf = *c;
        else if (auto d = Number(trimmed, "int_frac_digits"))
            m.digits = *d;
    }
    // The code can end in a separator blank, so "EUR " is cut to "EUR" below; SpecificCultures
    // accepts only codes of three bytes.
    if (!inside) return std::nullopt;
    while (!m.code.empty() && m.code.back() == ' ') m.code.pop_back();
    return m;
}

}  // namespace

std::string CultureData::DecodeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && i + 2 < text.size() && text[i + 1] == 'U') {
            auto close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string hex = text.substr(i + 2, close - i - 2);
                // Eight hex digits always fit an unsigned long, so stoul cannot throw. In
                // "<U20AC>" the '>' is at 6 and hex is the four characters from 2. Anything
                // malformed falls through and is copied as it stands.
                if (!hex.empty() && hex.size() <= 8 &&
                    hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                    AppendUtf8(out, std::stoul(hex, nullptr, 16));
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<CultureData::Culture> CultureData::SpecificCultures(
    const std::filesystem::path& folder) {
    std::vector<Culture> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Warn("culture data: no locale sources at " + folder.string());
        return out;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // A specific culture names a language and a region: ll_RR, optionally
        // with a script or variant after '@'.
        auto underscore = name.find('_');
        if (underscore == std::string::npos || underscore == 0 || underscore + 1 >= name.size())
            continue;
        if (!entry.is_regular_file(ec)) continue;
        names.push_back(name);
    }
    // Directory iteration has no set order; the sort makes the result repeatable.
    std::sort(names.begin(), names.end());

    // Failed reads are cached too, so a missing copy target is tried once. Map insertions move no
    // entries, so the references that read returns stay valid.
    std::map<std::string, std::optional<Monetary>> cache;
    auto read = [&](const std::string& name) -> const std::optional<Monetary>& {
        auto it = cache.find(name);
        if (it == cache.end()) it = cache.emplace(name, ReadMonetary(folder / name)).first;
        return it->second;
    };
    for (const auto& name : names) {
        // A copy, so that following the chain leaves the cached record alone. A missing target
        // turns m into none and ends the loop.
        std::optional<Monetary> m = read(name);
        // Follow "copy" chains; a bound guards against loops in bad data.
        for (int hops = 0; m && !m->copyOf.empty() && hops < 8; ++hops) m = read(m->copyOf);
        if (!m || m->code.size() != 3 || m->symbol.empty()) continue;
        // The culture keeps its own name with the values of the locale it copies: a file xx_YY
        // with copy "de_DE" gets de_DE's code, symbol and digits.
        out.push_back({name, m->code, m->symbol, m->digits});
    }
    return out;
}

std::vector<CultureData::Culture> CultureData::SpecificCultures() {
    return SpecificCultures(kLocaleSources);
}

}  // namespace twinsight
