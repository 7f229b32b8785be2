/*
 * Checks finished levels from their files and gathers everything wrong with them in one report.
 * CheckPath decides what a path is and hands it to a folder, archive or catalogue walk; these load
 * the bytes of each level and pass them to CheckLevel, which compares the pictures with the zones.
 * The same CheckReport travels by reference through all of them, so problems, measured differences
 * and themes add up. A bad level adds lines and the walk goes on to the next. A level that cannot
 * be loaded still counts in `levels`, raised by whoever gives up on it.
 */
#include "LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ArchiveReader.h"
#include "JpegCodec.h"
#include "LevelData.h"
#include "Salience.h"

namespace twinsight::studio {

namespace {

// A channel difference above this is a real change, not JPEG noise.
constexpr int kThreshold = 36;
// Regions smaller than this are noise.
constexpr int kMinRegion = 16;
// JPEG works in 8 × 8 blocks (16 × 16 for colour): a change bleeds up to
// about a block beyond its zone.
constexpr double kTolerance = 12;
// A zone needs this many clearly changed pixels under it.
constexpr int kMinUnderZone = 12;
// Pixels of a region allowed outside every zone before it counts as a
// difference of its own.
constexpr int kMaxOutside = 8;

// The format must take exactly two doubles, so whole numbers are printed with %.0f rather than %d.
// Text beyond 63 characters is cut off.
std::string Fmt(const char* format, double a, double b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// False means the file did not open. An empty file returns true with no bytes, and is left for the
// decoder or parser to refuse.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void CheckFolder(const std::filesystem::path& folder, std::optional<int> expected,
                 CheckReport& report) {
    std::vector<uint8_t> a, b, d;
    std::string where = folder.string();
    bool ok = true;
    // All three files are tried before giving up, so a folder lacking two of them gets two problem
    // lines in one run.
    for (auto [name, buf] :
         {std::pair{"1.jpg", &a}, std::pair{"2.jpg", &b}, std::pair{"data.json", &d}}) {
        if (!ReadFile(folder / name, *buf)) {
            report.problems.push_back(where + ": missing or unreadable " + name);
            ok = false;
        }
    }
    if (!ok) {
        // CheckLevel does the counting for levels that load; this one never gets there, so it is
        // counted here.
        ++report.levels;
        return;
    }
    LevelValidator::CheckLevel(where, a, b, Text(d), expected, report);
}

// Checks every level of one archive. `expected` maps "round/level" to the
// catalogue's difference count when the catalogue is known; the levels it
// lists must all be in the archive.
void CheckArchive(const std::filesystem::path& path, std::optional<int> expected,
                  const std::map<std::string, int>* catalogue, CheckReport& report, int game = -1,
                  int island = -1) {
    ArchiveReader zip;
    std::string error;
    if (!zip.Open(path, error)) {
        report.problems.push_back(error);
        // An archive that does not open counts as one level, since how many it holds cannot be
        // known.
        ++report.levels;
        return;
    }
    std::set<std::string> seen;
    int found = 0;
    for (const std::string& name : zip.Names()) {
        const std::string tail = "data.json";
        if (name.size() < tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        std::string prefix = name.substr(0, name.size() - tail.size());
        std::string where = path.string() + ":" + prefix;
        std::vector<uint8_t> a, b, d;
        std::string e1, e2, e3;
        // The single & is deliberate in effect: unlike && it runs all three reads even after one
        // fails, so e1, e2 and e3 each get their own message.
        bool ok = zip.Read(prefix + "1.jpg", a, e1) & zip.Read(prefix + "2.jpg", b, e2) &
                  zip.Read(name, d, e3);
        ++found;
        std::optional<int> want = expected;
        if (catalogue) {
            // prefix is "<version>/round_<r>/<l>/".
            std::string key;
            auto r = prefix.find("round_");
            // Cuts "round_" from the front and the slash from the end. For "7/round_1/2/" r is 2
            // and the length 12, so 3 characters from index 8 give "1/2". Without "round_" the key
            // stays empty and matches no catalogue entry.
            if (r != std::string::npos) key = prefix.substr(r + 6, prefix.size() - r - 7);
            auto it = catalogue->find(key);
            if (it == catalogue->end()) {
                report.problems.push_back(where + ": level not in the catalogue");
            } else {
                want = it->second;
                // Marked before the read result is looked at, so a level whose pictures cannot be
                // read is reported for that and not also as missing.
                seen.insert(key);
            }
        }
        if (!ok) {
            for (auto* e : {&e1, &e2, &e3})
                if (!e->empty()) report.problems.push_back(where + ": " + *e);
            ++report.levels;
            continue;
        }
        LevelValidator::CheckLevel(where, a, b, Text(d), want, report, game, island);
    }
    // Without this an archive with no level in it would pass through here in silence when there is
    // no catalogue to compare with.
    if (found == 0) {
        report.problems.push_back(path.string() + ": no level (no data.json) in the archive");
        ++report.levels;
    }
    if (catalogue)
        for (auto& [key, dif] : *catalogue)
            if (!seen.count(key))
                report.problems.push_back(path.string() + ": level round_" + key + " is missing");
}

// Walks the catalogue rather than the disk: for each game it builds the expected difference counts
// by level, then checks the archive of each of its sets against them. A config.json that does not
// open or parse ends up at the same "no catalogue" problem.
void CheckContent(const std::filesystem::path& root, CheckReport& report) {
    std::ifstream in(root / "db" / "config.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    const nlohmann::json* games = nullptr;
    if (!doc.is_discarded() && doc.contains("games_v1") && doc["games_v1"].is_object() &&
        doc["games_v1"].contains("default") && doc["games_v1"]["default"].is_object())
        games = &doc["games_v1"]["default"];
    if (!games) {
        report.problems.push_back((root / "db" / "config.json").string() +
                                  ": no games_v1/default catalogue");
        return;
    }
    // Which island each game is on: the islands hold their games in order.
    std::vector<int> islandOf;
    if (doc.contains("islands_v2") && doc["islands_v2"].is_object())
        for (auto& [name, island] : doc["islands_v2"].items())
            if (island.is_object())
                for (int i = 0; i < island.value("levels", 0); ++i)
                    islandOf.push_back(island.value("id", 0));
    for (auto& [key, game] : games->items()) {
        int id = game.value("id", 0);
        int island = id >= 0 && id < static_cast<int>(islandOf.size())
                         ? islandOf[static_cast<size_t>(id)]
                         : -1;
        char folder[32];
        std::snprintf(folder, sizeof folder, "level_%05d", id);
        std::map<std::string, int> levels;
        for (auto& round : game.value("rounds", nlohmann::json::array()))
            for (auto& level : round.value("levels", nlohmann::json::array()))
                levels[std::to_string(round.value("id", 0) + 1) + "/" +
                       std::to_string(level.value("id", 0) + 1)] = level.value("dif", 0);
        auto sets = game.value("sets_handicap", nlohmann::json::array());
        for (size_t s = 0; s < sets.size(); ++s) {
            // The set's place in the list names the folder, and its id names the zip inside.
            std::string version = sets[s].value("id", "");
            auto archive = root / "storage" / "levels_1" / "default" / folder /
                           ("set_" + std::to_string(s)) / (version + ".zip");
            if (!std::filesystem::exists(archive))
                continue;  // a partial build (--games) leaves some out
            CheckArchive(archive, std::nullopt, &levels, report, id, island);
        }
    }
}

// One connected patch of changed pixels. sx and sy sum the pixel coordinates, so dividing by
// `pixels` gives its centre; `outside` counts pixels that no zone covers even with the tolerance
// added.
struct Region {
    int pixels = 0, outside = 0;
    double sx = 0, sy = 0;
};

}  // namespace

void LevelValidator::CheckLevel(const std::string& where, const std::vector<uint8_t>& first,
                                const std::vector<uint8_t>& second, const std::string& dataText,
                                std::optional<int> expected, CheckReport& report, int game,
                                int island) {
    ++report.levels;
    auto problem = [&](const std::string& text) { report.problems.push_back(where + ": " + text); };
    // A problem of one zone, named by its id and position.
    auto zoneProblem = [&](const Zone& z, const std::string& text) {
        problem("zone " + std::to_string(z.id) + " at position " + Fmt("(%.3f, %.3f)", z.x, z.y) +
                " " + text);
    };
    // One string serves all three steps, so each message must be reported before the next step can
    // overwrite it. The return waits until all have run, so a level with bad data and a bad
    // picture shows both problems.
    std::string error;
    auto data = LevelData::Parse(dataText, error);
    if (!data) problem(error);
    RgbImage a, b;
    bool okA = JpegCodec::Decode(first, a, error);
    if (!okA) problem("1.jpg: " + error);
    bool okB = JpegCodec::Decode(second, b, error);
    if (!okB) problem("2.jpg: " + error);
    if (!data || !okA || !okB) return;
    // Everything below uses one width and one index for both pictures, so unequal sizes would
    // compare unrelated pixels or read past the smaller buffer.
    if (a.width != b.width || a.height != b.height) {
        problem("the pictures differ in size: 1.jpg is " + std::to_string(a.width) + "x" +
                std::to_string(a.height) + ", 2.jpg is " + std::to_string(b.width) + "x" +
                std::to_string(b.height));
        return;
    }

    // Zone ids must be 0 … n-1, once each, and n the expected count.
    const auto& zones = data->zones;
    std::vector<int> ids;
    for (auto& z : zones) ids.push_back(z.id);
    // Once sorted, good ids equal their index: 2, 0, 1 passes, while 0, 1, 1 fails at index 2. An
    // empty list passes here and is caught by the count check, so size() - 1 is never worked out
    // for zero zones.
    std::sort(ids.begin(), ids.end());
    bool idsOk = true;
    for (size_t i = 0; i < ids.size(); ++i) idsOk = idsOk && ids[i] == static_cast<int>(i);
    if (!idsOk) problem("zone ids are not 0 to " + std::to_string(zones.size() - 1) + " once each");
    if (zones.empty())
        problem("wrong zone count: data.json lists no zone");
    else if (expected && static_cast<int>(zones.size()) != *expected)
        problem("wrong zone count: data.json lists " + std::to_string(zones.size()) +
                " zones, the level has " + std::to_string(*expected) + " differences");

    const int w = a.width, h = a.height;
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
    for (size_t i = 0; i < mask.size(); ++i) {
        int d = 0;
        // The largest channel difference decides, not the sum: 37 in one channel marks the pixel,
        // 36 in all three does not.
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.rgb[i * 3 + c] - b.rgb[i * 3 + c]));
        mask[i] = d > kThreshold;
    }
    // Pixels that differ under each zone.
    std::vector<int> under(zones.size(), 0);
    std::vector<int> label(mask.size(), -1);
    std::vector<Region> regions;
    std::vector<int> stack;
    // Flood fill with an explicit stack, so a large region cannot exhaust the call stack. Each
    // unlabelled changed pixel starts a region, and the fill labels the rest of it before the scan
    // moves on.
    for (int start = 0; start < w * h; ++start) {
        if (!mask[static_cast<size_t>(start)] || label[static_cast<size_t>(start)] >= 0) continue;
        int id = static_cast<int>(regions.size());
        regions.push_back({});
        // This reference holds because `regions` does not grow again until the fill is done.
        Region& r = regions.back();
        stack.push_back(start);
        label[static_cast<size_t>(start)] = id;
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            int x = p % w, y = p / w;
            ++r.pixels;
            r.sx += x;
            r.sy += y;
            bool inAny = false;
            // No early exit, since a pixel may lie under several zones and counts for each. The
            // tolerance can excuse a pixel from being outside, but only the exact zone adds to
            // `under`, so bleed beside a zone does not prove a change in it. The added 0.5 tests
            // the pixel's centre.
            for (size_t z = 0; z < zones.size(); ++z) {
                if (zones[z].Contains(x + 0.5, y + 0.5, w, h)) {
                    ++under[z];
                    inAny = true;
                } else if (!inAny && zones[z].Contains(x + 0.5, y + 0.5, w, h, kTolerance)) {
                    inAny = true;
                }
            }
            if (!inAny) ++r.outside;
            // 8-connected, so a thin changed outline stays one region.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    size_t q = static_cast<size_t>(ny) * w + nx;
                    if (mask[q] && label[q] < 0) {
                        // Labelled when pushed, not when popped; otherwise several neighbours
                        // could push the same pixel and it would be counted more than once.
                        label[q] = id;
                        stack.push_back(static_cast<int>(q));
                    }
                }
        }
    }
    for (const Region& r : regions) {
        // Both limits must be passed: 15 changed pixels are ignored wherever they lie, and a
        // region of 200 with 8 outside is accepted, while a ninth makes it a problem.
        if (r.pixels < kMinRegion || r.outside <= kMaxOutside) continue;
        // The message gives the centre of the whole region, including pixels inside a zone. The
        // position flips y, so pixel row 192 of 768 reads 0.750.
        double cx = r.sx / r.pixels, cy = r.sy / r.pixels;
        problem("a difference outside every zone at pixel " + Fmt("(%.0f, %.0f)", cx, cy) +
                ", position " + Fmt("(%.3f, %.3f)", cx / w, 1.0 - cy / h) + ": " +
                std::to_string(r.outside) + " changed pixels no zone covers");
    }
    // Counts every changed pixel under the zone, including those in regions too small to matter
    // above. 12 are enough, 11 are not.
    for (size_t z = 0; z < zones.size(); ++z)
        if (under[z] < kMinUnderZone) zoneProblem(zones[z], "has no difference under it");

    // The zones' geometry: apart from each other and inside the picture.
    for (size_t z = 0; z < zones.size(); ++z) {
        if (!zones[z].InsidePicture(w, h)) zoneProblem(zones[z], "leaves the picture");
        // Starting at z + 1 compares each pair once and never a zone with itself.
        for (size_t o = z + 1; o < zones.size(); ++o)
            if (zones[z].Overlaps(zones[o], w, h))
                problem("zones " + std::to_string(zones[z].id) + " and " +
                        std::to_string(zones[o].id) + " overlap");
    }
    // How findable each difference is, on the pictures a player gets.
    const PixelView va = PixelView::Of(a), vb = PixelView::Of(b);
    for (const Zone& z : zones) {
        CheckedDifference d;
        d.game = game;
        d.island = island;
        d.kind = z.kind;
        d.difficulty = z.difficulty;
        // Measured afresh from the decoded pictures; the salience written in data.json is not
        // used. A difference below the floor is still added to the report after its problem line.
        d.salience = Salience::Measure(va, vb, z);
        if (d.salience.score < Salience::kFloor)
            zoneProblem(z,
                        "is too small and faint to find: salience " +
                            Fmt("%.1f below the floor %.1f", d.salience.score, Salience::kFloor));
        report.differences.push_back(d);
    }
    // Only the first picture is tested for bare areas. Cells run row by row, so index 6 is column
    // 2, row 1, and each holds a fraction that the message turns into a percentage.
    auto cells = Salience::CellEdges(va);
    for (size_t c = 0; c < cells.size(); ++c)
        if (cells[c] < Salience::kMinCellEdges)
            problem("a large empty area: cell " +
                    Fmt("(%.0f, %.0f)", double(c % 4), double(c / 4)) +
                    " of the 4 x 4 grid holds " +
                    Fmt("%.1f %% edges, less than %.0f %%", cells[c] * 100,
                        Salience::kMinCellEdges * 100));
    if (!data->theme.empty()) report.themes.insert(data->theme);
}

// The order of the tests matters. A content folder has to be recognised before the general search,
// which would find its archives too but check them without the catalogue.
CheckReport LevelValidator::CheckPath(const std::filesystem::path& path,
                                      std::optional<int> expected) {
    CheckReport report;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        report.problems.push_back(path.string() + ": no such file or folder");
        return report;
    }
    if (std::filesystem::is_regular_file(path, ec)) {
        // Any regular file is taken for an archive, whatever its extension; one that is not fails
        // to open and is reported.
        CheckArchive(path, expected, nullptr, report);
        return report;
    }
    if (std::filesystem::exists(path / "db" / "config.json")) {
        CheckContent(path, report);
        // Absent archives are skipped one by one, so this is where a catalogue with none of its
        // archives present becomes a problem.
        if (report.levels == 0 && report.problems.empty())
            report.problems.push_back(path.string() +
                                      ": the content folder holds no level archive");
        return report;
    }
    if (std::filesystem::exists(path / "data.json")) {
        CheckFolder(path, expected, report);
        return report;
    }
    std::vector<std::filesystem::path> found;
    // The error code keeps an unreadable folder from throwing; the walk ends at that point and
    // what was found so far is still checked.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().filename() == "data.json")
            found.push_back(it->path().parent_path());
        else if (it->is_regular_file() && it->path().extension() == ".zip")
            found.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps the report in the same order from run to
    // run.
    std::sort(found.begin(), found.end());
    for (auto& p : found) {
        // The list mixes level folders and archives, and the extension tells them apart again.
        if (p.extension() == ".zip")
            CheckArchive(p, expected, nullptr, report);
        else
            CheckFolder(p, expected, report);
    }
    if (found.empty())
        report.problems.push_back(path.string() + ": no level (data.json or .zip) found");
    return report;
}

}  // namespace twinsight::studio
