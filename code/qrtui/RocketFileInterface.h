// The file interface of the HTML/CSS interface: every document, style sheet,
// script, include and image is read through the virtual file system. A path's
// folder part names a path type ("data/interface/main.rml" is main.rml in the
// path type whose folder is data/interface); a bare name is searched in all
// path types; paths are never relative to the document. Main thread only.
#pragma once

#include "qrtui/core.h"

namespace qrtui {

class RocketFileInterface : public core::FileInterface {
public:
    // Null (0) when the path is refused or the file is missing. The
    // interface needs the engine's Unicode text mode: opening without it is a
    // fatal error.
    core::FileHandle Open(const std::string& path) override;
    void Close(core::FileHandle file) override;
    std::size_t Read(void* buffer, std::size_t size, core::FileHandle file) override;
    bool Seek(core::FileHandle file, long offset, int origin) override;
    std::size_t Tell(core::FileHandle file) override;
    std::size_t Length(core::FileHandle file) override;

    // The path rule: backslashes become '/' and trailing slashes go (each
    // repair logged once as a library warning); the text after the last '/'
    // is the file name, the text before it must name a path type. False when
    // it names none; a path without '/' gives CF_TYPE_ANY.
    static bool getCFilePath(const std::string& path, std::string& filename, int& dir_type);
};

} // namespace qrtui
