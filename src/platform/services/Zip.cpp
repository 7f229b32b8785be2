/*
 * Unpacks zip archives into a folder and writes new ones, through libzip. An archive from disk or
 * from memory ends up in ExtractOpened, which takes over the open handle and works in phases:
 * judge the stated sizes and names, plan files and folders, unpack into staged files, check the
 * destinations, then move. The target folder is first touched in the last phase, so the order of
 * the phases matters. On the writing side WriteFolder gathers entries and passes them to Write.
 * Extraction failures are logged through Fail, while the writers just return theirs.
 */
#include "platform/services/Zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

// The message belongs to the error object, so it is copied into a string before zip_error_fini
// releases it.
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Unix systems keep the file mode in the upper 16 bits of the external attributes: a link of mode
// 0120777 is stored as 0xA1FF0000, and the shift gives the mode back. Entries marked as made on
// another system carry no such mode and count as no link.
bool IsLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return S_ISLNK(attributes >> 16);
}

// Copies one entry into `file`, taking what it writes from `budget` (the
// bytes the whole extraction may still write); false with `error` set on any
// read fault (libzip checks the CRC when the entry has been read to its end)
// or when the budget runs out, whatever the entry claimed its size to be.
bool CopyEntry(zip_t* archive, zip_uint64_t index, const std::filesystem::path& file,
               uint64_t& budget, std::string& error) {
    // A failure to open the entry is recorded on the archive, one while reading it on the entry
    // itself, so the two messages come from different calls.
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
        error = zip_strerror(archive);
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    bool ok = static_cast<bool>(out);
    if (!ok) error = "cannot write " + file.string();
    char buffer[65536];
    while (ok) {
        const zip_int64_t read = zip_fread(entry, buffer, sizeof buffer);
        if (read < 0) {
            error = zip_file_strerror(entry);
            ok = false;
            break;
        }
        if (read == 0) break;
        // Checked before the write, so the bytes on disk stay within the budget. With 100000 bytes
        // left, a first read of 65536 leaves 34464, and a second full read is refused unwritten.
        if (static_cast<uint64_t>(read) > budget) {
            error = "unpacks to more than the archive may hold";
            ok = false;
            break;
        }
        budget -= static_cast<uint64_t>(read);
        if (!out.write(buffer, read)) {
            error = "cannot write " + file.string();
            ok = false;
        }
    }
    // The entry is closed after a failure too, but then the first error is kept as the one to
    // report.
    if (zip_fclose(entry) != 0 && ok) {
        error = "entry is damaged";
        ok = false;
    }
    // Closing flushes what the stream still buffers, so a full disk may show up just here. The
    // stream is therefore tested once more after it.
    out.close();
    if (ok && !out) {
        error = "cannot write " + file.string();
        ok = false;
    }
    return ok;
}

// The stem of the staged files' names: hidden, beside the target folder,
// unique to this extraction.
std::string StagingStemFor(const std::filesystem::path& target) {
    // Staging in the target's parent folder lets ExtractOpened finish with plain renames, which
    // cannot cross file systems. For a target /data/pack the stem is /data/.pack.unpack-N. with N
    // random, and the entry's index is appended to it.
    std::random_device rd;
    return (target.parent_path() /
            ("." + target.filename().string() + ".unpack-" + std::to_string(rd()) + "."))
        .string();
}

// Why files cannot be placed in `relative`, a folder below `root`, or ""
// when they can: some folder on the way is a symbolic link (writing through
// it could land outside the target) or a file.
std::string Blocked(const std::filesystem::path& root, const std::filesystem::path& relative) {
    // Walks down one component at a time with symlink_status, which reports a link itself instead
    // of what it points to. An empty `relative`, as for a file at the top of the archive, has
    // nothing to check and gives "".
    std::filesystem::path current = root;
    for (const auto& part : relative) {
        current /= part;
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(current, ec);
        if (std::filesystem::is_symlink(status)) return "would be written through a symbolic link";
        // Below a missing folder nothing can exist yet, so the rest of the path needs no look.
        if (!std::filesystem::exists(status)) return "";
        if (!std::filesystem::is_directory(status)) return "would be written below a file";
    }
    return "";
}

// Takes the result by value so that a list of refused names already gathered reaches the caller.
// The error is logged before it is moved into the status.
Zip::Result Fail(Zip::Result result, const std::filesystem::path& archive, std::string error) {
    Log::Error("zip: " + archive.string() + ": " + error);
    result.status = Status::Failure(std::move(error));
    result.files = 0;
    return result;
}

// Both extractions once the archive is open; closes it.
Zip::Result ExtractOpened(zip_t* archive, const std::filesystem::path& archivePath,
                          const std::filesystem::path& folder, const Zip::Limits& limits) {
    Zip::Result result;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::absolute(folder, ec).lexically_normal();
    // A path given as /data/pack/ has an empty filename. Dropping the trailing slash makes
    // parent_path() the folder beside the target, not the target itself, which the staging names
    // depend on.
    const std::filesystem::path targetFolder =
        target.filename().empty() ? target.parent_path() : target;

    // The callers do not close the archive after handing it over, so each return from here until
    // the unpacking is done has to discard it first.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // What the archive says it holds, before a byte is written.
    if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
        zip_discard(archive);
        return Fail(result, archivePath,
                    std::to_string(count) + " entries, more than the " +
                        std::to_string(limits.maxEntries) + " an archive may hold");
    }
    uint64_t stated = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Each size is capped at one more than the limit, so a huge stated size cannot wrap the
        // sum. With a limit of 100, sizes of 60 and 2^64-1 add up to 161 and are refused. An entry
        // that states no size adds nothing here and is caught by the budget in CopyEntry.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE))
            stated += std::min<uint64_t>(stat.size, limits.maxBytes + 1);
        if (stated > limits.maxBytes) {
            zip_discard(archive);
            return Fail(result, archivePath,
                        "unpacks to more than the " + std::to_string(limits.maxBytes) +
                            " bytes an archive may hold");
        }
    }
    // The budget starts at the full limit, because it counts the bytes really unpacked and not the
    // stated ones.
    uint64_t budget = limits.maxBytes;
    for (zip_int64_t i = 0; i < count; ++i) {
        // A name libzip cannot give becomes "", which IsSafeEntryName refuses. The planning loop
        // below relies on this when it builds a string from the name and calls back() on it. Names
        // are gathered to the end of the list so that the result holds all the refused ones.
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const std::string entry = name ? name : "";
        if (!Zip::IsSafeEntryName(entry) || IsLink(archive, static_cast<zip_uint64_t>(i)))
            result.refused.push_back(entry);
    }
    if (!result.refused.empty()) {
        zip_discard(archive);
        for (const auto& entry : result.refused)
            Log::Error("zip: refused unsafe entry \"" + entry + "\"");
        return Fail(result, archivePath,
                    "refused " + std::to_string(result.refused.size()) + " unsafe entries");
    }

    // What the archive will make, relative to the target: its files (each
    // written first to a staged file of its own, flat beside the target, so
    // that no folder is made or removed but the target's own) and the
    // folders it names. A later entry of the same name replaces an earlier
    // one; a name that is both a file and a folder cannot be written.
    struct Placed {
        std::filesystem::path relative;
        zip_uint64_t index;
        // Empty until unpacking starts and again after the move; cleanup goes by this.
        std::filesystem::path staged;
    };
    std::vector<Placed> files;
    std::vector<std::filesystem::path> folders;
    std::set<std::filesystem::path> fileNames, folderNames;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string entry =
            zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // Normalizing makes "a//b" and "a/./b" both "a/b", so different spellings of one path are
        // recognized as the same entry.
        std::filesystem::path relative = std::filesystem::path(entry).lexically_normal();
        const bool folder = entry.back() == '/';
        // "maps/" becomes "maps", so that it can be compared with a file of that name.
        if (folder && !relative.has_filename()) relative = relative.parent_path();
        // A file entry such as "a/." normalizes to "a/", and "." stays ".". Neither leaves a file
        // name to write to.
        if (!folder && (relative.filename().empty() || relative.filename() == ".")) {
            zip_discard(archive);
            return Fail(result, archivePath, "entry " + entry + ": cannot be written");
        }
        if (folder) {
            // A folder already known as the parent of an earlier entry is not listed again; it
            // comes into being when that entry is placed.
            if (folderNames.insert(relative).second) folders.push_back(relative);
        } else if (fileNames.insert(relative).second) {
            files.push_back({relative, static_cast<zip_uint64_t>(i), {}});
        } else {
            for (Placed& placed : files)
                if (placed.relative == relative) placed.index = static_cast<zip_uint64_t>(i);
        }
        // Every folder above (a folder's own ancestors were added with it).
        for (auto up = relative.parent_path(); !up.empty() && up != "."; up = up.parent_path())
            if (!folderNames.insert(up).second) break;
    }
    // This has to wait until the whole archive has been planned, since the clash may come from a
    // later entry: "a" followed by "a/b.txt" makes "a" both a file and a folder.
    for (const Placed& placed : files)
        if (folderNames.count(placed.relative)) {
            zip_discard(archive);
            return Fail(result, archivePath,
                        "entry " + placed.relative.generic_string() +
                            ": cannot be written (it is a folder too)");
        }
    // A replaced entry keeps its place in the list but takes the later index. For a, b, a the list
    // holds indices 2 and 1, and sorting puts them back in archive order.
    std::sort(files.begin(), files.end(),
              [](const Placed& a, const Placed& b) { return a.index < b.index; });

    // The staged files need this folder. An error is not looked at here, as CopyEntry then fails
    // to open its file and reports it.
    std::filesystem::create_directories(targetFolder.parent_path(), ec);
    const std::string stem = StagingStemFor(targetFolder);
    auto cleanup = [&] {
        for (const Placed& placed : files)
            if (!placed.staged.empty()) std::filesystem::remove(placed.staged, ec);
    };
    for (Placed& placed : files) {
        // The name is recorded before copying, so cleanup also removes a file that was written
        // halfway.
        placed.staged = stem + std::to_string(placed.index);
        std::string error;
        if (!CopyEntry(archive, placed.index, placed.staged, budget, error)) {
            zip_discard(archive);
            cleanup();
            return Fail(result, archivePath,
                        "entry " + placed.relative.generic_string() + ": " +
                            (error.empty() ? "cannot be written" : error));
        }
    }
    // All contents are staged now and the archive is no longer needed. The failures below have
    // just the staged files to clean up.
    zip_discard(archive);

    // Check every destination before moving anything, so a conflict leaves
    // the target untouched. Each folder on the way is looked at once.
    std::set<std::filesystem::path> checked;
    for (const Placed& placed : files) {
        const std::filesystem::path parent = placed.relative.parent_path();
        if (!checked.count(parent)) {
            const std::string blocked = Blocked(targetFolder, parent);
            if (!blocked.empty()) {
                cleanup();
                return Fail(result, archivePath, placed.relative.string() + " " + blocked);
            }
            checked.insert(parent);
        }
        const auto status = std::filesystem::symlink_status(targetFolder / placed.relative, ec);
        if (std::filesystem::is_symlink(status)) {
            cleanup();
            return Fail(result, archivePath,
                        placed.relative.string() + " would be written through a symbolic link");
        }
        // A regular file at the destination passes both checks and is replaced by the rename.
        if (std::filesystem::is_directory(status)) {
            cleanup();
            return Fail(result, archivePath,
                        placed.relative.string() + " is a folder in the target");
        }
    }
    // Made even when the archive holds no entries, so a successful extraction of an empty archive
    // still leaves a folder.
    std::filesystem::create_directories(targetFolder, ec);
    for (const auto& folder : folders)
        std::filesystem::create_directories(targetFolder / folder, ec);
    std::set<std::filesystem::path> made;
    for (Placed& placed : files) {
        const std::filesystem::path destination = targetFolder / placed.relative;
        // Covers parents that the archive implies by a file's path but does not name as folders.
        // The set saves asking again for each file of the same folder.
        if (made.insert(placed.relative.parent_path()).second)
            std::filesystem::create_directories(destination.parent_path(), ec);
        std::filesystem::rename(placed.staged, destination, ec);
        if (ec) {
            cleanup();
            return Fail(result, archivePath,
                        "cannot move " + placed.relative.string() + " into place: " + ec.message());
        }
        // The file now lives at its destination, so a cleanup after a later failure passes over
        // it.
        placed.staged.clear();
        ++result.files;
    }
    return result;
}

}  // namespace

// Compares whole components, so "a..b" is accepted while "a/../b" is refused, although it would
// stay inside the folder. Empty and "." components are let through, because ExtractOpened
// normalizes them.
bool Zip::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name.find('\\') != std::string::npos)
        return false;  // another system's separator: never trusted
    if (name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
    size_t start = 0;
    // A trailing slash gives one last empty part: "a/" is seen as "a" and "". The loop ends at the
    // part with no slash after it.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

Zip::Result Zip::ExtractAll(const std::filesystem::path& archivePath,
                            const std::filesystem::path& folder) {
    return ExtractAll(archivePath, folder, Limits{});
}

Zip::Result Zip::ExtractAllFromMemory(std::string_view bytes, const std::string& name,
                                      const std::filesystem::path& folder) {
    return ExtractAllFromMemory(bytes, name, folder, Limits{});
}

Zip::Result Zip::ExtractAll(const std::filesystem::path& archivePath,
                            const std::filesystem::path& folder, const Limits& limits) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with its directory while opening,
    // so an inconsistent archive fails before anything is staged.
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) return Fail(Result{}, archivePath, "cannot open archive: " + ZipErrorText(code));
    return ExtractOpened(archive, archivePath, folder, limits);
}

Zip::Result Zip::ExtractAllFromMemory(std::string_view bytes, const std::string& name,
                                      const std::filesystem::path& folder, const Limits& limits) {
    // libzip would open no bytes as a new archive; a file of none is no zip.
    if (bytes.empty())
        return Fail(Result{}, name, "cannot open archive: " + ZipErrorText(ZIP_ER_NOZIP));
    zip_error_t error;
    zip_error_init(&error);
    // libzip reads the bytes in place; they outlive the archive, which is
    // closed before this returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        // An archive opened from a source owns it and frees it on closing. When opening fails the
        // source is still ours to free.
        if (source) zip_source_free(source);
        return Fail(Result{}, name, "cannot open archive: " + text);
    }
    zip_error_fini(&error);
    return ExtractOpened(archive, name, folder, limits);
}

Status Zip::Write(const std::filesystem::path& archivePath, const std::vector<Entry>& entries) {
    std::error_code ec;
    if (archivePath.has_parent_path())
        std::filesystem::create_directories(archivePath.parent_path(), ec);
    int code = 0;
    // ZIP_TRUNCATE ignores whatever an existing file holds. Entries are just collected until
    // zip_close, which writes the archive.
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return Status::Failure("cannot create " + archivePath.string() + ": " + ZipErrorText(code));
    for (const auto& entry : entries) {
        // Stays -1 when no source could be made, so that case and a refused add end in the same
        // failure below.
        zip_int64_t index = -1;
        if (!entry.name.empty() && entry.name.back() == '/' && entry.data.empty()) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the buffer at close time, so it gets its own copy.
            // An empty entry has none: libzip would not free a buffer of no bytes.
            void* copy = entry.data.empty() ? nullptr : std::malloc(entry.data.size());
            if (copy) std::memcpy(copy, entry.data.data(), entry.data.size());
            // The last argument tells libzip to free the copy together with the source.
            zip_source_t* source =
                zip_source_buffer(archive, copy, entry.data.size(), copy ? 1 : 0);
            if (source)
                index = zip_file_add(archive, entry.name.c_str(), source,
                                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A source that was not added still belongs to us, and freeing it frees the copy as
            // well. Without a source the bare copy has to be freed instead, which does nothing for
            // an empty entry.
            if (index < 0) {
                if (source)
                    zip_source_free(source);
                else
                    std::free(copy);
            }
        }
        if (index < 0) {
            // The message text belongs to the archive, so the status is built before the archive
            // is discarded.
            Status failure =
                Status::Failure("cannot add " + entry.name + ": " + zip_strerror(archive));
            zip_discard(archive);
            return failure;
        }
        if (entry.store)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (entry.mtime >= 0)
            zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index),
                               static_cast<time_t>(entry.mtime), 0);
        // The counterpart of IsLink's shift: mode 0100644 is stored as 0x81A40000. The type bits
        // must be part of unixMode for an entry to read back as a link.
        if (entry.unixMode != 0)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(entry.unixMode) << 16);
    }
    // Compression and writing happen here, so trouble with an entry's data may surface this late.
    // After a failed close the archive is still open and has to be discarded.
    if (zip_close(archive) != 0) {
        Status failure =
            Status::Failure("cannot write " + archivePath.string() + ": " + zip_strerror(archive));
        zip_discard(archive);
        return failure;
    }
    return Status::Ok();
}

Status Zip::WriteFolder(const std::filesystem::path& archive, const std::filesystem::path& folder) {
    std::vector<Entry> entries;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // An error while walking turns the iterator into the end one, so the loop stops as if it were
    // finished. Without this check a partly listed folder would be packed as a whole one.
    if (ec) return Status::Failure("cannot list " + folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());  // the same folder always gives the same archive
    for (const auto& file : files) {
        auto data = AtomicFile::Read(file);
        if (!data) return Status::Failure("cannot read " + file.string());
        // Names use "/" on each system: /data/level/img/a.png below /data/level becomes
        // "img/a.png". Just regular files are gathered, so empty folders leave no entry, and all
        // contents are held in memory until Write returns.
        entries.push_back(
            {std::filesystem::relative(file, folder).generic_string(), std::move(*data)});
    }
    return Write(archive, entries);
}

}  // namespace twinsight
