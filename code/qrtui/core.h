// The host interfaces of the HTML/CSS interface: what the document layer asks
// of the program (drawing, time, translation, logging, files, the Lua
// environment of document scripts) and what plug-ins and listeners see. The
// program's implementations are the Rocket*Interface classes; the document
// layer reaches them only through the pointers registered here.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

namespace litehtml {
class element;
}

namespace qrtui {

class Context;
class Document;
class Event;

namespace core {

struct Vector2f {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vector2i {
    int x = 0;
    int y = 0;
};

struct Colourb {
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    std::uint8_t alpha = 255;
};

// One vertex of interface geometry as it lies in memory and in the GPU
// buffers: position, colour (normalised bytes), texture coordinate.
struct Vertex {
    Vector2f position;
    Colourb colour;
    Vector2f tex_coord;
};
static_assert(sizeof(Vertex) == 20, "interface vertices are 20 bytes");

// Opaque values the render interface hands out; 0 is none.
using TextureHandle = std::uintptr_t;
using CompiledGeometryHandle = std::uintptr_t;
using FileHandle = std::uintptr_t;

// Message types of the log hook.
enum LogType : int {
    LT_ALWAYS = 0,
    LT_ERROR = 1,
    LT_ASSERT = 2,
    LT_WARNING = 3,
    LT_INFO = 4,
    LT_DEBUG = 5,
};

class RenderInterface {
public:
    virtual ~RenderInterface() = default;

    virtual void RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
        TextureHandle texture, const Vector2f& translation) = 0;
    // 0 when the interface does not compile geometry; the caller then draws
    // with RenderGeometry.
    virtual CompiledGeometryHandle CompileGeometry(Vertex* vertices, int num_vertices, int* indices,
        int num_indices, TextureHandle texture);
    virtual void RenderCompiledGeometry(CompiledGeometryHandle geometry, const Vector2f& translation);
    virtual void ReleaseCompiledGeometry(CompiledGeometryHandle geometry);
    virtual void EnableScissorRegion(bool enable) = 0;
    virtual void SetScissorRegion(int x, int y, int width, int height) = 0;
    virtual bool LoadTexture(TextureHandle& texture_handle, Vector2i& texture_dimensions, const std::string& source);
    virtual bool GenerateTexture(TextureHandle& texture_handle, const std::uint8_t* source,
        const Vector2i& source_dimensions);
    virtual void ReleaseTexture(TextureHandle texture);
    virtual float GetHorizontalTexelOffset() { return 0.0f; }
    virtual float GetVerticalTexelOffset() { return 0.0f; }
    virtual float GetPixelsPerInch() { return 100.0f; }
};

class SystemInterface {
public:
    virtual ~SystemInterface() = default;

    virtual float GetElapsedTime() = 0;
    // Returns the number of substitutions made.
    virtual int TranslateString(std::string& translated, const std::string& input);
    virtual void JoinPath(std::string& translated_path, const std::string& document_path, const std::string& path);
    // True when the message was handled and needs no further output.
    virtual bool LogMessage(LogType type, const std::string& message);
    virtual void ActivateKeyboard() {}
    virtual void DeactivateKeyboard() {}
};

class FileInterface {
public:
    virtual ~FileInterface() = default;

    // 0 when the file cannot be opened.
    virtual FileHandle Open(const std::string& path) = 0;
    virtual void Close(FileHandle file) = 0;
    virtual std::size_t Read(void* buffer, std::size_t size, FileHandle file) = 0;
    // origin 0 start, 1 current, 2 end.
    virtual bool Seek(FileHandle file, long offset, int origin) = 0;
    virtual std::size_t Tell(FileHandle file) = 0;
    virtual std::size_t Length(FileHandle file);
};

class LuaSystemInterface {
public:
    virtual ~LuaSystemInterface() = default;

    // Gives the function at the stack index the environment of the element's
    // document.
    virtual void applyDocumentEnvironment(lua_State* L, int funcIndex, litehtml::element* element) = 0;
    virtual void reportError(lua_State* L, const std::string& location) = 0;
    // The message handler of the protected calls that run document scripts.
    virtual int errorHandler(lua_State* L) = 0;
};

// A value kept in a document's value store; the store owns it.
class ValueReference {
public:
    virtual ~ValueReference() = default;
};

// Event classes a plug-in asks for.
enum EventClass : int {
    EVT_BASIC = 1,
    EVT_DOCUMENT = 2,
    EVT_ELEMENT = 4,
    EVT_ALL = 7,
};

class Plugin {
public:
    virtual ~Plugin() = default;

    virtual int GetEventClasses() { return EVT_ALL; }
    virtual void OnInitialise() {}
    // The interface is going: the plug-in is done with (it may delete itself).
    virtual void OnShutdown() {}
    virtual void OnContextCreate(Context*) {}
    virtual void OnContextDestroy(Context*) {}
    virtual void OnDocumentOpen(Context*, const std::string&) {}
    virtual void OnDocumentLoad(Document*) {}
    virtual void OnDocumentUnload(Document*) {}
    virtual void OnElementCreate(litehtml::element*) {}
    virtual void OnElementDestroy(litehtml::element*) {}
};

class EventListener {
public:
    virtual ~EventListener() = default;

    virtual void ProcessEvent(Event& event) = 0;
    virtual void OnAttach(litehtml::element*) {}
    virtual void OnDetach(litehtml::element*) {}
};

// ---- Registration (the interface's start-up installs these) ----

// The interfaces are not owned here; null clears.
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();
void SetFileInterface(FileInterface* file_interface);
FileInterface* GetFileInterface();
void SetLuaSystemInterface(LuaSystemInterface* lua_interface);
LuaSystemInterface* GetLuaSystemInterface();

// Plug-ins stay registered until ShutdownPlugins, which calls OnShutdown on
// each in the reverse order of registration and forgets them.
void RegisterPlugin(Plugin* plugin);
void ShutdownPlugins();
// Calls the function on every registered plug-in that asked for the class.
template <typename Fn>
void ForEachPlugin(int event_class, Fn&& fn);

// Writes a message through the system interface's log hook (to the engine's
// log when no system interface is set).
void Log(LogType type, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The library clock: the system interface's elapsed time, 0 without one.
float ElapsedTime();

// Reads a whole file through the file interface; false when it cannot be
// opened. Files larger than the limit are refused: documents and sheets are
// small, and the limit keeps a stray path from pulling a huge file into memory.
constexpr std::size_t Max_document_file_size = 16u * 1024u * 1024u;
bool ReadWholeFile(const std::string& path, std::string& out);
// Reads a whole file unless it is larger than max_size bytes (out is then
// empty); size is the file's size. False when it cannot be opened.
bool ReadFileWithin(const std::string& path, std::size_t max_size, std::string& out, std::size_t& size);

// ---- Plug-in list (ForEachPlugin) ----
struct PluginEntry {
    Plugin* plugin;
    int classes;
};
std::size_t PluginCount();
const PluginEntry& PluginAt(std::size_t index);

template <typename Fn>
void ForEachPlugin(int event_class, Fn&& fn)
{
    for (std::size_t i = 0; i < PluginCount(); ++i) {
        const PluginEntry& entry = PluginAt(i);
        if ((entry.classes & event_class) != 0) {
            fn(entry.plugin);
        }
    }
}

} // namespace core
} // namespace qrtui
