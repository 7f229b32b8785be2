/*
 * Checks how currency data is read from locale sources and how prices are written with it. The
 * culture test writes its own small locale files into a temporary folder, so its results do not
 * depend on the machine. The mapper tests use whatever locale data is installed: they first check
 * codes that need none, then skip the rest when the symbol table is empty.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/CultureData.h"
#include "store/CurrencyCodeMapper.h"
#include "support/TempDir.h"

using namespace twinsight;

namespace {
// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// reader opens it.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}
// The body must end in a newline, or its last line would run into END LC_MONETARY.
std::string Monetary(const std::string& body) {
    return "LC_CTYPE\nEND LC_CTYPE\nLC_MONETARY\n" + body + "END LC_MONETARY\n";
}
}  // namespace

TEST(CultureDataTest, ReadsSpecificCulturesInNameOrderFollowingCopies) {
    twinsight::testing::TempDir dir;
    Write(dir / "de_DE",
          Monetary("int_curr_symbol     \"EUR \"\ncurrency_symbol     \"<U20AC>\"\n"));
    // Has no fields of its own, so the EUR and euro sign expected below can only come through
    // de_DE.
    Write(dir / "de_AT", Monetary("copy \"de_DE\"\n"));
    Write(dir / "ar_AE",
          Monetary("int_curr_symbol \"AED \"\ncurrency_symbol \"<U062F>.<U0625>.\"\n"));
    Write(dir / "en_US", Monetary("int_curr_symbol \"USD \"\ncurrency_symbol \"$\"\n"
                                  "int_frac_digits 2\n"));
    Write(dir / "ja_JP", Monetary("int_curr_symbol \"JPY \"\ncurrency_symbol \"<U00A5>\"\n"
                                  "int_frac_digits\t\t0\n"));
    Write(dir / "xx_YY", Monetary("copy \"xx_YY\"\n"));      // copies itself: dropped
    Write(dir / "broken_NO", "no monetary section here\n");  // dropped
    Write(dir / "de", Monetary("int_curr_symbol \"EUR \"\ncurrency_symbol \"E\"\n"));  // no region
    const auto cultures = CultureData::SpecificCultures(dir.path());
    // Eight files are written and three dropped, which leaves ar_AE, de_AT, de_DE, en_US and ja_JP
    // at indexes 0 to 4.
    ASSERT_EQ(cultures.size(), 5u);
    EXPECT_EQ(cultures[0].name, "ar_AE");
    // The <Uxxxx> escapes become UTF-8, so <U062F> is the bytes d8 af, while the plain dots
    // between them stay.
    EXPECT_EQ(cultures[0].currencySymbol, "\xd8\xaf.\xd8\xa5.");
    EXPECT_EQ(cultures[1].name, "de_AT");
    EXPECT_EQ(cultures[1].currencyCode, "EUR");
    EXPECT_EQ(cultures[1].currencySymbol, "\xe2\x82\xac");
    EXPECT_EQ(cultures[3].name, "en_US");
    EXPECT_EQ(cultures[3].fractionDigits, 2);
    EXPECT_EQ(cultures[4].name, "ja_JP");
    EXPECT_EQ(cultures[4].fractionDigits, 0);
    EXPECT_EQ(cultures[1].fractionDigits, 2) << "a culture without the line takes two";
    EXPECT_TRUE(CultureData::SpecificCultures(dir / "missing").empty());
}

TEST(CurrencyCodeMapperTest, KnownCodesGiveSymbolsUnknownCodesThemselves) {
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("NOPE"), "NOPE");
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol(""), "");
    if (CurrencyCodeMapper::SymbolsByCode().empty()) GTEST_SKIP() << "no locale data installed";
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("USD"), "$");
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("EUR"), "\xe2\x82\xac");
}

// A price is written with its currency's own decimals, never with fewer.
TEST(CurrencyCodeMapperTest, PricesTakeTheirCurrencysDecimals) {
    EXPECT_EQ(CurrencyCodeMapper::FormatPrice("NOPE", 1.4), "NOPE1.40");
    if (CurrencyCodeMapper::SymbolsByCode().empty()) GTEST_SKIP() << "no locale data installed";
    const std::pair<const char*, double> cases[] = {{"USD", 1.4}, {"USD", 9.1}, {"USD", 4.99},
                                                    {"EUR", 14},  {"JPY", 160}, {"KWD", 1.25}};
    // Compared as endings, because the symbol in front of the yen and dinar amounts is left to the
    // locale data. Entries pair with cases by index, so both arrays must grow together. The euro
    // literal is split because a hex escape takes every hex digit after it: "\xac14" would be read
    // as one escape.
    const char* wanted[] = {"$1.40",
                            "$9.10",
                            "$4.99",
                            "\xe2\x82\xac"
                            "14.00",
                            "160",
                            "1.250"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string shown = CurrencyCodeMapper::FormatPrice(cases[i].first, cases[i].second);
        EXPECT_TRUE(shown.ends_with(wanted[i])) << cases[i].first << ": " << shown;
    }
    EXPECT_EQ(CurrencyCodeMapper::GetDecimals("JPY"), 0);
    EXPECT_EQ(CurrencyCodeMapper::GetDecimals("KWD"), 3);
}
