/*
 * Holds the registered host interfaces and the plug-in list, and supplies the default behaviour of
 * the interfaces' optional operations. The setters store plain pointers that the rest of the
 * module fetches again through the getters, so an interface must outlive its registration.
 * Logging, the clock and file reading go through those pointers and each has an answer for when
 * none is set. Plug-ins are kept in registration order and leave together at shutdown.
 */
#include "qrtui/core.h"

#include "globalincs/pstypes.h"
#include "osapi/dialogs.h"

#include <cstdarg>
#include <vector>

namespace qrtui {
namespace core {

namespace {

RenderInterface* Render_interface = nullptr;
SystemInterface* System_interface = nullptr;
FileInterface* File_interface = nullptr;
LuaSystemInterface* Lua_system_interface = nullptr;
// Never destroyed, like the module's other lists: the plug-ins go in
// ShutdownPlugins while the engine stands.
std::vector<PluginEntry>& Plugins = *new std::vector<PluginEntry>;

} // namespace

// ---- Defaults of the optional operations ----

CompiledGeometryHandle RenderInterface::CompileGeometry(Vertex*, int, int*, int, TextureHandle)
{
    // 0 tells the caller that nothing was compiled and that it must draw with RenderGeometry; the
    // two empty operations below then have no geometry to act on.
    return 0;
}

void RenderInterface::RenderCompiledGeometry(CompiledGeometryHandle, const Vector2f&) {}

void RenderInterface::ReleaseCompiledGeometry(CompiledGeometryHandle) {}

bool RenderInterface::LoadTexture(TextureHandle&, Vector2i&, const std::string&)
{
    return false;
}

bool RenderInterface::GenerateTexture(TextureHandle&, const std::uint8_t*, const Vector2i&)
{
    return false;
}

void RenderInterface::ReleaseTexture(TextureHandle) {}

int SystemInterface::TranslateString(std::string& translated, const std::string& input)
{
    // Without a translator the text passes through unchanged, and 0 reports that no substitution
    // was made.
    translated = input;
    return 0;
}

void SystemInterface::JoinPath(std::string& translated_path, const std::string& document_path,
    const std::string& path)
{
    // Relative to the document's folder, the library's default.
    const std::size_t slash = document_path.rfind('/');
    // An empty path, one from the root, or a document without a folder leaves the path as given.
    // Otherwise the folder is kept with its slash: "ui/menu/main.rml" and "logo.png" give
    // "ui/menu/logo.png".
    if (path.empty() || path[0] == '/' || slash == std::string::npos) {
        translated_path = path;
    } else {
        translated_path = document_path.substr(0, slash + 1) + path;
    }
}

bool SystemInterface::LogMessage(LogType, const std::string&)
{
    return true;
}

std::size_t FileInterface::Length(FileHandle file)
{
    // The length is found by moving to the end and reading the position there. The old position is
    // put back afterwards, so a caller halfway through a file can go on reading where it was.
    const std::size_t current = Tell(file);
    Seek(file, 0, 2);
    const std::size_t length = Tell(file);
    Seek(file, static_cast<long>(current), 0);
    return length;
}

// ---- Registration ----

void SetRenderInterface(RenderInterface* render_interface)
{
    Render_interface = render_interface;
}

RenderInterface* GetRenderInterface()
{
    return Render_interface;
}

void SetSystemInterface(SystemInterface* system_interface)
{
    System_interface = system_interface;
}

SystemInterface* GetSystemInterface()
{
    return System_interface;
}

void SetFileInterface(FileInterface* file_interface)
{
    File_interface = file_interface;
}

FileInterface* GetFileInterface()
{
    return File_interface;
}

void SetLuaSystemInterface(LuaSystemInterface* lua_interface)
{
    Lua_system_interface = lua_interface;
}

LuaSystemInterface* GetLuaSystemInterface()
{
    return Lua_system_interface;
}

void RegisterPlugin(Plugin* plugin)
{
    if (plugin == nullptr) {
        return;
    }
    // The event classes are asked for once, here; a later change in what the plug-in returns has
    // no effect. The entry goes in before OnInitialise, so the plug-in already counts as
    // registered while it initialises. Registering the same pointer twice makes two entries.
    Plugins.push_back({plugin, plugin->GetEventClasses()});
    plugin->OnInitialise();
}

void ShutdownPlugins()
{
    // A plug-in may delete itself in OnShutdown: the list is emptied first.
    std::vector<PluginEntry> plugins;
    // After the swap PluginCount is 0, so an event sent from within OnShutdown reaches no plug-in
    // that may already be gone. Walking the local list backwards ends later plug-ins before the
    // earlier ones.
    plugins.swap(Plugins);
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
        it->plugin->OnShutdown();
    }
}

std::size_t PluginCount()
{
    return Plugins.size();
}

const PluginEntry& PluginAt(std::size_t index)
{
    // An index past the end throws std::out_of_range. The reference holds until the list changes:
    // a registration may move the entries.
    return Plugins.at(index);
}

void Log(LogType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = dialogs_vformat(format, args);
    va_end(args);
    if (System_interface != nullptr) {
        System_interface->LogMessage(type, message);
    } else {
        // The finished message is passed as an argument, not as the format, so a percent sign in
        // it is printed as it stands.
        log_printf("libRocket message: %s\n", message.c_str());
    }
}

float ElapsedTime()
{
    return System_interface != nullptr ? System_interface->GetElapsedTime() : 0.0f;
}

bool ReadFileWithin(const std::string& path, std::size_t max_size, std::string& out, std::size_t& size)
{
    out.clear();
    size = 0;
    if (File_interface == nullptr) {
        return false;
    }
    const FileHandle file = File_interface->Open(path);
    if (file == 0) {
        return false;
    }
    // The size is reported even when the file is over the limit; true with an empty text and a
    // size above max_size is how the caller recognises that case.
    size = File_interface->Length(file);
    if (size <= max_size) {
        out.resize(size);
        // An empty file is not read at all. The second resize cuts the text to the bytes that
        // arrived: 100 expected and 80 read leaves 80, with size still 100.
        const std::size_t read = size > 0 ? File_interface->Read(&out[0], size, file) : 0;
        out.resize(read);
    }
    File_interface->Close(file);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    std::size_t length = 0;
    if (!ReadFileWithin(path, Max_document_file_size, out, length)) {
        return false;
    }
    // A file of exactly the limit, 16777216 bytes, is accepted. The text is already empty when
    // this refuses, since ReadFileWithin did not read the file.
    if (length > Max_document_file_size) {
        Log(LT_ERROR, "File '%s' is too large (%zu bytes, at most %zu)", path.c_str(), length,
            Max_document_file_size);
        return false;
    }
    return true;
}

} // namespace core
} // namespace qrtui
