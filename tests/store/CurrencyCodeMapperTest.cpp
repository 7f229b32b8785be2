/*
 * Checks how currency symbols are read from locale source files and looked up by currency code.
 * The first test writes small locale files into a temporary folder; the second uses whatever
 * locale data the machine has.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/CultureData.h"
#include "store/CurrencyCodeMapper.h"
#include "support/TempDir.h"

using namespace twinsight;

namespace {
// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// reader runs.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}
std::string Monetary(const std::string& body) {
    return "LC_CTYPE\nEND LC_CTYPE\nLC_MONETARY\n" + body + "END LC_MONETARY\n";
}
}  // namespace

TEST(CultureDataTest, ReadsSpecificCulturesInNameOrderFollowingCopies) {
    twinsight::testing::TempDir dir;
    Write(dir / "de_DE",
          Monetary("int_curr_symbol     \"EUR \"\ncurrency_symbol     \"<U20AC>\"\n"));
    // Has no values of its own: EUR and the euro sign must come from de_DE.
    Write(dir / "de_AT", Monetary("copy \"de_DE\"\n"));
    Write(dir / "ar_AE",
          Monetary("int_curr_symbol \"AED \"\ncurrency_symbol \"<U062F>.<U0625>.\"\n"));
    Write(dir / "en_US", Monetary("int_curr_symbol \"USD \"\ncurrency_symbol \"$\"\n"));
    Write(dir / "xx_YY", Monetary("copy \"xx_YY\"\n"));      // copies itself: dropped
    Write(dir / "broken_NO", "no monetary section here\n");  // dropped
    Write(dir / "de", Monetary("int_curr_symbol \"EUR \"\ncurrency_symbol \"E\"\n"));  // no region
    const auto cultures = CultureData::SpecificCultures(dir.path());
    // Seven files were written and three are dropped; in name order de_DE takes index 2.
    ASSERT_EQ(cultures.size(), 4u);
    EXPECT_EQ(cultures[0].name, "ar_AE");
    // The bytes are UTF-8: U+062F becomes d8 af, U+0625 becomes d8 a5, and the plain dots are
    // kept.
    EXPECT_EQ(cultures[0].currencySymbol, "\xd8\xaf.\xd8\xa5.");
    EXPECT_EQ(cultures[1].name, "de_AT");
    EXPECT_EQ(cultures[1].currencyCode, "EUR");
    EXPECT_EQ(cultures[1].currencySymbol, "\xe2\x82\xac");
    EXPECT_EQ(cultures[3].name, "en_US");
    EXPECT_TRUE(CultureData::SpecificCultures(dir / "missing").empty());
}

TEST(CurrencyCodeMapperTest, KnownCodesGiveSymbolsUnknownCodesThemselves) {
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("NOPE"), "NOPE");
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol(""), "");
    // The symbols below need installed locale data; the fallback checks above do not.
    if (CurrencyCodeMapper::SymbolsByCode().empty()) GTEST_SKIP() << "no locale data installed";
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("USD"), "$");
    EXPECT_EQ(CurrencyCodeMapper::GetSymbol("EUR"), "\xe2\x82\xac");
}
