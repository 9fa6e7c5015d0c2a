/*
 * Maps each vertex format to its attribute traits and implements layouts as ordered component
 * lists plus a bit mask of the formats they hold. The mask rejects duplicates on insertion and
 * gives comparison a cheap early exit. Equality and hash read the same data, mask and components
 * in order, so equal layouts always hash alike.
 */
#include "graphics/vertex_layout.h"

#include "globalincs/pstypes.h"

#include <array>

namespace {

// Indexed directly by vertex_format, so rows must stay in enum order. Normalized bytes reach the
// shader as 0 to 1: a colour byte of 255 reads as 1.0.
const std::array<vertex_format_traits, NUM_VERTEX_FORMATS> Vertex_format_traits = {{
    {4, vertex_component_type::Float, false, POSITION},
    {3, vertex_component_type::Float, false, POSITION},
    {2, vertex_component_type::Float, false, POSITION},
    {2, vertex_component_type::Int32, false, POSITION},
    {3, vertex_component_type::UByte, true, COLOR},
    {4, vertex_component_type::UByte, true, COLOR},
    {4, vertex_component_type::Float, false, COLOR},
    {2, vertex_component_type::Float, false, TEXCOORD},
    {3, vertex_component_type::Float, false, TEXCOORD},
    {3, vertex_component_type::Float, false, NORMAL},
    {4, vertex_component_type::Float, false, TANGENT},
    {1, vertex_component_type::Float, false, MODEL_ID},
    {1, vertex_component_type::Float, false, RADIUS},
    {3, vertex_component_type::Float, false, UVEC},
}};

// 32-bit FNV-1a over the four little-endian bytes of a value.
std::uint32_t layout_hash_value(std::uint32_t value)
{
    std::uint32_t hash = 0x811c9dc5u;
    for (int i = 0; i < 4; ++i) {
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= 0x01000193u;
    }
    return hash;
}

// Not symmetric in its arguments: the shifted seed makes the result depend on order, as layout
// equality does.
std::uint32_t layout_hash_combine(std::uint32_t seed, std::uint32_t hash)
{
    return seed ^ (hash + 0x9e3779b9u + (seed << 6) + (seed >> 2));
}

} // namespace

const vertex_format_traits& vertex_format_info(vertex_format format)
{
    Assertion(format >= 0 && format < NUM_VERTEX_FORMATS, "Invalid vertex format %d!", static_cast<int>(format));
    return Vertex_format_traits[format];
}

// A repeated format is ignored before its stride is even checked, so the first offset wins.
// Example: adding FORMAT_POSITION3 and then FORMAT_TEXCOORD2 gives the mask (1 << 1) | (1 << 7) =
// 130.
void vertex_layout::add_component(vertex_format format, std::size_t stride, std::size_t offset)
{
    if (has_format(format)) {
        return;
    }
    if (m_components.empty()) {
        Vertex_stride = stride;
    }
    Assertion(Vertex_stride == stride, "The strides of all elements must be the same in a vertex layout!");

    m_format_mask |= 1u << format;
    m_components.push_back({format, static_cast<std::uint32_t>(stride), static_cast<std::uint32_t>(offset)});
}

bool vertex_layout::operator==(const vertex_layout& other) const
{
    if (m_format_mask != other.m_format_mask || m_components.size() != other.m_components.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        const component& a = m_components[i];
        const component& b = other.m_components[i];
        if (a.format != b.format || a.stride != b.stride || a.offset != b.offset) {
            return false;
        }
    }
    return true;
}

// Each component is hashed on its own before being folded in, so format, offset and stride stay
// grouped. An empty layout still mixes in its zero mask.
std::size_t vertex_layout::hash() const
{
    std::uint32_t seed = layout_hash_combine(0, layout_hash_value(m_format_mask));
    for (const component& c : m_components) {
        std::uint32_t component_hash = 0;
        component_hash = layout_hash_combine(component_hash, layout_hash_value(static_cast<std::uint32_t>(c.format)));
        component_hash = layout_hash_combine(component_hash, layout_hash_value(c.offset));
        component_hash = layout_hash_combine(component_hash, layout_hash_value(c.stride));
        seed = layout_hash_combine(seed, component_hash);
    }
    return seed;
}
