/*
 * Collects a symbol and a decimal count for each currency code from the platform's cultures and
 * writes prices with them. One pass fills both tables inside a function-local static, whose
 * initialisation C++ guards against concurrent first calls, so the lookups need no set-up and can
 * hand out references that stay valid until the program ends.
 */
#include "store/CurrencyCodeMapper.h"

#include <cmath>
#include <cstdio>

#include "platform/services/CultureData.h"

namespace twinsight {

namespace {
struct Tables {
    std::map<std::string, std::string> symbols;
    std::map<std::string, int> decimals;
};

const Tables& Built() {
    static const Tables tables = [] {
        Tables t;
        for (const auto& culture : CultureData::SpecificCultures()) {
            // The first culture of a code decides.
            t.symbols.emplace(culture.currencyCode, culture.currencySymbol);
            t.decimals.emplace(culture.currencyCode, culture.fractionDigits);
        }
        return t;
    }();
    return tables;
}
}  // namespace

const std::map<std::string, std::string>& CurrencyCodeMapper::SymbolsByCode() {
    return Built().symbols;
}

const std::map<std::string, int>& CurrencyCodeMapper::DecimalsByCode() {
    return Built().decimals;
}

std::string CurrencyCodeMapper::GetSymbol(const std::string& code) {
    const auto& map = SymbolsByCode();
    auto it = map.find(code);
    return it == map.end() ? code : it->second;
}

int CurrencyCodeMapper::GetDecimals(const std::string& code) {
    const auto& map = DecimalsByCode();
    auto it = map.find(code);
    return it == map.end() ? 2 : it->second;
}

std::string CurrencyCodeMapper::FormatPrice(const std::string& code, double amount) {
    char digits[64];
    // Not-a-number and infinity would print as words, so they count as 0.
    if (!std::isfinite(amount)) amount = 0;
    std::snprintf(digits, sizeof digits, "%.*f", GetDecimals(code), amount);
    // An unknown code stands in for its symbol: "ABC" and 1.25 give "ABC1.25".
    return GetSymbol(code) + digits;
}

}  // namespace twinsight
