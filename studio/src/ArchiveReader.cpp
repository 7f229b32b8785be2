#include "ArchiveReader.h"

#include <zip.h>

namespace twinsight::studio {

ArchiveReader::~ArchiveReader() {
    if (archive_) zip_discard(static_cast<zip_t*>(archive_));
}

bool ArchiveReader::Open(const std::filesystem::path& path, std::string& error) {
    int code = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = "cannot open archive " + path.string() + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    archive_ = zip;
    return true;
}

std::vector<std::string> ArchiveReader::Names() const {
    std::vector<std::string> names;
    auto* zip = static_cast<zip_t*>(archive_);
    if (!zip) return names;
    zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (name) names.emplace_back(name);
    }
    return names;
}

bool ArchiveReader::Read(const std::string& name, std::vector<uint8_t>& out, std::string& error) const {
    auto* zip = static_cast<zip_t*>(archive_);
    zip_stat_t st;
    if (!zip || zip_stat(zip, name.c_str(), 0, &st) != 0) {
        error = "missing file " + name;
        return false;
    }
    zip_file_t* f = zip_fopen(zip, name.c_str(), 0);
    if (!f) {
        error = "cannot read " + name + ": " + zip_strerror(zip);
        return false;
    }
    out.resize(st.size);
    zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        error = "cannot read " + name + " completely";
        return false;
    }
    return true;
}

}  // namespace twinsight::studio
