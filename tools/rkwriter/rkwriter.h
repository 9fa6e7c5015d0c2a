// Writes ".rk" archives for test fixtures and sample data: a 16-byte header,
// the members' bytes, then a directory of 44-byte entries in which size-0
// entries open and ".." entries close folders. All numbers little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rkwriter {

// One file of an archive. path names its folders and name ("data\\tables\\x.tbl";
// "/" works too); folders are written with the spelling given.
struct Member {
    std::string path;
    std::string contents;
    int32_t write_time = 0;
};

// One raw directory entry, for archives whose directory is written by hand.
// size 0 opens a folder (or closes one when the name is ".."); a file entry's
// offset says where its bytes start in the archive.
struct Entry {
    std::string name;
    int32_t offset = 0;
    int32_t size = 0;
    int32_t write_time = 0;
};

constexpr std::size_t HEADER_SIZE = 16;
constexpr std::size_t ENTRY_SIZE = 44;
constexpr std::size_t MAX_NAME_LENGTH = 31;

// The archive's bytes: header, then data (placed right after the header), then
// the entries. False (and a message) for a name longer than 31 characters.
bool build_raw(const std::vector<Entry>& entries, const std::string& data, std::string& archive, std::string* error);

// The archive's bytes for the members, in folder order. False (and a message)
// for an empty member (size 0 marks a folder, so it cannot be stored) or a
// name or folder longer than 31 characters.
bool build_archive(const std::vector<Member>& members, std::string& archive, std::string* error);

// build_archive, then writes the file.
bool write_archive(const std::string& file, const std::vector<Member>& members, std::string* error);

} // namespace rkwriter
