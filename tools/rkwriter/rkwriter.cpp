/*
 * Turns a list of members into the bytes of an archive and writes them to a file. write_archive
 * calls build_archive, which sorts the members by folder, lays their contents end to end and
 * records folder openings, files and folder closings as entries; build_raw then puts the header,
 * data and entries together. File offsets count from the start of the archive, so they hold only
 * while the data directly follows the header. Each step returns false on failure and passes its
 * message up through error.
 */
#include "rkwriter.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <strings.h>

namespace rkwriter {

namespace {

void put_le32(std::string& out, int32_t value)
{
    // The unsigned copy makes the shifts plain bit moves for negative values too. 0x12345678 comes
    // out as the bytes 78 56 34 12.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((bits >> shift) & 0xFF);
    }
}

// Both separators may be mixed and empty parts are dropped, so "/data//tables\\x.tbl" gives data,
// tables and x.tbl. A path of separators alone gives an empty list.
std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// Ignores case as the sort in build_archive does. The two must agree, or a folder spelt in two
// ways would be closed and opened again.
bool same_folder(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The result is false in every case, so a caller can report and leave in one return statement; a
// null error drops the message.
bool fail(std::string* error, const std::string& message)
{
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

} // namespace

bool build_raw(const std::vector<Entry>& entries, const std::string& data, std::string& archive, std::string* error)
{
    // Checked before archive is cleared, so a refused name leaves the caller's string alone.
    // Without this check the resize below would cut a long name short.
    for (const Entry& entry : entries) {
        if (entry.name.size() > MAX_NAME_LENGTH) {
            return fail(error, "name longer than 31 characters: " + entry.name);
        }
    }
    archive.clear();
    archive += "RKAR";                                                 // signature (not read back)
    put_le32(archive, 1);                                              // version (not read back)
    // The directory starts where the data ends: 100 bytes of data put it at 16 + 100 = 116.
    put_le32(archive, static_cast<int32_t>(HEADER_SIZE + data.size())); // directory offset
    put_le32(archive, static_cast<int32_t>(entries.size()));
    archive += data;
    for (const Entry& entry : entries) {
        put_le32(archive, entry.offset);
        put_le32(archive, entry.size);
        std::string name = entry.name;
        // The field is 32 bytes and the name at most 31, so at least one zero ends it. With three
        // 4-byte numbers this makes the 44 bytes of an entry.
        name.resize(32, '\0');
        archive += name;
        put_le32(archive, entry.write_time);
    }
    return true;
}

bool build_archive(const std::vector<Member>& members, std::string& archive, std::string* error)
{
    struct placed {
        std::vector<std::string> folders;
        std::string name;
        // Points into the caller's list, which outlives this call, so the contents are not copied
        // for sorting.
        const Member* member;
    };
    std::vector<placed> files;
    for (const Member& member : members) {
        std::vector<std::string> parts = split_path(member.path);
        if (parts.empty()) {
            return fail(error, "member without a name");
        }
        if (member.contents.empty()) {
            return fail(error, "empty member cannot be stored: " + member.path);
        }
        placed item;
        item.name = parts.back();
        parts.pop_back();
        item.folders = std::move(parts);
        item.member = &member;
        files.push_back(std::move(item));
    }
    // Members of one folder must follow each other; the order within a folder stays.
    std::stable_sort(files.begin(), files.end(), [](const placed& a, const placed& b) {
        const std::size_t n = std::min(a.folders.size(), b.folders.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int order = strcasecmp(a.folders[i].c_str(), b.folders[i].c_str());
            if (order != 0) {
                return order < 0;
            }
        }
        // When one path is the start of the other, the shorter goes first: files directly in data
        // come before those in data/tables.
        return a.folders.size() < b.folders.size();
    });

    std::vector<Entry> entries;
    std::string data;
    // The folders open at this point of the directory, outermost first.
    std::vector<std::string> open;
    for (const placed& file : files) {
        std::size_t common = 0;
        // Counts the leading folders that stay open. Going from data/tables to data/maps keeps
        // one, so a single ".." and then "maps" are written.
        while (common < open.size() && common < file.folders.size() && same_folder(open[common], file.folders[common])) {
            ++common;
        }
        for (std::size_t i = open.size(); i > common; --i) {
            entries.push_back({"..", 0, 0, 0});
        }
        open.resize(common);
        for (std::size_t i = common; i < file.folders.size(); ++i) {
            entries.push_back({file.folders[i], 0, 0, 0});
            open.push_back(file.folders[i]);
        }
        Entry entry;
        entry.name = file.name;
        // Taken before the contents are appended, so it is the position of their first byte; the
        // first member gets 16.
        entry.offset = static_cast<int32_t>(HEADER_SIZE + data.size());
        entry.size = static_cast<int32_t>(file.member->contents.size());
        entry.write_time = file.member->write_time;
        entries.push_back(entry);
        data += file.member->contents;
    }
    // Closes what the last member left open, so that each folder entry has its "..".
    for (std::size_t i = 0; i < open.size(); ++i) {
        entries.push_back({"..", 0, 0, 0});
    }
    return build_raw(entries, data, archive, error);
}

bool write_archive(const std::string& file, const std::vector<Member>& members, std::string* error)
{
    std::string archive;
    // The archive is complete in memory before the file is opened, so a refused member does not
    // truncate an existing file.
    if (!build_archive(members, archive, error)) {
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    // A file that could not be opened leaves the stream failed, so this test reports that case
    // too.
    if (!out) {
        return fail(error, "cannot write " + file);
    }
    return true;
}

} // namespace rkwriter
