#pragma once

#include <map>
#include <string>

namespace twinsight {

// Turns the ISO 4217 currency code of a store price into the symbol shown
// next to it. The map is built once, on first use, from the platform's
// specific cultures: the first culture listed for a code gives its symbol.
class CurrencyCodeMapper {
  public:
    // Code -> symbol, built on first use.
    static const std::map<std::string, std::string>& SymbolsByCode();
    // The symbol for `code`, or the code itself when it is not known.
    static std::string GetSymbol(const std::string& code);
};

}  // namespace twinsight
