// One linked GL program: compiles stage sources, links them, remembers where
// the program reads each vertex attribute, and sets its samplers and integer
// switches by name through a value cache. Everything else reaches programs in
// uniform blocks. Programs belong to the shader registry (gropenglshader.h).
// Context thread only.
#pragma once

#include "graphics/opengl/gl_loader.h"

#include "math/vecmat.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace opengl {

enum class ShaderStage {
    Vertex = 0,
    Geometry = 1,
    Fragment = 2,
};

class ShaderProgram;

// Integer and sampler uniforms by name, each set on the driver only when its
// value changes. Both caches start empty with every new program.
class ShaderUniforms {
public:
    explicit ShaderUniforms(ShaderProgram* shaderProgram);

    // The program must be current.
    void setUniformi(const std::string& name, int value);

    // The location, -1 (with a warning logged once) for a name the program
    // does not have.
    GLint findUniform(const std::string& name);

private:
    struct uniform_value {
        std::string name;
        int value;
    };

    ShaderProgram* _program;
    std::vector<uniform_value> _uniforms;
    std::unordered_map<std::string, size_t> _uniform_lookup;
    std::unordered_map<std::string, GLint> _uniform_locations;
};

class ShaderProgram {
public:
    // Creates the GL program and labels it with the name.
    explicit ShaderProgram(const std::string& program_name);
    // Makes no program current if this one might be, then deletes it.
    ~ShaderProgram();

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles one stage from its source strings (string i is GLSL source
    // string i) and attaches it. Throws std::runtime_error on failure.
    void addShaderCode(ShaderStage stage, const std::string& name, const std::vector<std::string>& codeParts);

    // Throws std::runtime_error on failure; releases the compiled stages.
    void linkProgram();

    // Records where the linked program reads the attribute and gives it its
    // default value; nothing for an attribute the program does not use.
    void initAttribute(const std::string& name, std::int32_t attribute_id, const vec4& default_value);
    GLint getAttributeLocation(std::int32_t attribute_id) const;

    // Through the state cache.
    void use();

    GLuint getShaderHandle() const { return _program_id; }
    ShaderUniforms& getUniforms() { return _uniforms; }

private:
    GLuint _program_id = 0;
    std::vector<GLuint> _compiled_shaders;
    std::unordered_map<std::int32_t, GLint> _attribute_locations;
    ShaderUniforms _uniforms;

    void freeCompiledShaders();
};

} // namespace opengl
