/*
 * Looks up price symbols in a table that is filled from the platform's cultures and then shared by
 * all callers.
 */
#include "store/CurrencyCodeMapper.h"

#include "platform/services/CultureData.h"

namespace twinsight {

const std::map<std::string, std::string>& CurrencyCodeMapper::SymbolsByCode() {
    static const std::map<std::string, std::string> symbols = [] {
        std::map<std::string, std::string> map;
        for (const auto& culture : CultureData::SpecificCultures()) {
            // If two cultures share a code, emplace ignores the second, so list order decides the
            // symbol.
            map.emplace(culture.currencyCode, culture.currencySymbol);  // keeps the first
        }
        return map;
    }();
    return symbols;
}

std::string CurrencyCodeMapper::GetSymbol(const std::string& code) {
    const auto& map = SymbolsByCode();
    auto it = map.find(code);
    return it == map.end() ? code : it->second;
}

}  // namespace twinsight
