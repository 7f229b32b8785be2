/*
 * Turns the measured differences of a finished check into a printable text table. Format collects
 * pointers into the report, prints one line for all differences, then has Group split them by
 * island and by game, with Line and Quantile working out the figures of each row. Nothing is
 * copied out of the report, so it must stay unchanged during the call.
 */
#include "SalienceTable.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace twinsight::studio {

namespace {

// Takes the list by value because it sorts it, and picks the nearest rank without interpolating:
// for ten values and q = 0.5 the index is 4.5 + 0.5 = 5, the sixth smallest.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// One line: how many, the score's 10th / 50th / 90th percentile, the median
// area, contrast and clutter, and the difficulty shares.
std::string Line(const std::string& label, const std::vector<const CheckedDifference*>& list) {
    std::vector<double> score, area, contrast, clutter;
    int bands[3] = {0, 0, 0};
    for (const CheckedDifference* d : list) {
        score.push_back(d->salience.score);
        area.push_back(d->salience.area * 100);
        contrast.push_back(d->salience.contrast);
        clutter.push_back(d->salience.clutter);
        // A difficulty outside 0 to 2 counts in the nearest band instead of writing past the
        // array.
        ++bands[std::clamp(d->difficulty, 0, 2)];
    }
    // At least 1, so an empty list prints shares of 0% instead of dividing by zero.
    const double n = std::max<double>(1, static_cast<double>(list.size()));
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%-10s %4zu  score %5.1f %5.1f %5.1f  area %5.2f%%  contrast %4.2f  clutter "
                  "%4.2f  easy %3.0f%% medium %3.0f%% hard %3.0f%%\n",
                  label.c_str(), list.size(), Quantile(score, 0.1), Quantile(score, 0.5),
                  Quantile(score, 0.9), Quantile(area, 0.5), Quantile(contrast, 0.5),
                  Quantile(clutter, 0.5), 100 * bands[0] / n, 100 * bands[1] / n,
                  100 * bands[2] / n);
    return buf;
}

std::string Group(const std::string& title, const char* label, const CheckReport& report,
                  const std::function<int(const CheckedDifference&)>& key) {
    std::map<int, std::vector<const CheckedDifference*>> groups;
    // A negative key leaves the difference out of this grouping; it still counts in the "all"
    // line.
    for (const CheckedDifference& d : report.differences)
        if (key(d) >= 0) groups[key(d)].push_back(&d);
    if (groups.empty()) return "";
    std::string out = title + "\n";
    for (auto& [k, list] : groups) out += Line(label + std::to_string(k), list);
    return out;
}

}  // namespace

std::string SalienceTable::Format(const CheckReport& report) {
    std::string out =
        "salience of the differences (count; score 10th/50th/90th percentile; median area, "
        "contrast, clutter; difficulty):\n";
    std::vector<const CheckedDifference*> all;
    std::map<std::string, int> kinds;
    for (const CheckedDifference& d : report.differences) {
        all.push_back(&d);
        // A difference without a kind is counted under a name of its own, so the kind counts add
        // up to the total.
        ++kinds[d.kind.empty() ? "unsaid" : d.kind];
    }
    out += Line("all", all);
    out +=
        Group("by island:", "island ", report, [](const CheckedDifference& d) { return d.island; });
    out += Group("by game:", "game ", report, [](const CheckedDifference& d) { return d.game; });
    std::string kindLine;
    for (auto& [kind, n] : kinds)
        kindLine += (kindLine.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    out += "kinds: " + kindLine + "\n";
    out += std::to_string(report.themes.size()) + " themes\n";
    return out;
}

}  // namespace twinsight::studio
