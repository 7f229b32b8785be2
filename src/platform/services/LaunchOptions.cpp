/*
 * Turns the command line into a LaunchOptions value and later puts part of it into force. Parse
 * walks the arguments once, checking the form of values as it meets them, and then checks which
 * options may stand together. The first problem is kept in the error field and ends the walk, so a
 * caller must look at Ok() before using the other fields. Apply is a separate step that touches
 * the application root, the log file and the settings, so parsing alone changes nothing outside
 * the returned value.
 */
#include "platform/services/LaunchOptions.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace twinsight {

namespace {
// The simulated player's paces, and how a message names them.
constexpr std::string_view kPolicies[] = {"fast",  "average",    "slow",
                                          "human", "human-slow", "human-fast"};
// The same six names as kPolicies, written out for messages; a new pace has to be added to both.
constexpr const char* kPolicyNames = "fast, average, slow, human, human-slow or human-fast";

// A whole number of at least 1 written out in full, or none.
std::optional<int> CountOf(const std::string& text) {
    // std::from_chars skips no spaces and takes no plus sign. "12x" fails because the end is not
    // reached, "99999999999" because it does not fit an int, and "-3" because it is below 1.
    int count = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (status != std::errc() || end != text.data() + text.size() || count < 1) return std::nullopt;
    return count;
}
}  // namespace

LaunchOptions LaunchOptions::Parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name. A null pointer becomes an empty text, since a
    // std::string must not be built from null.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return Parse(arguments);
}

LaunchOptions LaunchOptions::Parse(const std::vector<std::string>& arguments) {
    LaunchOptions options;
    // Keeps the first message only, so a later check cannot hide the original cause.
    auto fail = [&](std::string message) {
        if (options.error.empty()) options.error = std::move(message);
    };
    for (size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            if (const size_t equals = name.find('='); equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                name.resize(equals);
            }
        }
        // The value of an option that takes one: inline or the next argument.
        auto value = [&](const char* what) -> std::optional<std::string> {
            // An inline value is taken even when it starts with "--"; the next argument is not. So
            // "--script --headless" reports a missing file instead of taking "--headless" as the
            // file's name, while "--script=--odd" works.
            if (inlineValue) {
                if (inlineValue->empty()) fail(name + " needs " + what);
                return inlineValue->empty() ? std::nullopt : inlineValue;
            }
            if (i + 1 >= arguments.size() || arguments[i + 1].empty() ||
                arguments[i + 1].rfind("--", 0) == 0) {
                fail(name + " needs " + what);
                return std::nullopt;
            }
            // Moves the walk's own index, so the value is not read again as an option in the next
            // round.
            return arguments[++i];
        };
        // Tests whether an '=' was given, not whether text follows it, so "--headless=" is refused
        // just like "--headless=1".
        auto flag = [&](bool& target) {
            if (inlineValue) fail(name + " takes no value");
            target = true;
        };

        if (name == "--version") {
            flag(options.version);
        } else if (name == "--help" || name == "-h") {
            flag(options.help);
        } else if (name == "--headless") {
            flag(options.headless);
        } else if (name == "--frames") {
            if (auto text = value("a whole number of frames")) {
                if (const auto frames = CountOf(*text))
                    options.frames = *frames;
                else
                    fail("--frames needs a whole number of at least 1, not '" + *text + "'");
            }
        } else if (name == "--screenshot") {
            if (auto text = value("a file name")) options.screenshot = *text;
        } else if (name == "--size") {
            if (auto text = value("a size such as 1334x750")) {
                // Reads the width up to the 'x' and the height after it: "1334x750" gives 1334 and
                // 750, while "1334x750px" fails because the height does not end the text. Both
                // stay in local variables until every check has passed, so a bad size leaves the
                // defaults in place.
                int w = 0, h = 0;
                const char* begin = text->data();
                const char* end = begin + text->size();
                const auto [xAt, wStatus] = std::from_chars(begin, end, w);
                // The test against the end comes before the character is read, which covers a text
                // such as "1334" with no separator.
                bool ok = wStatus == std::errc() && xAt < end && (*xAt == 'x' || *xAt == 'X');
                if (ok) {
                    const auto [hEnd, hStatus] = std::from_chars(xAt + 1, end, h);
                    ok = hStatus == std::errc() && hEnd == end;
                }
                // Beyond 8192 pixels a frame no longer fits a texture.
                if (!ok || w < 16 || h < 16 || w > 8192 || h > 8192)
                    fail("--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '" + *text +
                         "'");
                else
                    options.width = w, options.height = h;
            }
        } else if (name == "--script") {
            if (auto text = value("a file")) options.script = *text;
        } else if (name == "--simulate") {
            if (auto text = value("a number of matches")) {
                if (const auto matches = CountOf(*text))
                    options.simulate = *matches;
                else
                    fail("--simulate needs a whole number of at least 1, not '" + *text + "'");
            }
        } else if (name == "--explore") {
            if (auto text = value("a number of seconds")) {
                if (const auto seconds = CountOf(*text))
                    options.explore = *seconds;
                else
                    fail("--explore needs a whole number of seconds of at least 1, not '" + *text +
                         "'");
            }
        } else if (name == "--explore-without") {
            // Each use adds one more name; the names are not compared with the known checks here.
            if (auto text = value("a check's name")) options.exploreWithout.push_back(*text);
        } else if (name == "--policy") {
            if (auto text = value(kPolicyNames)) {
                if (std::find(std::begin(kPolicies), std::end(kPolicies), *text) ==
                    std::end(kPolicies))
                    fail(std::string("--policy is ") + kPolicyNames + ", not '" + *text + "'");
                else
                    options.policy = *text;
            }
        } else if (name == "--seed") {
            if (auto text = value("a number")) {
                // With an unsigned target std::from_chars accepts no minus sign, so "--seed -1"
                // reaches this parse as a value and is refused.
                unsigned long long seed = 0;
                const auto [end, status] =
                    std::from_chars(text->data(), text->data() + text->size(), seed);
                if (status != std::errc() || end != text->data() + text->size())
                    fail("--seed needs a whole number, not '" + *text + "'");
                else
                    options.seed = static_cast<std::uint32_t>(seed);
            }
        } else if (name == "--root") {
            if (auto text = value("a folder")) options.root = *text;
        } else if (name == "--settings") {
            if (auto text = value("a file")) options.settings = *text;
        } else if (name == "--cloud") {
            if (auto text = value("a URL")) {
                if (text->rfind("http://", 0) != 0 && text->rfind("https://", 0) != 0)
                    fail("--cloud needs an http:// or https:// URL, not '" + *text + "'");
                else
                    options.cloud = *text;
            }
        } else if (name.rfind("-", 0) == 0) {
            // Catches single-dash names too, so "-x" is called an unknown option and a bare "x" an
            // unexpected argument.
            fail("unknown option '" + name + "'");
        } else {
            fail("unexpected argument '" + name + "'");
        }
    }
    // These checks wait until the whole line is read, so the order of options does not matter:
    // "--script a --headless" and "--headless --script a" are equally good. The counts serve as
    // truth values because 0 means not asked for and CountOf yields at least 1.
    if (options.error.empty() && !options.script.empty() && !options.headless)
        fail("--script needs --headless");
    if (options.error.empty() && options.simulate && !options.headless)
        fail("--simulate needs --headless");
    if (options.error.empty() && options.simulate && !options.script.empty())
        fail("--simulate plays by itself; leave out --script");
    if (options.error.empty() && !options.exploreWithout.empty() && !options.explore)
        fail("--explore-without needs --explore");
    if (options.error.empty() && options.explore && !options.headless)
        fail("--explore needs --headless");
    if (options.error.empty() && options.explore && (options.simulate || !options.script.empty()))
        fail("--explore plays by itself; leave out --simulate and --script");
    if (options.error.empty() && !options.script.empty() && options.frames)
        fail("--script ends the run itself; leave out --frames");
    return options;
}

std::string LaunchOptions::Usage() {
    // The size, pace and seed named as defaults repeat the member initialisers of LaunchOptions
    // and have to change with them.
    return "usage: twinsight [options]\n"
           "  --version          print the version and exit\n"
           "  --help             print this help and exit\n"
           "  --headless         run without a window\n"
           "  --frames N         run N frames, then exit\n"
           "  --screenshot FILE  save the last frame as a PNG image\n"
           "  --size WxH         screen size in pixels (default 1334x750)\n"
           "  --script FILE      play the JSON steps of FILE headless, then exit\n"
           "  --simulate N       headless: a simulated player plays N matches, then a summary\n"
           "  --policy P         the simulated player's pace: fast, average (default) or slow\n"
           "  --explore SECONDS  headless: a restless player tries every screen for SECONDS,\n"
           "                     checking the game's promises after each step\n"
           "  --explore-without CHECK  leave one of the explorer's checks out (popups, ledger,\n"
           "                     presses, texts, map); may be given again\n"
           "  --seed S           the simulated player's or the explorer's seed (default 1)\n"
           "  --root DIR         keep data, preferences and logs in DIR\n"
           "  --settings FILE    lay the values of FILE over the built-in settings\n"
           "  --cloud URL        join the shared cloud at URL instead of the built-in one\n";
}

// The root comes first because the log's folder is looked up under it, and the log opens before
// the settings file is read. The result of opening the log is not checked, so a log that cannot be
// opened does not stop the start; only an unusable settings file makes this return false.
bool LaunchOptions::Apply() {
    if (!root.empty()) AppPaths::SetRoot(root);
    Log::OpenFile(AppPaths::LogsFolder() / "debug.log");
    if (!settings.empty() && !Settings::Instance().Override(settings)) {
        error = "cannot use the settings file " + settings.string();
        return false;
    }
    return true;
}

}  // namespace twinsight
