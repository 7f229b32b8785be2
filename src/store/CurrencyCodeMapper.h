#pragma once

#include <map>
#include <string>
#include <utility>

namespace twinsight {

// Turns the ISO 4217 currency code of a store price into the symbol shown
// next to it and the number of decimals it is written with ("$1.40",
// "¥160", "KWD 1.250"). The map is built once, on first use, from the
// platform's specific cultures: the first culture listed for a code gives
// its symbol and decimals.
class CurrencyCodeMapper {
  public:
    // Code -> symbol, built on first use.
    static const std::map<std::string, std::string>& SymbolsByCode();
    // Code -> decimals, built with the symbols.
    static const std::map<std::string, int>& DecimalsByCode();
    // The symbol for `code`, or the code itself when it is not known.
    static std::string GetSymbol(const std::string& code);
    // The decimals of `code`'s amounts; 2 when it is not known.
    static int GetDecimals(const std::string& code);
    // `amount` as a price in `code`: the symbol, then the amount with the
    // currency's decimals.
    static std::string FormatPrice(const std::string& code, double amount);
};

}  // namespace twinsight
