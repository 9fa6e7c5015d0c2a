// GPU buffers named by handles, and the binding of vertex layouts.
#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/shader_types.h"
#include "graphics/vertex_layout.h"

#include "globalincs/pstypes.h"

#include <unordered_map>
#include <vector>

using namespace kgl;

namespace {

// What is known of one OpenGL buffer. The type is the binding target, fixed at creation, and
// decides which binding the other functions use. A buffer_id of 0 marks a deleted record.
struct opengl_buffer_object {
    GLuint buffer_id = 0;
    GLenum type = GL_INVALID_ENUM;
    GLenum gl_usage = 0; // 0 for persistent mapping
    BufferUsageHint usage = BufferUsageHint::Static;
    // Bytes of storage, 0 until the first full update. Persistent buffers may get storage only
    // while this is 0, and mapping covers exactly this many bytes.
    size_t size = 0;
    GLuint texture = 0; // buffer texture of a GL_TEXTURE_BUFFER object
};

// A handle is the index of its record; records stay after deletion so that
// handles are never reused.
std::vector<opengl_buffer_object> GL_buffer_objects;

// Joins a layout's component format to the way OpenGL reads it: how many values, of which type,
// for which attribute. The attribute_id in turn indexes GL_vertex_attrib_info.
struct opengl_vertex_bind {
    vertex_format format;
    GLint size;
    GLenum data_type;
    // GL_TRUE scales integers to the unit range, so a colour byte of 255 reaches the shader as
    // 1.0. With GL_FALSE an integer keeps its value, so a screen position of 640 arrives as 640.0.
    GLboolean normalized;
    opengl_vert_attrib_id attribute_id;
};

// Indexed by vertex_format.
const opengl_vertex_bind opengl_vertex_bind_info[] = {
    {FORMAT_POSITION4, 4, GL_FLOAT, GL_FALSE, POSITION},
    {FORMAT_POSITION3, 3, GL_FLOAT, GL_FALSE, POSITION},
    {FORMAT_POSITION2, 2, GL_FLOAT, GL_FALSE, POSITION},
    {FORMAT_SCREEN_POS, 2, GL_INT, GL_FALSE, POSITION},
    {FORMAT_COLOR3, 3, GL_UNSIGNED_BYTE, GL_TRUE, COLOR},
    {FORMAT_COLOR4, 4, GL_UNSIGNED_BYTE, GL_TRUE, COLOR},
    {FORMAT_COLOR4F, 4, GL_FLOAT, GL_FALSE, COLOR},
    {FORMAT_TEXCOORD2, 2, GL_FLOAT, GL_FALSE, TEXCOORD},
    {FORMAT_TEXCOORD3, 3, GL_FLOAT, GL_FALSE, TEXCOORD},
    {FORMAT_NORMAL, 3, GL_FLOAT, GL_FALSE, NORMAL},
    {FORMAT_TANGENT, 4, GL_FLOAT, GL_FALSE, TANGENT},
    {FORMAT_MODEL_ID, 1, GL_FLOAT, GL_FALSE, MODEL_ID},
    {FORMAT_RADIUS, 1, GL_FLOAT, GL_FALSE, RADIUS},
    {FORMAT_UVEC, 3, GL_FLOAT, GL_FALSE, UVEC},
};
// Checks the number of rows, not their order. A new format needs its row at the position of its
// enum value, because the lookups index by format and do not compare the format field.
static_assert(sizeof(opengl_vertex_bind_info) / sizeof(opengl_vertex_bind_info[0]) == NUM_VERTEX_FORMATS,
    "one row per vertex format");

// One vertex array object per distinct layout, while vertex attribute binding
// is available.
std::unordered_map<vertex_layout, GLuint> Stored_vertex_arrays;

// Opens a debug group for the scope of a buffer operation.
class opengl_buffer_debug_group {
public:
    // Groups nest: mapping a buffer opens one, and binding it inside opens another. The destructor
    // closes the group on early returns as well.
    explicit opengl_buffer_debug_group(const char* name) { gr_screen.op_push_debug_group(name); }
    ~opengl_buffer_debug_group() { gr_screen.op_pop_debug_group(); }
    // A copy would close the same group a second time, so copying is ruled out.
    opengl_buffer_debug_group(const opengl_buffer_debug_group&) = delete;
    opengl_buffer_debug_group& operator=(const opengl_buffer_debug_group&) = delete;
};

// The reference points into a vector and is valid only until the next buffer is created, which may
// move the records. Deleted buffers still resolve, with a buffer_id of 0.
opengl_buffer_object& opengl_get_buffer_object(gr_buffer_handle handle)
{
    Assert(handle.isValid());
    Assert((size_t)handle.value() < GL_buffer_objects.size());
    return GL_buffer_objects[static_cast<size_t>(handle.value())];
}

// Covers the buffer types open to the renderer. Texture buffers have no BufferType and are made
// through opengl_create_texture_buffer_object.
GLenum opengl_buffer_target(BufferType type)
{
    switch (type) {
    case BufferType::Vertex:
        return GL_ARRAY_BUFFER;
    case BufferType::Index:
        return GL_ELEMENT_ARRAY_BUFFER;
    case BufferType::Uniform:
        return GL_UNIFORM_BUFFER;
    }
    report_error(LOCATION, "Unhandled enum value!");
    return GL_INVALID_ENUM;
}

GLenum opengl_buffer_usage(BufferUsageHint usage)
{
    switch (usage) {
    case BufferUsageHint::Static:
        return GL_STATIC_DRAW;
    case BufferUsageHint::Dynamic:
        return GL_DYNAMIC_DRAW;
    case BufferUsageHint::Streaming:
        return GL_STREAM_DRAW;
    // Persistent buffers get their storage from glBufferStorage, which takes access flags instead
    // of a usage, so this 0 is never handed to glBufferData.
    case BufferUsageHint::PersistentMapping:
        return 0;
    }
    report_error(LOCATION, "Unhandled enum value!");
    return GL_INVALID_ENUM;
}

void opengl_check_persistent_buffer(const opengl_buffer_object& buffer_obj)
{
    Assertion(buffer_obj.usage == BufferUsageHint::PersistentMapping,
        "Buffer mapping is only supported for persistently mapped buffers!");
    Assertion(GLAD_GL_ARB_buffer_storage != 0, "Persistent mapping is not available in this OpenGL context!");
}

// The location the current program gives an attribute, -1 when no program is
// current or it does not use the attribute.
GLint opengl_current_program_attribute_location(opengl_vert_attrib_id id)
{
    const GLuint program = GL_state.GetCurrentProgram();
    if (program == 0) {
        return -1;
    }
    return glGetAttribLocation(program, GL_vertex_attrib_info[id].name);
}

// Makes current the vertex array for the layout, building it on first use. It records only formats
// and offsets, not a particular vertex buffer, so one array serves every buffer with the same
// layout; the caller attaches the buffers afterwards.
void opengl_bind_vertex_array(const vertex_layout& layout)
{
    const auto found = Stored_vertex_arrays.find(layout);
    if (found != Stored_vertex_arrays.end()) {
        GL_state.BindVertexArray(found->second);
        return;
    }

    opengl_buffer_debug_group group("Create Vertex array");

    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    GL_state.BindVertexArray(vao);

    for (size_t i = 0; i < layout.num_components(); ++i) {
        const vertex_layout::component& component = layout.get_component(i);
        const opengl_vertex_bind& bind_info = opengl_vertex_bind_info[component.format];
        const opengl_vert_attrib_info& attrib_info = GL_vertex_attrib_info[bind_info.attribute_id];
        Assertion(bind_info.attribute_id == attrib_info.attribute_id,
            "bind_info.attribute_id == attrib_info.attribute_id");

        // The attribute's id is used directly as its location, without asking the program. Shader
        // programs used on this path must therefore have their attributes at these locations.
        const GLuint location = static_cast<GLuint>(attrib_info.attribute_id);
        glEnableVertexAttribArray(location);
        glVertexAttribFormat(location, bind_info.size, bind_info.data_type, bind_info.normalized, component.offset);
        // The attributes share binding point 0, so they read from one interleaved buffer with a
        // single stride, set by opengl_bind_vertex_layout.
        glVertexAttribBinding(location, 0);
    }

    Stored_vertex_arrays.emplace(layout, vao);
}

} // namespace

gr_buffer_handle gr_opengl_create_buffer(BufferType type, BufferUsageHint usage)
{
    return opengl_create_buffer_object(opengl_buffer_target(type), opengl_buffer_usage(usage), usage);
}

// Reserves a name and a record but no storage; that comes with the first
// gr_opengl_update_buffer_data. The handle is the new record's index, so the first buffer gets 0
// and the third gets 2.
gr_buffer_handle opengl_create_buffer_object(GLenum type, GLenum usage, BufferUsageHint usage_hint)
{
    opengl_buffer_debug_group group("Create buffer object");

    Assertion(usage_hint != BufferUsageHint::PersistentMapping || GLAD_GL_ARB_buffer_storage != 0,
        "Persistent mapping is not supported by this OpenGL implementation!");

    opengl_buffer_object buffer_obj;
    glGenBuffers(1, &buffer_obj.buffer_id);
    buffer_obj.type = type;
    buffer_obj.gl_usage = usage;
    buffer_obj.usage = usage_hint;
    buffer_obj.size = 0;
    buffer_obj.texture = 0;

    GL_buffer_objects.push_back(buffer_obj);
    return gr_buffer_handle(static_cast<int>(GL_buffer_objects.size() - 1));
}

void gr_opengl_delete_buffer(gr_buffer_handle handle)
{
    // With no buffer ever created there is no record to look up, so the call returns before the
    // handle is checked.
    if (GL_buffer_objects.empty()) {
        return;
    }

    opengl_buffer_debug_group group("Deleting buffer");
    opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);

    // The target is unbound whichever buffer is bound there.
    switch (buffer_obj.type) {
    // OpenGL drops a deleted buffer's binding by itself and may issue the same name again.
    // Unbinding through GL_state, or telling it of the unbinding, keeps its record from holding
    // the old name.
    case GL_ARRAY_BUFFER:
        GL_state.Array.BindArrayBuffer(0);
        break;
    case GL_ELEMENT_ARRAY_BUFFER:
        GL_state.Array.BindElementBuffer(0);
        break;
    case GL_UNIFORM_BUFFER:
        if (GL_state.Array.GetUniformBuffer() != 0) {
            glBindBuffer(GL_UNIFORM_BUFFER, 0);
            GL_state.Array.SetUniformBufferUnbound();
        }
        break;
    case GL_TEXTURE_BUFFER:
        if (GL_state.Array.GetTextureBuffer() != 0) {
            glBindBuffer(GL_TEXTURE_BUFFER, 0);
            GL_state.Array.SetTextureBufferUnbound();
        }
        break;
    default:
        Int3();
        return;
    }

    // The buffer texture reads from the buffer's storage, so it goes together with the buffer.
    if (buffer_obj.texture != 0) {
        glDeleteTextures(1, &buffer_obj.texture);
        buffer_obj.texture = 0;
    }
    glDeleteBuffers(1, &buffer_obj.buffer_id);
    // Marks the record as deleted, which opengl_delete_all_buffers tests. Deleting the handle
    // again is harmless, as OpenGL ignores the name 0.
    buffer_obj.buffer_id = 0;
}

void opengl_bind_buffer_object(gr_buffer_handle handle)
{
    opengl_buffer_debug_group group("Bind buffer handle");
    const opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);

    switch (buffer_obj.type) {
    case GL_ARRAY_BUFFER:
        GL_state.Array.BindArrayBuffer(buffer_obj.buffer_id);
        break;
    case GL_ELEMENT_ARRAY_BUFFER:
        GL_state.Array.BindElementBuffer(buffer_obj.buffer_id);
        break;
    case GL_UNIFORM_BUFFER:
        GL_state.Array.BindUniformBuffer(buffer_obj.buffer_id);
        break;
    case GL_TEXTURE_BUFFER:
        GL_state.Array.BindTextureBuffer(buffer_obj.buffer_id);
        break;
    default:
        Int3();
        break;
    }
}

// Replaces the whole storage, so earlier contents are lost and the size may change from call to
// call. Persistent buffers are the exception and take this call once.
void gr_opengl_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data)
{
    Assertion(size > 0, "Buffer updates must include some data!");

    opengl_buffer_debug_group group("Update buffer data");
    opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);

    opengl_bind_buffer_object(handle);

    if (buffer_obj.usage == BufferUsageHint::PersistentMapping) {
        // Storage from glBufferStorage is immutable and cannot be allocated again. A non-zero size
        // shows that it already exists.
        Assertion(buffer_obj.size == 0, "Tried to resize a buffer for persistent mapping! This is not allowed.");
        Assertion(GLAD_GL_ARB_buffer_storage != 0, "Persistent mapping was used when it wasn't supported!");
        glBufferStorage(buffer_obj.type, static_cast<GLsizeiptr>(size), data,
            GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT);
    } else {
        glBufferData(buffer_obj.type, static_cast<GLsizeiptr>(size), data, buffer_obj.gl_usage);
    }
    buffer_obj.size = size;
}

// Overwrites part of existing storage, so a full update must have come first and offset + size
// must stay within its size. Persistent storage is created without GL_DYNAMIC_STORAGE_BIT, so
// OpenGL would refuse this call for it.
void gr_opengl_update_buffer_data_offset(gr_buffer_handle handle, size_t offset, size_t size, const void* data)
{
    opengl_buffer_debug_group group("Update buffer data with offset");
    opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);
    Assertion(buffer_obj.usage != BufferUsageHint::PersistentMapping, "Persistently mapped buffers may not be updated!");

    opengl_bind_buffer_object(handle);
    glBufferSubData(buffer_obj.type, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// Maps the whole buffer, so storage must have been allocated before: OpenGL rejects a mapping of
// length 0. The pointer may stay in use while the GPU draws from the buffer.
void* gr_opengl_map_buffer(gr_buffer_handle handle)
{
    opengl_buffer_debug_group group("Map buffer");
    opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);
    opengl_check_persistent_buffer(buffer_obj);

    opengl_bind_buffer_object(handle);
    // With explicit flushing, written data is not guaranteed to reach the GPU until
    // gr_opengl_flush_mapped_buffer has been called for its range.
    return glMapBufferRange(buffer_obj.type, 0, static_cast<GLsizeiptr>(buffer_obj.size),
        GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
}

// OpenGL counts the offset from the start of the mapping. As gr_opengl_map_buffer maps from byte
// 0, it equals the offset in the buffer.
void gr_opengl_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size)
{
    opengl_buffer_debug_group group("Flush mapped buffer");
    opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);
    opengl_check_persistent_buffer(buffer_obj);

    opengl_bind_buffer_object(handle);
    glFlushMappedBufferRange(buffer_obj.type, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
}

void gr_opengl_bind_uniform_buffer(uniform_block_type bind_point, size_t offset, size_t size,
    gr_buffer_handle buffer)
{
    opengl_buffer_debug_group group("Bind uniform buffer range");

    // Name 0 detaches the binding point, and OpenGL then ignores the offset and size.
    GLuint name = 0;
    if (buffer.isValid()) {
        const opengl_buffer_object& buffer_obj = opengl_get_buffer_object(buffer);
        Assertion(buffer_obj.type == GL_UNIFORM_BUFFER, "Only uniform buffers are valid for this function!");
        name = buffer_obj.buffer_id;
    }

    // The enum value is the binding index. For a real buffer the offset must be a multiple of the
    // alignment reported by gr_opengl_get_property: with an alignment of 256, a block following
    // 100 bytes of data starts at 256, not at 100.
    glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(bind_point), name, static_cast<GLintptr>(offset),
        static_cast<GLsizeiptr>(size));
}

gr_buffer_handle opengl_create_texture_buffer_object()
{
    const gr_buffer_handle handle =
        opengl_create_buffer_object(GL_TEXTURE_BUFFER, GL_DYNAMIC_DRAW, BufferUsageHint::Dynamic);
    // glGetError clears the flag it returns, so an error pending at this point is logged here and
    // not mistaken for one from the texture steps below.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log_printf_category("OpenGL", "OpenGL Error:  %#x\n", error);
    }
    // The reference can be kept to the end, since nothing below adds a record.
    opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);
    glGenTextures(1, &buffer_obj.texture);
    glBindTexture(GL_TEXTURE_BUFFER, buffer_obj.texture);
    // Comes before glTexBuffer because a generated name becomes a buffer object only when first
    // bound, which this update does. An RGBA32F texel takes 16 bytes, so 100 bytes hold 6 whole
    // texels until a later update enlarges the storage.
    gr_opengl_update_buffer_data(handle, 100, nullptr);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer_obj.buffer_id);
    error = glGetError();
    if (error != GL_NO_ERROR) {
        log_printf_category("OpenGL", "OpenGL Error:  %#x\n", error);
    }
    return handle;
}

GLuint opengl_buffer_get_texture(gr_buffer_handle handle)
{
    return opengl_get_buffer_object(handle).texture;
}

GLuint opengl_buffer_get_id(GLenum expected_type, gr_buffer_handle handle)
{
    const opengl_buffer_object& buffer_obj = opengl_get_buffer_object(handle);
    Assertion(expected_type == buffer_obj.type, "Expected buffer type did not match the actual buffer type!");
    return buffer_obj.buffer_id;
}

void opengl_delete_all_buffers()
{
    // The records themselves stay, so numbering continues after a restart: if three buffers
    // existed, the next handle is 3.
    for (size_t i = 0; i < GL_buffer_objects.size(); ++i) {
        if (GL_buffer_objects[i].buffer_id != 0) {
            gr_opengl_delete_buffer(gr_buffer_handle(static_cast<int>(i)));
        }
    }
}

void opengl_destroy_all_vertex_arrays()
{
    for (auto& entry : Stored_vertex_arrays) {
        glDeleteVertexArrays(1, &entry.second);
    }
    // Emptied so that later binds build new arrays instead of finding deleted names.
    Stored_vertex_arrays.clear();
}

// Two routes to the same result. With separate attribute binding, a cached array per layout is
// used and only the buffers change. Otherwise the attributes are set again in GL_vao on each call,
// at the locations of the current program, so that program must be made current first.
void opengl_bind_vertex_layout(vertex_layout& layout, GLuint vertexBuffer, GLuint indexBuffer, size_t base_offset)
{
    opengl_buffer_debug_group group("Bind vertex layout");

    if (GLAD_GL_ARB_vertex_attrib_binding) {
        opengl_bind_vertex_array(layout);
        // Base offset, stride and component offset add up: with a base of 1024, a stride of 32 and
        // a component at 12, vertex 2 is read at 1024 + 64 + 12 = 1100.
        GL_state.Array.BindVertexBuffer(0, vertexBuffer, static_cast<GLintptr>(base_offset),
            static_cast<GLsizei>(layout.get_vertex_stride()));
        GL_state.Array.BindElementBuffer(indexBuffer);
        return;
    }

    // The element buffer binding belongs to the vertex array object, so that
    // is made current first.
    GL_state.BindVertexArray(GL_vao);
    // An attribute pointer captures the array buffer bound when it is set, so this has to precede
    // the loop.
    GL_state.Array.BindArrayBuffer(vertexBuffer);
    GL_state.Array.BindElementBuffer(indexBuffer);
    GL_state.Array.BindPointersBegin();

    for (size_t i = 0; i < layout.num_components(); ++i) {
        const vertex_layout::component& component = layout.get_component(i);
        const opengl_vertex_bind& bind_info = opengl_vertex_bind_info[component.format];
        const opengl_vert_attrib_info& attrib_info = GL_vertex_attrib_info[bind_info.attribute_id];
        Assertion(bind_info.attribute_id == attrib_info.attribute_id,
            "bind_info.attribute_id == attrib_info.attribute_id");
        (void)attrib_info;

        const GLint location = opengl_current_program_attribute_location(bind_info.attribute_id);
        // The program does not use this component, so no array is enabled for it. The same layout
        // can thus serve programs that read fewer attributes.
        if (location < 0) {
            continue;
        }

        const GLuint index = static_cast<GLuint>(location);
        GL_state.Array.EnableVertexAttrib(index);
        // With an array buffer bound, the pointer argument is a byte offset into that buffer and
        // not an address. The base offset has to be added here, as this route has no separate
        // binding point to carry it.
        GL_state.Array.VertexAttribPointer(index, bind_info.size, bind_info.data_type, bind_info.normalized,
            static_cast<GLsizei>(component.stride),
            reinterpret_cast<const GLvoid*>(base_offset + component.offset));
    }

    GL_state.Array.BindPointersEnd();
}
