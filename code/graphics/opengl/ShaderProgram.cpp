/*
 * Builds a GL program in a fixed order: the constructor creates the program object, addShaderCode
 * compiles and attaches one stage per call, and linkProgram joins the stages and drops the shader
 * objects. Attribute and uniform locations exist only after a successful link, so initAttribute
 * and the uniform setters come after it. Uniform writes pass through two caches, one for the last
 * value sent and one for locations, which hold only while the program is not linked again. The
 * current program is shared through GL_state, which use, the destructor and the uniform setter's
 * assertion go through.
 */
#include "graphics/opengl/ShaderProgram.h"

#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglstate.h"

#include "globalincs/pstypes.h"

#include <stdexcept>

using namespace kgl;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// stage that is not handled here. A value outside the enum reaches the error report and, if that
// returns, is treated as a fragment shader.
GLenum opengl_shader_stage_type(opengl::ShaderStage stage)
{
    switch (stage) {
    case opengl::ShaderStage::Vertex:
        return GL_VERTEX_SHADER;
    case opengl::ShaderStage::Geometry:
        return GL_GEOMETRY_SHADER;
    case opengl::ShaderStage::Fragment:
        return GL_FRAGMENT_SHADER;
    }
    report_error(LOCATION, "Unhandled shader type found!");
    return GL_FRAGMENT_SHADER;
}

// Used for log text only; a value that is neither vertex nor geometry is named Fragment, matching
// the fallback of opengl_shader_stage_type.
const char* opengl_shader_stage_name(opengl::ShaderStage stage)
{
    switch (stage) {
    case opengl::ShaderStage::Vertex:
        return "Vertex";
    case opengl::ShaderStage::Geometry:
        return "Geometry";
    default:
        return "Fragment";
    }
}

// The driver's log of a shader or program (through the matching pair of
// queries) without its terminating zero; empty when there is none.
template <typename GetIv, typename GetLog>
std::string opengl_info_log(GLuint object, GetIv get_iv, GetLog get_log)
{
    GLint length = 0;
    // GL counts the terminating zero in this length, so a log of "ok" reports 3: three characters
    // are allocated and filled, and the trailing zero is popped to leave a string of size 2.
    get_iv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::string log(static_cast<size_t>(length), '\0');
    get_log(object, length, nullptr, &log[0]);
    if (!log.empty() && log.back() == '\0') {
        log.pop_back();
    }
    return log;
}

std::string opengl_shader_info_log(GLuint shader)
{
    // The entry points are variables, so their current values are passed at each call and a
    // pointer swapped in by a test takes effect here. Shaders and programs need their own query
    // pair; GL raises an error when a shader is given to the program queries or the reverse.
    return opengl_info_log(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string opengl_program_info_log(GLuint program)
{
    return opengl_info_log(program, glGetProgramiv, glGetProgramInfoLog);
}

// Logs of this length or less carry no message (some drivers send a newline).
constexpr size_t SHADER_LOG_NOISE_LENGTH = 5;

} // namespace

namespace opengl {

// Stores just the pointer; the GL handle is read later, on use. That matters because ShaderProgram
// constructs this member before its constructor body has created the program.
ShaderUniforms::ShaderUniforms(ShaderProgram* shaderProgram) : _program(shaderProgram)
{
    Assertion(shaderProgram != nullptr, "Shader program may not be null!");
}

GLint ShaderUniforms::findUniform(const std::string& name)
{
    const auto found = _uniform_locations.find(name);
    if (found != _uniform_locations.end()) {
        return found->second;
    }
    const GLint location = glGetUniformLocation(_program->getShaderHandle(), name.c_str());
    if (location == -1) {
        log_printf("WARNING: Failed to find uniform '%s'.\n", name.c_str());
    }
    // A location of -1 is cached too, so a missing name costs one driver query and one warning
    // rather than one per lookup.
    _uniform_locations.emplace(name, location);
    return location;
}

void ShaderUniforms::setUniformi(const std::string& name, int value)
{
    Assertion(GL_state.IsCurrentProgram(_program->getShaderHandle()),
        "The program must be current before setting uniforms!");

    const auto found = _uniform_lookup.find(name);
    if (found == _uniform_lookup.end()) {
        // The index is taken before the push, so it is the slot the new entry will get: with two
        // uniforms stored, the third is recorded at index 2. Entries are not removed, so indices
        // stay valid.
        _uniform_lookup.emplace(name, _uniforms.size());
        _uniforms.push_back(uniform_value{name, value});
    } else {
        const size_t uniform_index = found->second;
        Assert(uniform_index < _uniforms.size());
        // Uniform values belong to the program object and survive switching to another program, so
        // an equal cached value needs no driver call. A first set does not get here and is sent
        // even when the value is 0.
        if (_uniforms[uniform_index].value == value) {
            return;
        }
        _uniforms[uniform_index].value = value;
    }
    // For a name the program lacks the location is -1, which glUniform1i silently ignores; the
    // value is cached all the same.
    glUniform1i(findUniform(name), value);
}

ShaderProgram::ShaderProgram(const std::string& program_name) : _uniforms(this)
{
    _program_id = glCreateProgram();
    opengl_set_object_label(GL_PROGRAM, _program_id, program_name);
}

ShaderProgram::~ShaderProgram()
{
    // Must run while the program still exists, because each shader is detached from it. After a
    // successful link the list is already empty; shaders remain here when linking failed or was
    // not attempted.
    freeCompiledShaders();
    if (_program_id != 0) {
        // The cache would otherwise keep a deleted name as the current program.
        if (GL_state.GetCurrentProgram() != 0) {
            // This unbinds whichever program is current, not just this one, so a caller that goes
            // on drawing has to call use again on its own program. GL also defers deleting a
            // program that is in use until it stops being current.
            GL_state.UseProgram(0);
        }
        glDeleteProgram(_program_id);
        _program_id = 0;
    }
}

void ShaderProgram::freeCompiledShaders()
{
    // Detaching comes first because GL only marks an attached shader for deletion and keeps it
    // alive until it is detached.
    for (const GLuint shader : _compiled_shaders) {
        glDetachShader(_program_id, shader);
        glDeleteShader(shader);
    }
    _compiled_shaders.clear();
}

void ShaderProgram::addShaderCode(ShaderStage stage, const std::string& name, const std::vector<std::string>& codeParts)
{
    std::vector<const GLchar*> parts;
    parts.reserve(codeParts.size());
    for (const std::string& part : codeParts) {
        // These pointers borrow the storage of codeParts, which outlives the glShaderSource call;
        // GL copies the text during that call.
        parts.push_back(part.c_str());
    }

    const GLuint shader = glCreateShader(opengl_shader_stage_type(stage));
    // The null length array tells GL that each part ends at its terminating zero, so text after an
    // embedded zero in a part would be ignored.
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(shader);

    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    const std::string log = opengl_shader_info_log(shader);

    if (status != GL_TRUE) {
        log_printf("%s shader failed to compile:\n%s\n", opengl_shader_stage_name(stage), log.c_str());
        // The shader has not joined _compiled_shaders yet, so freeCompiledShaders would not find
        // it; it has to be deleted before the throw.
        glDeleteShader(shader);
        throw std::runtime_error("Failed to compile shader!");
    }
    if (log.size() > SHADER_LOG_NOISE_LENGTH) {
        log_printf_category("SHADER-DEBUG", "%s shader compiled with warnings:\n%s\n", opengl_shader_stage_name(stage),
            log.c_str());
    }

    opengl_set_object_label(GL_SHADER, shader, name);
    _compiled_shaders.push_back(shader);
    glAttachShader(_program_id, shader);
}

// Linking resets uniforms to their initial values and may assign new locations, while the uniform
// caches are not cleared here, so link before the first uniform is set. On failure the shaders
// stay attached and are released by the destructor.
void ShaderProgram::linkProgram()
{
    glLinkProgram(_program_id);

    GLint status = GL_FALSE;
    glGetProgramiv(_program_id, GL_LINK_STATUS, &status);
    const std::string log = opengl_program_info_log(_program_id);

    if (status != GL_TRUE) {
        log_printf("Shader failed to link:\n%s\n", log.c_str());
        throw std::runtime_error("Failed to compile shader!");
    }
    if (log.size() > SHADER_LOG_NOISE_LENGTH) {
        log_printf_category("SHADER-DEBUG", "Shader linked with warnings:\n%s\n", log.c_str());
    }

    // The linked program keeps its own executable, so the shader objects are no longer needed once
    // the link has succeeded.
    freeCompiledShaders();
}

void ShaderProgram::initAttribute(const std::string& name, std::int32_t attribute_id, const vec4& default_value)
{
    const GLint location = glGetAttribLocation(_program_id, name.c_str());
    // GL also answers -1 for an attribute that is declared but that the linker dropped as unused,
    // so this is not treated as an error. The id stays out of the map and getAttributeLocation
    // returns -1 for it.
    if (location == -1) {
        return;
    }
    _attribute_locations[attribute_id] = location;
    use();
    // The default is what the shader reads while no vertex array is enabled at this location. GL
    // keeps it as context state per location, not per program, so programs that share a location
    // also share the last value written.
    glVertexAttrib4f(static_cast<GLuint>(location), default_value.x, default_value.y,
        default_value.z, default_value.w);
}

GLint ShaderProgram::getAttributeLocation(std::int32_t attribute_id) const
{
    const auto found = _attribute_locations.find(attribute_id);
    return found != _attribute_locations.end() ? found->second : -1;
}

void ShaderProgram::use()
{
    GL_state.UseProgram(_program_id);
}

} // namespace opengl
