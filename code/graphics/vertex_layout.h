// Vertex layouts: where each attribute lies inside interleaved vertex data.
// Every draw passes one; back ends key their cached vertex-array state by
// layout, so layouts compare and hash by value. Also the records that describe
// a model's GPU vertex and index data to the model draw operation.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/shader_types.h"

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum vertex_format : std::int32_t {
    FORMAT_POSITION4 = 0,
    FORMAT_POSITION3 = 1,
    FORMAT_POSITION2 = 2,
    FORMAT_SCREEN_POS = 3,
    FORMAT_COLOR3 = 4,
    FORMAT_COLOR4 = 5,
    FORMAT_COLOR4F = 6,
    FORMAT_TEXCOORD2 = 7,
    FORMAT_TEXCOORD3 = 8,
    FORMAT_NORMAL = 9,
    FORMAT_TANGENT = 10,
    FORMAT_MODEL_ID = 11,
    FORMAT_RADIUS = 12,
    FORMAT_UVEC = 13,

    NUM_VERTEX_FORMATS
};

enum class vertex_component_type {
    Float,
    Int32,
    UByte,
};

// What a back end binds for a format.
struct vertex_format_traits {
    int components;
    vertex_component_type type;
    bool normalized;
    opengl_vert_attrib_id attribute;
};

const vertex_format_traits& vertex_format_info(vertex_format format);

class vertex_layout {
public:
    struct component {
        vertex_format format;
        std::uint32_t stride;
        std::uint32_t offset;
    };

    // Adds a component unless the layout already holds the format; every
    // component must share the first one's stride.
    void add_component(vertex_format format, std::size_t stride, std::size_t offset);

    bool has_format(vertex_format format) const { return (m_format_mask & (1u << format)) != 0; }
    std::size_t num_components() const { return m_components.size(); }
    const component& get_component(std::size_t index) const { return m_components[index]; }
    std::size_t get_vertex_stride() const { return Vertex_stride; }
    std::uint32_t format_mask() const { return m_format_mask; }

    // Same components in the same order.
    bool operator==(const vertex_layout& other) const;
    bool operator!=(const vertex_layout& other) const { return !(*this == other); }

    std::size_t hash() const;

private:
    std::vector<component> m_components;
    std::uint32_t m_format_mask = 0;
    std::size_t Vertex_stride = 0;
};

namespace std {
template <>
struct hash<vertex_layout> {
    size_t operator()(const vertex_layout& layout) const { return layout.hash(); }
};
} // namespace std

class poly_list;

// A model's vertex and index data: the GPU buffers the draw operation reads,
// and the CPU copies and sizes the model subsystem builds them from.
struct indexed_vertex_source {
    gr_buffer_handle Vbuffer_handle;
    std::size_t Vertex_offset = 0;      // byte offset of the model's vertices
    std::size_t Base_vertex_offset = 0; // added to every index
    gr_buffer_handle Ibuffer_handle;
    std::size_t Index_offset = 0; // byte offset of the model's indices

    // The model subsystem's copies, freed once they are in the GPU heaps.
    std::vector<ubyte> Vertex_list;
    std::vector<ubyte> Index_list;
    std::size_t Vertex_list_size = 0; // bytes the vertex data takes
    std::size_t Index_list_size = 0;  // bytes the index data takes
};

// Bit of buffer_data::flags: the indices are 32-bit, else 16-bit.
constexpr uint VB_FLAG_LARGE_INDEX = 0x400;

// The indices of one texture of a model buffer.
struct buffer_data {
    uint flags = 0;
    int texture = -1;
    std::size_t n_verts = 0;      // index count
    std::size_t index_offset = 0; // byte offset of the first index, added to the model's
    uint i_first = 0;             // smallest index used
    uint i_last = 0;              // largest index used
    std::vector<uint> index;      // the model subsystem's copy of the indices
};

// One buffer of a model detail level.
struct vertex_buffer {
    uint flags = 0;
    std::size_t stride = 0;
    std::size_t vertex_offset = 0;     // byte offset of the first vertex in the model's vertex data
    std::size_t vertex_num_offset = 0; // the same in vertices, added to the base vertex
    std::vector<buffer_data> tex_buf;
    vertex_layout layout;
    // The unique vertices the indices count in; shared by a submodel's two
    // buffers, none for the merged buffers of detail levels.
    std::shared_ptr<poly_list> model_list;
};
