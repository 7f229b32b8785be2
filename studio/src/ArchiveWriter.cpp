/*
 * Gathers named byte blocks and turns them into a zip with one call to Write. Write leaves the
 * collected entries unchanged, so it can be called again for another path.
 */
#include "ArchiveWriter.h"

#include <system_error>

#include "platform/services/Zip.h"

namespace twinsight::studio {

namespace {
// 2024-01-01 00:00:00 UTC: every entry carries this time.
constexpr int64_t kFixedTime = 1704067200;
}  // namespace

// Entries are appended without looking at earlier names, so adding a name twice keeps both.
void ArchiveWriter::Add(const std::string& name, std::vector<uint8_t> bytes, bool compress) {
    entries_.push_back({name, std::move(bytes), compress});
}

void ArchiveWriter::Add(const std::string& name, const std::string& text) {
    Add(name, std::vector<uint8_t>(text.begin(), text.end()), true);
}

bool ArchiveWriter::Write(const std::filesystem::path& path, std::string& error) const {
    std::vector<twinsight::Zip::Entry> entries;
    entries.reserve(entries_.size());
    for (const Entry& e : entries_) {
        twinsight::Zip::Entry z;
        z.name = e.name;
        // The bytes are copied because this method is const; for its duration the contents are
        // held in memory twice.
        z.data.assign(e.bytes.begin(), e.bytes.end());
        z.mtime = kFixedTime;
        z.store = !e.compress;
        entries.push_back(std::move(z));
    }
    // Written beside the target and moved into place, so a reader never
    // sees half an archive.
    std::filesystem::path temp = path;
    // The suffix follows the whole name, "a.zip" giving "a.zip.partial", and the same folder keeps
    // the rename within one file system.
    temp += ".partial";
    if (const twinsight::Status written = twinsight::Zip::Write(temp, entries); !written) {
        error = written.Message();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot move " + temp.string() + " into place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace twinsight::studio
