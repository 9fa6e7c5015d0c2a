/*
 * Places elements at a fixed stride after the header, with header and element sizes each rounded
 * up to the alignment. addElement advances a running offset, getOffset computes the same position
 * by multiplication and getBufferSize the space to reserve, so all three must round alike.
 */
#include "graphics/util/UniformAligner.h"

namespace {

std::size_t uniform_align(std::size_t value, std::size_t alignment)
{
    if (alignment <= 1) {
        return value;
    }
    // Integer division makes this work for alignments that are not powers of two as well: 412 at
    // 256 gives 667 / 256 = 2, hence 512.
    return (value + alignment - 1) / alignment * alignment;
}

} // namespace

UniformAligner::UniformAligner() = default;

UniformAligner::UniformAligner(std::uint8_t* buffer, std::size_t buffer_size, std::size_t required_alignment,
    std::size_t element_size, std::size_t header_size)
    : _requiredAlignment(required_alignment), _buffer(buffer), _buffer_size(buffer_size),
      _buffer_offset(uniform_align(header_size, required_alignment)), _dataSize(element_size),
      _headerSize(header_size)
{
}

std::size_t UniformAligner::align(std::size_t value) const
{
    return uniform_align(value, _requiredAlignment);
}

void* UniformAligner::addElement()
{
    Assertion(_buffer_offset + _dataSize <= _buffer_size,
        "Not enough space in the buffer for adding another element! Check the number of elements the buffer was "
        "allocated with!");

    void* element = _buffer + _buffer_offset;
    _buffer_offset += align(_dataSize);
    ++_numElements;
    return element;
}

std::size_t UniformAligner::getOffset(std::size_t index) const
{
    // With a 412-byte header, 96-byte elements and alignment 256, index 2 lies at 512 + 2 * 256 =
    // 1024.
    const std::size_t offset = align(_headerSize) + index * align(_dataSize);
    Assertion(offset < _buffer_size, "Invalid index specified!");
    return offset;
}

std::size_t UniformAligner::getCurrentOffset() const
{
    // Requires at least one added element, as the unsigned index would wrap around at zero.
    return getOffset(_numElements - 1);
}

std::size_t UniformAligner::getBufferSize(std::size_t required_alignment, std::size_t num_elements,
    std::size_t element_size, std::size_t header_size)
{
    return uniform_align(header_size, required_alignment) +
           num_elements * uniform_align(element_size, required_alignment);
}
