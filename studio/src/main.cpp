// twinsight-studio: makes the game's content (`build`), checks levels made
// by it or by hand (`check`), and draws a level's contact sheet (`sheet`).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ContactSheet.h"
#include "ContentBuilder.h"
#include "JpegCodec.h"
#include "LevelData.h"
#include "LevelValidator.h"
#include "SalienceTable.h"

using namespace twinsight::studio;

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  twinsight-studio build --out DIR [--seed N] [--games A-B] [--settings FILE] [--threads N]\n"
    "  twinsight-studio check PATH [--dif N]\n"
    "      PATH: a level folder, a folder of levels, a level archive (.zip) or a content folder\n"
    "  twinsight-studio sheet LEVEL_FOLDER OUT.png\n";

// Accepts the text only if strtoll consumed all of it, so "12x" fails. `out` is overwritten even
// when a non-empty text is rejected, so callers must look at the result first.
bool ParseInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// Returns 2 so that callers can pass it straight on as the exit code; 1 is kept for commands that
// were understood but failed.
int Usage(const std::string& message) {
    std::fprintf(stderr, "twinsight-studio: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int Build(int argc, char** argv) {
    BuildOptions options;
    // Set before the options are read, so that --settings can replace it.
    options.settings = std::filesystem::path(TS_RESOURCES_DIR) / "settings.json";
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Every build option takes a value, so this check comes before the name is looked at: an
        // unknown option in last place is reported as missing its value.
        if (i + 1 >= argc) return Usage("missing value after " + arg);
        std::string value = argv[++i];
        long long n = 0;
        if (arg == "--out") {
            options.out = value;
        } else if (arg == "--seed") {
            // Negative numbers are refused before the cast, which would turn -1 into a huge
            // unsigned seed.
            if (!ParseInt(value, n) || n < 0)
                return Usage("--seed needs a whole number, not \"" + value + "\"");
            options.seed = static_cast<uint64_t>(n);
        } else if (arg == "--games") {
            // Splits at the first dash: "1-20" gives 1 and 20, and "7-7" is accepted. "-3-5" fails
            // because the part before its first dash is empty.
            auto dash = value.find('-');
            long long a = 0, b = 0;
            if (dash == std::string::npos || !ParseInt(value.substr(0, dash), a) ||
                !ParseInt(value.substr(dash + 1), b) || a < 0 || b < a)
                return Usage("--games needs a range A-B of game numbers, not \"" + value + "\"");
            options.firstGame = static_cast<int>(a);
            options.lastGame = static_cast<int>(b);
        } else if (arg == "--settings") {
            options.settings = value;
        } else if (arg == "--threads") {
            if (!ParseInt(value, n) || n < 1 || n > 256)
                return Usage("--threads needs a number from 1 to 256");
            options.threads = static_cast<int>(n);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (options.out.empty()) return Usage("build needs --out DIR");
    BuildStats stats;
    std::string error;
    if (!ContentBuilder::Build(options, stats, error)) {
        std::fprintf(stderr, "twinsight-studio: build failed: %s\n", error.c_str());
        return 1;
    }
    // Sizes are summed in bytes; the report below divides by 1048576 for MB and by 1024 for KB.
    uintmax_t total = 0, largest = 0;
    for (auto& [path, size] : stats.archives) {
        total += size;
        largest = std::max(largest, size);
    }
    std::printf(
        "twinsight-studio: %d games, %d levels, %zu archives (%.1f MB, largest %.0f KB) in %.1f s "
        "-> %s\n",
        stats.games, stats.levels, stats.archives.size(), total / 1048576.0, largest / 1024.0,
        stats.seconds, options.out.string().c_str());
    // Joins the counts into one line such as "mirror 3, recolour 5", with the comma put in front
    // of each entry but the first.
    std::string kinds;
    for (auto& [kind, n] : stats.changes)
        kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    std::printf("twinsight-studio: differences: %s\n", kinds.c_str());
    return 0;
}

// Gives 0 when the report is Ok, 1 when it isn't, and 2 for a bad command line. The path has to
// come first, because options are read from the fourth argument on.
int Check(int argc, char** argv) {
    if (argc < 3) return Usage("check needs a PATH");
    // Stays empty without --dif, which lets CheckPath tell "no expectation" from a given number.
    std::optional<int> expected;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        long long n = 0;
        // The order matters: the bound on i + 1 is tested before argv[i + 1] is read. A --dif with
        // no value, a non-number or a number below 1 falls through to the usage message.
        if (arg == "--dif" && i + 1 < argc && ParseInt(argv[i + 1], n) && n > 0) {
            expected = static_cast<int>(n);
            ++i;
        } else {
            return Usage("unknown or incomplete option " + arg);
        }
    }
    CheckReport report = LevelValidator::CheckPath(argv[2], expected);
    // Printed ahead of the verdict, so the measurements also appear when the check fails.
    if (!report.differences.empty()) std::printf("%s", SalienceTable::Format(report).c_str());
    for (const std::string& p : report.problems) std::printf("%s\n", p.c_str());
    if (!report.Ok()) {
        std::printf("twinsight-studio: %zu problem(s) in %d level(s)\n", report.problems.size(),
                    report.levels);
        return 1;
    }
    std::printf("twinsight-studio: %d level(s) ok\n", report.levels);
    return 0;
}

int Sheet(int argc, char** argv) {
    if (argc != 4) return Usage("sheet needs LEVEL_FOLDER and OUT.png");
    std::filesystem::path folder = argv[2];
    // A file that can't be opened yields an empty vector and no error here; the decoder or parser
    // is handed the empty bytes. Binary mode keeps the JPEG bytes free of newline translation.
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    };
    std::string error;
    RgbImage a, b;
    // Evaluation stops at the first picture that fails, so `error` belongs to that one.
    if (!JpegCodec::Decode(read(folder / "1.jpg"), a, error) ||
        !JpegCodec::Decode(read(folder / "2.jpg"), b, error)) {
        std::fprintf(stderr, "twinsight-studio: %s\n", error.c_str());
        return 1;
    }
    auto text = read(folder / "data.json");
    auto data = LevelData::Parse(std::string(text.begin(), text.end()), error);
    // `data` is tested first because it is dereferenced for the Write call; both failures report
    // through the same `error`.
    if (!data || !ContactSheet::Write(a, b, *data, argv[3], error)) {
        std::fprintf(stderr, "twinsight-studio: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Each command receives the full argument list and its return value becomes the exit code. Asking
// for help prints the usage to stdout and succeeds, while a missing or unknown command prints it
// to stderr and returns 2.
int main(int argc, char** argv) {
    if (argc < 2) return Usage("no command");
    std::string command = argv[1];
    if (command == "build") return Build(argc, argv);
    if (command == "check") return Check(argc, argv);
    if (command == "sheet") return Sheet(argc, argv);
    if (command == "--help" || command == "help") {
        std::printf("%s", kUsage);
        return 0;
    }
    return Usage("unknown command " + command);
}
