#include "ArchiveWriter.h"

#include <zip.h>

#include <system_error>

namespace twinsight::studio {

namespace {
// 2024-01-01 00:00:00 UTC: every entry carries this time.
constexpr time_t kFixedTime = 1704067200;
}  // namespace

void ArchiveWriter::Add(const std::string& name, std::vector<uint8_t> bytes, bool compress) {
    entries_.push_back({name, std::move(bytes), compress});
}

void ArchiveWriter::Add(const std::string& name, const std::string& text) {
    Add(name, std::vector<uint8_t>(text.begin(), text.end()), true);
}

bool ArchiveWriter::Write(const std::filesystem::path& path, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".partial";
    std::filesystem::remove(temp, ec);
    int code = 0;
    zip_t* zip = zip_open(temp.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = "cannot create " + path.string() + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    for (const Entry& entry : entries_) {
        zip_source_t* src = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t index = src ? zip_file_add(zip, entry.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            error = "cannot add " + entry.name + " to " + path.string() + ": " + zip_strerror(zip);
            zip_discard(zip);
            return false;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 entry.compress ? 9 : 0);
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    }
    if (zip_close(zip) != 0) {
        error = "cannot write " + path.string() + ": " + zip_strerror(zip);
        zip_discard(zip);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot move " + temp.string() + " into place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace twinsight::studio
