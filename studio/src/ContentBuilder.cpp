/*
 * Produces a complete content folder in one run and puts it in place of the old one only once
 * every piece has been written. Build first checks the target and the settings, then writes the
 * configuration, rosters, avatars, art and sounds one after another, and last paints the level
 * archives on a pool of threads. Errors travel upwards as false, nullopt or an empty string
 * together with a text in `error`, and the first one ends the run. The threads share the
 * statistics, which a mutex guards, an atomic index that hands out games and a flag that stops the
 * others after a failure.
 */
#include "ContentBuilder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>

#include "ArchiveWriter.h"
#include "ArtKit.h"
#include "AvatarPainter.h"
#include "CatalogueBuilder.h"
#include "ConfigBuilder.h"
#include "JpegCodec.h"
#include "LevelMaker.h"
#include "RosterBuilder.h"
#include "SoundSynth.h"

namespace twinsight::studio {

namespace fs = std::filesystem;

namespace {

// The outcome of create_directories is not checked on its own: without the folder the stream does
// not open, and the test after the write reports it. Binary mode keeps line ends as given and lets
// WriteBytes send JPEG data through the same path.
bool WriteFile(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes, std::string& error) {
    return WriteFile(file, std::string(bytes.begin(), bytes.end()), error);
}

// Round and level count from 0 in the code but from 1 in the archive: version "v", round 0, level
// 2 gives "v/round_1/3/".
std::string LevelFolder(const std::string& version, int round, int level) {
    return version + "/round_" + std::to_string(round + 1) + "/" + std::to_string(level + 1) + "/";
}

// Paints both sets of one game into archives; returns false with `error`.
bool BuildGame(const GamePlan& game, uint64_t seed, const PictureSettings& pictures,
               const fs::path& storage, BuildStats& stats, std::mutex& lock, std::string& error) {
    for (size_t s = 0; s < game.sets.size(); ++s) {
        ArchiveWriter zip;
        int levels = 0;
        // Counted per archive without the lock and merged into the shared statistics once the
        // archive is written.
        std::map<std::string, int> changes;
        for (size_t r = 0; r < game.rounds.size(); ++r)
            for (size_t l = 0; l < game.rounds[r].differences.size(); ++l) {
                LevelSpec spec;
                // The seed is the same for every level; game, set, round and level tell the specs
                // apart. Nothing here depends on the thread or on the order in which games are
                // painted.
                spec.seed = seed;
                spec.game = game.id;
                spec.set = static_cast<int>(s);
                spec.round = static_cast<int>(r);
                spec.level = static_cast<int>(l);
                spec.differences = game.rounds[r].differences[l];
                spec.ease = game.ease;
                spec.dusk = game.sets[s].dusk;
                spec.themes = pictures.themes;
                spec.without = pictures.without;
                auto made = LevelMaker::Make(spec);
                // One level that cannot be made fails the whole game, and this set's archive is
                // then never written.
                if (!made) {
                    error = "cannot make game " + std::to_string(game.id) + " set " +
                            std::to_string(s) + " round " + std::to_string(r + 1) + " level " +
                            std::to_string(l + 1) + " with " + std::to_string(spec.differences) +
                            " differences";
                    return false;
                }
                LevelFiles& files = *made;
                std::string folder = LevelFolder(game.sets[s].version, spec.round, spec.level);
                // The two pictures are moved out of `files`, while its data and changes are still
                // read below.
                zip.Add(folder + "1.jpg", std::move(files.first), false);
                zip.Add(folder + "2.jpg", std::move(files.second), false);
                zip.Add(folder + "data.json", files.data);
                for (ChangeKind kind : files.changes) ++changes[ChangeName(kind)];
                ++levels;
            }
        std::string path =
            CatalogueBuilder::ArchivePath(game.id, static_cast<int>(s), game.sets[s].version);
        if (!zip.Write(storage / path, error)) return false;
        std::error_code ec;
        uintmax_t size = fs::file_size(storage / path, ec);
        // Taken only after painting and writing, so the slow work of several games runs side by
        // side. It is held to the end of the loop body, so path, level count and change counts go
        // in together.
        std::lock_guard<std::mutex> guard(lock);
        stats.archives.emplace_back(path, size);
        stats.levels += levels;
        for (auto& [kind, n] : changes) stats.changes[kind] += n;
    }
    return true;
}

bool BuildAvatars(const Rosters& rosters, const fs::path& storage, std::string& error) {
    ArchiveWriter defaults;
    // Looping over pointers avoids copying the lists and gives an address that tells below which
    // list is being painted.
    for (const auto* list : {&rosters.defaultImages, &rosters.opponentImages})
        for (const AvatarImage& img : *list) {
            auto picture = AvatarPainter::Paint(img.animal, img.backdrop, img.furShift, 256);
            std::vector<uint8_t> jpg = JpegCodec::Encode(*picture, 88);
            if (!WriteBytes(storage / img.folder / img.file, jpg, error)) return false;
            // Only the default images go into the archive; opponents exist as loose files alone.
            // The move has to follow WriteBytes, which still needs the bytes.
            if (list == &rosters.defaultImages) defaults.Add(img.file, std::move(jpg), false);
        }
    return defaults.Write(storage / RosterBuilder::kDefaultFolder / "default_avatars.zip", error);
}

// A path that does not exist or an empty folder may be used; a folder with content needs the
// marker file. A plain file at `out` is refused, since no marker can lie beneath it.
bool IsOurs(const fs::path& out) {
    std::error_code ec;
    if (!fs::exists(out, ec)) return true;
    if (fs::is_directory(out, ec) && fs::is_empty(out, ec)) return true;
    return fs::exists(out / ContentBuilder::kMarker, ec);
}

}  // namespace

namespace {

// The settings file as a JSON object; nullopt with `error` when it is not one.
std::optional<nlohmann::json> ReadSettings(const fs::path& settings, std::string& error) {
    std::ifstream in(settings);
    if (!in) {
        error = "cannot read the settings file " + settings.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // test turns into an error along with valid JSON that is not an object, such as a list.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = settings.string() + " is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// Reads a list of names at studio.<key>, each turned into a value by `find`.
template <typename T, typename Find>
bool Names(const nlohmann::json& studio, const char* key, const fs::path& settings,
           const std::string& what, const std::string& known, Find find, std::vector<T>& out,
           std::string& error) {
    // The key is optional: when it is absent `out` stays as it was and the call succeeds.
    auto it = studio.find(key);
    if (it == studio.end()) return true;
    const std::string where = settings.string() + ": \"studio." + key + "\"";
    if (!it->is_array()) {
        error = where + " must be a list of " + what + " names";
        return false;
    }
    for (const auto& name : *it) {
        // An entry that is not a string, such as 5, counts as not found, so it gets the same
        // message as an unknown name; dump() prints either one as JSON.
        auto found = name.is_string() ? find(name.get<std::string>()) : std::nullopt;
        if (!found) {
            error = where + " names " + name.dump() + ", which is no " + what + " (the " + what +
                    "s: " + known + ")";
            return false;
        }
        // Order and repeats are kept: a list naming one theme twice yields it twice.
        out.push_back(*found);
    }
    return true;
}

}  // namespace

std::optional<PictureSettings> ContentBuilder::Pictures(const fs::path& settings,
                                                        std::string& error) {
    auto doc = ReadSettings(settings, error);
    if (!doc) return std::nullopt;
    PictureSettings pictures;
    auto studio = doc->find("studio");
    // Without a "studio" node both lists stay empty, which is a valid result and not an error.
    if (studio == doc->end()) return pictures;
    if (!studio->is_object()) {
        error = settings.string() + ": \"studio\" must be an object";
        return std::nullopt;
    }
    std::string themes, kinds;
    // Collects the accepted names for the error messages. The casts rely on the enum values
    // running from 0 up to the count without gaps.
    for (int t = 0; t < kThemeCount; ++t)
        themes += (t ? ", " : "") + std::string(ThemeName(static_cast<Theme>(t)));
    for (int k = 0; k < kKindCount; ++k)
        kinds += (k ? ", " : "") + std::string(KindName(static_cast<Kind>(k)));
    if (!Names<Theme>(*studio, "themes", settings, "theme", themes, ThemeByName, pictures.themes,
                      error) ||
        !Names<Kind>(*studio, "withoutKinds", settings, "kind", kinds, KindByName, pictures.without,
                     error))
        return std::nullopt;
    // Leaving "themes" out is fine, but an explicit empty list is an error. An empty
    // "withoutKinds" passes, as it says the same as leaving it out.
    if (studio->contains("themes") && pictures.themes.empty()) {
        error = settings.string() + ": \"studio.themes\" lists no theme";
        return std::nullopt;
    }
    return pictures;
}

std::string ContentBuilder::ReservedUuid(const fs::path& settings, std::string& error) {
    auto read = ReadSettings(settings, error);
    if (!read) return "";
    const nlohmann::json& doc = *read;
    auto it = doc.find("reservedOpponentUuid");
    // The order of the tests matters: the iterator must be valid before it is used, and
    // get<std::string>() throws on another type. The length counts bytes, so a non-ASCII character
    // takes more than one of the 28.
    if (it == doc.end() || !it->is_string() || it->get<std::string>().size() != 28) {
        error = settings.string() + ": \"reservedOpponentUuid\" must be a text of 28 characters";
        return "";
    }
    return it->get<std::string>();
}

bool ContentBuilder::Build(const BuildOptions& options, BuildStats& stats, std::string& error) {
    auto started = std::chrono::steady_clock::now();
    // Starts from zero, so a reused BuildStats does not add up over several builds.
    stats = BuildStats{};
    if (options.out.empty()) {
        error = "no output folder given";
        return false;
    }
    if (!IsOurs(options.out)) {
        error = options.out.string() +
                " exists and is not a content folder made by twinsight-studio; not replacing it";
        return false;
    }
    // Settings are read before the staging folder is touched, so a mistake in them costs no
    // painting time.
    std::string reserved = ReservedUuid(options.settings, error);
    if (reserved.empty()) return false;
    auto pictures = Pictures(options.settings, error);
    if (!pictures) return false;

    fs::path staging = options.out;
    // Appends to the name itself: "content" becomes "content.staging", a sibling of the target.
    staging += ".staging";
    std::error_code ec;
    // Clears what an interrupted run may have left; a missing folder is no error here.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) {
        error = "cannot create " + staging.string() + ": " + ec.message();
        return false;
    }
    // A failed build leaves no half-made staging folder behind.
    struct Cleanup {
        // Refers to `staging`, which is declared earlier and therefore outlives this object.
        const fs::path& folder;
        bool keep = false;
        ~Cleanup() {
            std::error_code ignored;
            if (!keep) fs::remove_all(folder, ignored);
        }
    } cleanup{staging};
    const fs::path db = staging / "db", storage = staging / "storage",
                   resources = staging / "resources";

    // The configuration covers the whole catalogue, even when only some games are painted below.
    std::vector<GamePlan> games = CatalogueBuilder::Games();
    nlohmann::json config = {
        {"config", ConfigBuilder::ConfigTree()},
        {"games_v1", {{"default", CatalogueBuilder::GamesTree(games)}}},
        {"islands_v2", CatalogueBuilder::IslandsTree(CatalogueBuilder::Islands())}};
    if (!WriteFile(db / "config.json", config.dump(2) + "\n", error)) return false;

    Rosters rosters = RosterBuilder::Build(options.seed, reserved);
    if (!WriteFile(resources / "Jsons" / "default.json", rosters.defaults.dump(2) + "\n", error))
        return false;
    if (!WriteFile(resources / "Jsons" / "opponents.json", rosters.opponents.dump(2) + "\n", error))
        return false;
    if (!BuildAvatars(rosters, storage, error)) return false;
    if (!ArtKit::WriteAll(resources, error)) return false;
    if (!SoundSynth::WriteAll(resources, error)) return false;

    // These pointers lead into `games`, which must not grow or be reordered while they are in use.
    std::vector<const GamePlan*> chosen;
    // A negative lastGame means no upper limit. First 3 and last 5 selects games 3, 4 and 5; first
    // 3 and last -1 selects everything from 3 on.
    for (const GamePlan& g : games)
        if (g.id >= options.firstGame && (options.lastGame < 0 || g.id <= options.lastGame))
            chosen.push_back(&g);
    if (chosen.empty()) {
        error = "--games " + std::to_string(options.firstGame) + "-" +
                std::to_string(options.lastGame) + " selects no game; the catalogue has games 0-" +
                std::to_string(games.back().id);
        return false;
    }
    // Big games first, so the threads finish together.
    std::stable_sort(chosen.begin(), chosen.end(), [](const GamePlan* a, const GamePlan* b) {
        // Equal counts keep their catalogue order, because the sort is stable.
        return a->LevelCount() > b->LevelCount();
    });
    // hardware_concurrency() may return 0 when the number is unknown; without the minimum of 1 no
    // thread would start and no archive would be painted.
    int threads = options.threads > 0
                      ? options.threads
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::string firstError;
    auto work = [&] {
        // Each fetch hands out an index once. With 3 games and 2 threads, the threads take 0 and
        // 1, the first to finish takes 2, and the next fetches, 3 and 4, end the loops. After a
        // failure the other threads finish their current game and then stop.
        for (size_t i = next++; i < chosen.size() && !failed; i = next++) {
            std::string e;
            if (!BuildGame(*chosen[i], options.seed, *pictures, storage, stats, lock, e)) {
                std::lock_guard<std::mutex> guard(lock);
                // exchange returns the previous value, so only the first failing thread stores its
                // message.
                if (!failed.exchange(true)) firstError = e;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    // The threads use locals of this function by reference, so all must have ended before it goes
    // on or returns. From here on the statistics and firstError need no lock.
    for (auto& t : pool) t.join();
    if (failed) {
        error = firstError;
        return false;
    }
    // Archives were added in the order the threads finished; sorting by path makes the list the
    // same on every run.
    std::sort(stats.archives.begin(), stats.archives.end());
    stats.games = static_cast<int>(chosen.size());
    // Written after all other content, so the marker stands only in a folder whose build got this
    // far. IsOurs looks for it on the next run.
    if (!WriteFile(staging / kMarker, "made by twinsight-studio\n", error)) return false;

    // A folder cannot be renamed onto one that still has content, so the old one has to go first.
    fs::remove_all(options.out, ec);
    if (ec) {
        error = "cannot remove the old " + options.out.string() + ": " + ec.message();
        return false;
    }
    fs::rename(staging, options.out, ec);
    // Set only once the rename has succeeded; every earlier return leaves it false, and the
    // destructor deletes the staging folder.
    cleanup.keep = !ec;
    if (ec) {
        error =
            "cannot move " + staging.string() + " to " + options.out.string() + ": " + ec.message();
        return false;
    }
    stats.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

}  // namespace twinsight::studio
