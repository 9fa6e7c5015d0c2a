// Shader source assembly and the binary cache of linked programs.
#include "graphics/opengl/gropenglshader.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglpostprocessing.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "def_files/def_files.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "mod_table/mod_table.h"
#include "systemvars/systemvars.h"
#include "utils/md5.h"

#include <jansson.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sstream>

using namespace kgl;

namespace {

// Lighting detail below this uses the cheaper lighting model.
constexpr int SHADER_FULL_LIGHTING_DETAIL = 3;

// Cache files are only kept in the top-level folders, never in a mod's.
constexpr uint32_t SHADER_CACHE_LOCATION = CF_LOCATION_ROOT_EXEDIR | CF_LOCATION_ROOT_PREFDIR | CF_LOCATION_TYPE_BASE;
// Used by the clean-up alone, both to list and to delete; load and save work with the top-level
// mask.
constexpr uint32_t SHADER_CACHE_MOD_LOCATION =
    CF_LOCATION_ROOT_EXEDIR | CF_LOCATION_ROOT_PREFDIR | CF_LOCATION_TYPE_FIRST_MOD | CF_LOCATION_TYPE_OTHER_MODS;

// Both halves of a cache entry carry this prefix, and the clean-up skips top-level files without
// it. Files written under a different prefix would therefore never age out of the top-level
// folders.
const char* const SHADER_CACHE_PREFIX = "ogl_shader-";

// The digest is the only link between the two halves of an entry: "json" holds the binary format
// number, "bin" the program itself.
std::string opengl_shader_cache_name(const std::string& digest, const char* extension)
{
    return std::string(SHADER_CACHE_PREFIX) + digest + "." + extension;
}

// Reads a whole open file; the file stays open.
std::string opengl_read_whole_file(cfile_stream* file)
{
    const int length = cfilelength(file);
    // A negative length is treated as an empty file.
    std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0) {
        const int read = cfread(&text[0], 1, length, file);
        // Cut to what was really read, so a short read leaves no trailing zero bytes in shader
        // source or JSON text.
        text.resize(static_cast<size_t>(std::max(read, 0)));
    }
    return text;
}

void opengl_add_to_digest(md5_digest& digest, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        digest.add(text.data(), static_cast<std::uint32_t>(text.size()));
    }
}

// json_dump_callback writer: the serialised bytes into the open file; -1 when
// fewer bytes were written than given.
int opengl_shader_cache_write_json(const char* buffer, size_t size, void* data)
{
    // The pointer that opengl_shader_cache_save handed to json_dump_callback: the open metadata
    // file.
    auto* file = static_cast<cfile_stream*>(data);
    if (size == 0) {
        return 0;
    }
    const int written = cfile_write(buffer, 1, static_cast<int>(size), file);
    // A nonzero result makes jansson stop and json_dump_callback fail, which is how the saver
    // learns of a short write.
    return written == static_cast<int>(size) ? 0 : -1;
}

} // namespace

// An external file wins as soon as it opens, even when it is empty; the built-in text is used only
// when the open fails. A name known to neither place gives an empty string, not an error.
std::string opengl_load_shader(const char* filename)
{
    if (Enable_external_shaders) {
        cfile_stream* file = cfile_open(LOCATION, filename, "rt", CFILE_NORMAL, CF_TYPE_EFFECTS);
        if (file != nullptr) {
            std::string text = opengl_read_whole_file(file);
            cfile_close(file);
            return text;
        }
    }

    log_printf("   Loading built-in default shader for: %s\n", filename);
    const builtin_file file = builtin_file_lookup(filename);
    if (file.contents == nullptr) {
        return std::string();
    }
    // The size is passed explicitly, so the built-in data needs no terminator.
    return std::string(reinterpret_cast<const char*>(file.contents), file.size);
}

std::string opengl_get_shader_header(shader_type type_id, unsigned int flags, bool has_geo_shader)
{
    // GLSL allows nothing but comments and white space before #version, so this must stay the
    // first text of the first string.
    std::string header = "#version " + std::to_string(GLSL_version) + " core\n";

    // The detail setting is read when the header is built, so a program keeps its lighting model
    // until it is built again. As the define is part of the hashed text, the two models get
    // separate cache entries.
    if (Detail_settings.lighting < SHADER_FULL_LIGHTING_DETAIL) {
        header += "#define FLAG_LIGHT_MODEL_BLINN_PHONG\n";
    }
    if (has_geo_shader) {
        header += "#define HAS_GEOMETRY_SHADER\n";
    }

    // The same flag bits mean different things for the two groups of kinds: post-processing kinds
    // have their own header writer, the rest take one define per matching row of the variant
    // table.
    if (shader_kind_uses_post_flags(type_id)) {
        opengl_post_shader_header(header, type_id, flags);
    } else {
        for (const opengl_shader_variant_info* variant : shader_variant_rows(type_id, flags)) {
            header += "#define ";
            header += variant->flag_text;
            header += "\n";
        }
    }
    return header;
}

std::vector<std::string> opengl_get_shader_content(shader_type type_id, const char* filename, unsigned int flags,
    bool has_geo_shader, bool source_is_complete)
{
    std::vector<std::string> parts;
    // A complete file brings its own #version, so it gets no header, and its #include lines are
    // not expanded.
    if (source_is_complete) {
        parts.push_back(opengl_load_shader(filename));
        return parts;
    }

    // The header must be pushed first. GLSL numbers source strings from 0 and restarts line
    // numbers in each, so the header is string 0 and the file string 1, the number the include
    // expansion assumes for the top file.
    parts.push_back(opengl_get_shader_header(type_id, flags, has_geo_shader));

    const std::string text = opengl_load_shader(filename);
    std::string expanded;
    std::vector<std::string> include_stack;
    int include_counter = 0;
    opengl_shader_process_includes(expanded, include_stack, include_counter, filename, text);
    parts.push_back(std::move(expanded));
    return parts;
}

void opengl_shader_process_includes(std::string& output, std::vector<std::string>& include_stack,
    int& include_counter, const std::string& filename, const std::string& text)
{
    include_stack.push_back(filename);
    // Taken before any include raises the counter, because it is needed again after each one. The
    // top file sees counter 0 and gets 1; its first include gets 2, and a file nested in that gets
    // 3.
    const int source_string = include_counter + 1;

    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;

        const size_t include_pos = line.find("#include");
        if (include_pos == std::string::npos) {
            output += line;
            // getline strips the line end. Putting one back on every line, the last included,
            // keeps a following #line directive on a line of its own.
            output += "\n";
            continue;
        }

        // The 8 skips "#include" itself. For #include "a.sdr" at column 0 the quotes are at 9 and
        // 15, so the name is the 5 characters from 10.
        const size_t first_quote = line.find('"', include_pos + 8);
        const size_t second_quote = first_quote == std::string::npos ? std::string::npos : line.find('"', first_quote + 1);
        // A missing first quote also leaves second_quote at npos, so this one test covers both.
        if (second_quote == std::string::npos) {
            report_error(LOCATION, "Shader %s:%d: Malformed include line. Could not find both quote charaters.",
                filename.c_str(), line_number);
            continue;
        }
        const std::string include_name = line.substr(first_quote + 1, second_quote - first_quote - 1);

        // Only the chain of files now being expanded is searched. A file may thus be included
        // twice side by side; it is expanded each time, under a new number.
        if (std::find(include_stack.begin(), include_stack.end(), include_name) != include_stack.end()) {
            std::string chain;
            for (const std::string& name : include_stack) {
                chain += "\t" + name + "\n";
            }
            report_error(LOCATION, "Shader %s:%d: Detected cyclic include! Previous includes (top level file first):\n%s",
                filename.c_str(), line_number, chain.c_str());
            continue;
        }

        // Raised before the recursion, since the callee derives its own number from it. The
        // counter is shared by reference through all levels, so numbers are not reused after a
        // nested file ends.
        ++include_counter;
        output += "#line 1 " + std::to_string(include_counter + 1) + "\n";
        opengl_shader_process_includes(output, include_stack, include_counter, include_name,
            opengl_load_shader(include_name.c_str()));
        output += "#line " + std::to_string(line_number + 1) + " " + std::to_string(source_string) + "\n";
    }

    // Off the chain again, so that a later sibling may include this file without being taken for a
    // cycle.
    include_stack.pop_back();
}

bool opengl_shader_cache_available()
{
    // The cache files live in the file layer, which programs without data
    // folders (tools, tests) do not start.
    return GLAD_GL_ARB_get_program_binary && !Cmdline_noshadercache && cfile_ready;
}

std::string opengl_shader_cache_digest(const std::vector<std::string>& vert, const std::vector<std::string>& geom,
    const std::vector<std::string>& frag)
{
    md5_digest digest;
    opengl_add_to_digest(digest, vert);
    opengl_add_to_digest(digest, geom);
    opengl_add_to_digest(digest, frag);

    // Name and position both count, so renaming or reordering attributes gives new digests and old
    // binaries are no longer found.
    for (size_t i = 0; i < GL_vertex_attrib_info.size(); ++i) {
        const char* name = GL_vertex_attrib_info[i].name;
        digest.add(name, static_cast<std::uint32_t>(std::char_traits<char>::length(name)));
        const std::uint32_t index = static_cast<std::uint32_t>(i);
        // Written out low byte first, so the digest does not depend on the machine's byte order:
        // index 258 gives 2, 1, 0, 0.
        const ubyte bytes[4] = {static_cast<ubyte>(index & 0xFF), static_cast<ubyte>((index >> 8) & 0xFF),
            static_cast<ubyte>((index >> 16) & 0xFF), static_cast<ubyte>((index >> 24) & 0xFF)};
        digest.add(bytes, 4);
    }

    // Program binaries are specific to a driver, so another driver identity must lead to other
    // file names.
    digest.add(GL_driver_identity.data(), static_cast<std::uint32_t>(GL_driver_identity.size()));
    digest.finish();
    return digest.hex_text();
}

bool opengl_shader_cache_load(opengl::ShaderProgram* program, const std::string& digest)
{
    if (!opengl_shader_cache_available()) {
        return false;
    }

    // The metadata comes first because glProgramBinary needs the format. Failures up to that call
    // leave the program object untouched.
    const std::string metadata_name = opengl_shader_cache_name(digest, "json");
    cfile_stream* metadata = cfile_open(LOCATION, metadata_name.c_str(), "rb", CFILE_NORMAL, CF_TYPE_CACHE, false,
        SHADER_CACHE_LOCATION);
    if (metadata == nullptr) {
        log_printf_category("ShaderCache", "Metadata file does not exist.\n");
        return false;
    }
    const std::string metadata_text = opengl_read_whole_file(metadata);
    cfile_close(metadata);

    json_error_t error;
    json_t* root = json_loadb(metadata_text.data(), metadata_text.size(), 0, &error);
    if (root == nullptr) {
        log_printf("Loading of cache metadata failed! Falling back to GLSL shader...\n");
        return false;
    }
    int format = 0;
    // Fails when "format" is absent or not an integer. The value is copied out, so the tree can be
    // released straight after.
    if (json_unpack(root, "{s:i}", "format", &format) != 0) {
        log_printf("Failed to unpack values from metadata JSON! Falling back to GLSL shader...\n");
        json_decref(root);
        return false;
    }
    json_decref(root);

    const GLint binary_format = static_cast<GLint>(format);
    // glProgramBinary raises a GL error for a format the driver does not list, so such an entry is
    // turned down beforehand.
    if (std::find(GL_binary_formats.begin(), GL_binary_formats.end(), binary_format) == GL_binary_formats.end()) {
        log_printf_category("ShaderCache", "Unsupported binary format %d encountered in shader cache.\n",
            binary_format);
        return false;
    }

    const std::string binary_name = opengl_shader_cache_name(digest, "bin");
    cfile_stream* binary = cfile_open(LOCATION, binary_name.c_str(), "rb", CFILE_NORMAL, CF_TYPE_CACHE, false,
        SHADER_CACHE_LOCATION);
    if (binary == nullptr) {
        log_printf_category("ShaderCache", "Binary file does not exist.\n");
        return false;
    }

    opengl_debug_scope group("Loading cached shader");
    const std::string bytes = opengl_read_whole_file(binary);
    cfile_close(binary);

    glProgramBinary(program->getShaderHandle(), static_cast<GLenum>(binary_format), bytes.data(),
        static_cast<GLsizei>(bytes.size()));
    // glProgramBinary takes the place of a link, and a driver may still reject a binary of a
    // listed format. Rejection shows only in the link status.
    GLint status = GL_FALSE;
    glGetProgramiv(program->getShaderHandle(), GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

void opengl_shader_cache_save(opengl::ShaderProgram* program, const std::string& digest)
{
    if (!opengl_shader_cache_available()) {
        return;
    }

    opengl_debug_scope group("Saving shader binary");
    GLint length = 0;
    glGetProgramiv(program->getShaderHandle(), GL_PROGRAM_BINARY_LENGTH, &length);
    // Zero means the driver offers no binary for this program; nothing is written then.
    if (length <= 0) {
        return;
    }

    std::vector<ubyte> bytes(static_cast<size_t>(length));
    GLsizei actual_length = 0;
    GLenum format = 0;
    glGetProgramBinary(program->getShaderHandle(), length, &actual_length, &format, bytes.data());
    if (actual_length == 0) {
        return;
    }

    const std::string metadata_name = opengl_shader_cache_name(digest, "json");
    cfile_stream* metadata = cfile_open(LOCATION, metadata_name.c_str(), "wb", CFILE_NORMAL, CF_TYPE_CACHE, false,
        SHADER_CACHE_LOCATION);
    if (metadata == nullptr) {
        log_printf("Could not open shader cache metadata file!\n");
        return;
    }

    json_t* root = json_pack("{s:i}", "format", static_cast<int>(format));
    // The null test must come first, as json_pack can fail; the clean-up below therefore releases
    // root only when it exists.
    if (root == nullptr || json_dump_callback(root, opengl_shader_cache_write_json, metadata, 0) != 0) {
        log_printf("Failed to write shader cache metadata file!\n");
        if (root != nullptr) {
            json_decref(root);
        }
        cfile_close(metadata);
        return;
    }
    cfile_close(metadata);
    json_decref(root);

    const std::string binary_name = opengl_shader_cache_name(digest, "bin");
    cfile_stream* binary = cfile_open(LOCATION, binary_name.c_str(), "wb", CFILE_NORMAL, CF_TYPE_CACHE, false,
        SHADER_CACHE_LOCATION);
    // The metadata is already on disk here. An entry left without its binary does no harm, since
    // the loader finds no "bin" file and returns false.
    if (binary == nullptr) {
        log_printf("Could not open shader cache binary file!\n");
        return;
    }
    cfile_write(bytes.data(), 1, length, binary);
    cfile_close(binary);
}

void opengl_shader_cache_cleanup(const char* extension)
{
    if (!cfile_ready) {
        return;
    }
    const std::string filter = std::string("*.") + extension;

    // In mod folders neither age nor prefix is looked at: every listed file of the extension goes.
    if (!Cmdline_mod.empty()) {
        std::vector<std::string> mod_files;
        cf_get_file_list(mod_files, CF_TYPE_CACHE, filter.c_str(), CF_SORT_NONE, nullptr, SHADER_CACHE_MOD_LOCATION);
        for (const std::string& name : mod_files) {
            // The list is used as names without extension, so it is put back before deleting.
            const std::string file = name + "." + extension;
            cfile_delete(file.c_str(), CF_TYPE_CACHE, SHADER_CACHE_MOD_LOCATION);
        }
    }

    std::vector<std::string> cache_files;
    std::vector<file_list_info> file_info;
    cf_get_file_list(cache_files, CF_TYPE_CACHE, filter.c_str(), CF_SORT_NONE, &file_info, SHADER_CACHE_LOCATION);
    Assertion(cache_files.size() == file_info.size(),
        "cf_get_file_list returned different sizes for file names and file informations!");
    // The two lists are read in parallel; the smaller size keeps the loop inside both even where
    // the assertion does not stop the program.
    const size_t count = std::min(cache_files.size(), file_info.size());

    const long long now = static_cast<long long>(std::time(nullptr));
    const size_t prefix_length = std::char_traits<char>::length(SHADER_CACHE_PREFIX);
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = cache_files[i];
        if (name.compare(0, prefix_length, SHADER_CACHE_PREFIX) != 0) {
            continue;
        }
        // Age counts from the last write, and loading opens files for reading only, so even an
        // entry in steady use is deleted after 60 days (5,184,000 seconds) and has to be built
        // again. One of exactly that age stays.
        if (now - static_cast<long long>(file_info[i].write_time) > OPENGL_SHADER_CACHE_MAX_AGE) {
            const std::string file = name + "." + extension;
            cfile_delete(file.c_str(), CF_TYPE_CACHE);
        }
    }
}
