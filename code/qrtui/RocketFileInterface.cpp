/*
 * Maps the library's file calls onto the engine's file layer. A path is first split into a file
 * name and a path type, and the stream opened from these becomes the handle itself, with 0
 * standing for no file. The other calls turn the handle back into the stream and answer a 0 handle
 * with zero, false or no action. No state is kept here between calls, so a handle stays open until
 * it is passed to Close.
 */
#include "qrtui/RocketFileInterface.h"

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "utils/unicode.h"

#include <algorithm>
#include <climits>

namespace qrtui {

namespace {

// Reverses the cast made in Open; callers test for 0 first.
cfile_stream* stream_of(core::FileHandle file)
{
    return reinterpret_cast<cfile_stream*>(file);
}

} // namespace

bool RocketFileInterface::getCFilePath(const std::string& path, std::string& filename, int& dir_type)
{
    // A name with a zero byte would stop short in the file layer and name
    // another file.
    if (path.find('\0') != std::string::npos) {
        return false;
    }
    std::string copy = path;
    if (copy.find('\\') != std::string::npos) {
        core::Log(core::LT_WARNING,
            "The path '%s' contains the invalid character '\\'. This is not allowed! You should use '/' instead.",
            copy.c_str());
        std::replace(copy.begin(), copy.end(), '\\', '/');
    }
    if (!copy.empty() && copy.back() == '/') {
        core::Log(core::LT_WARNING,
            "The path '%s' has trailing slashes. This is not allowed! The trailing slashes have been removed.",
            copy.c_str());
        while (!copy.empty() && copy.back() == '/') {
            copy.pop_back();
        }
    }

    // With "data/interface/main.rml" the folder is "data/interface" and the name "main.rml".
    // Trailing slashes are gone by now, so at least one character follows the last slash.
    const std::size_t slash = copy.rfind('/');
    if (slash == std::string::npos) {
        dir_type = CF_TYPE_ANY;
        filename = copy;
        return true;
    }
    const std::string folder = copy.substr(0, slash);
    const int type = cfile_path_type_from_name(folder.c_str());
    if (type == CF_TYPE_INVALID) {
        return false;
    }
    dir_type = type;
    filename = copy.substr(slash + 1);
    return true;
}

core::FileHandle RocketFileInterface::Open(const std::string& path)
{
    if (!unicode_text_mode) {
        report_error(LOCATION,
            "libRocket was used without Unicode text mode being enabled! The new UI system requires Unicode text.");
        return 0;
    }
    std::string filename;
    int dir_type = CF_TYPE_ANY;
    // An empty path passes the path rule with an empty name, so the name is tested here as well.
    if (!getCFilePath(path, filename, dir_type) || filename.empty()) {
        return 0;
    }
    cfile_stream* file = cfile_open(LOCATION, filename.c_str(), "rb", CFILE_NORMAL, dir_type, false, CF_LOCATION_ANY);
    return reinterpret_cast<core::FileHandle>(file);
}

void RocketFileInterface::Close(core::FileHandle file)
{
    if (file != 0) {
        cfile_close(stream_of(file));
    }
}

std::size_t RocketFileInterface::Read(void* buffer, std::size_t size, core::FileHandle file)
{
    if (file == 0 || buffer == nullptr) {
        return 0;
    }
    // The file layer counts in ints: a larger request is read in pieces.
    std::size_t total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < size) {
        // A piece is at most 2^30 bytes, which fits an int. A request of 2.5 * 2^30 bytes is read
        // as two full pieces and one half piece.
        const std::size_t chunk = std::min<std::size_t>(size - total, 1u << 30);
        const int got = cfread(out + total, 1, static_cast<int>(chunk), stream_of(file));
        if (got <= 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
        // A short piece ends the read, and the caller gets the count reached so far.
        if (static_cast<std::size_t>(got) < chunk) {
            break;
        }
    }
    return total;
}

bool RocketFileInterface::Seek(core::FileHandle file, long offset, int origin)
{
    int mode;
    switch (origin) {
    case 0:
        mode = CF_SEEK_SET;
        break;
    case 1:
        mode = CF_SEEK_CUR;
        break;
    case 2:
        mode = CF_SEEK_END;
        break;
    default:
        Assertion(false, "Invalid seek mode encountered!");
        return false;
    }
    // A long can be wider than the int the file layer takes, so the range is tested before the
    // cast below could change the offset.
    if (file == 0 || offset < INT_MIN || offset > INT_MAX) {
        return false;
    }
    return cfile_seek(stream_of(file), static_cast<int>(offset), mode) == 0;
}

std::size_t RocketFileInterface::Tell(core::FileHandle file)
{
    if (file == 0) {
        return 0;
    }
    const int position = cftell(stream_of(file));
    // A failed query gives 0, which the caller cannot tell from the start of the file.
    return position < 0 ? 0 : static_cast<std::size_t>(position);
}

std::size_t RocketFileInterface::Length(core::FileHandle file)
{
    if (file == 0) {
        return 0;
    }
    const int length = cfilelength(stream_of(file));
    return length < 0 ? 0 : static_cast<std::size_t>(length);
}

} // namespace qrtui
