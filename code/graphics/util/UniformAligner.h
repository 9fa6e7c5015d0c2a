// Lays out uniform block elements inside a byte range at the offset alignment
// the driver demands, with an optional header before the first element. Used
// through the slices of the uniform buffer manager.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>

class UniformAligner {
public:
    // No data, alignment 1.
    UniformAligner();
    // buffer is not owned; it must hold buffer_size bytes. An alignment of 0
    // or 1 packs without padding.
    UniformAligner(std::uint8_t* buffer, std::size_t buffer_size, std::size_t required_alignment,
        std::size_t element_size, std::size_t header_size);

    // The next element's bytes.
    void* addElement();
    // Checks that T is the element size the range was laid out for.
    template <typename T>
    T* addTypedElement()
    {
        Assertion(sizeof(T) == _dataSize,
            "Sizes of template parameter and runtime size do not match! This probably uses the wrong type.");
        return static_cast<T*>(addElement());
    }

    // The first bytes of the range.
    void* getHeader() { return _buffer; }
    template <typename THeader>
    THeader* getHeader()
    {
        Assertion(sizeof(THeader) == _headerSize, "Header size does not match requested header type!");
        return static_cast<THeader*>(getHeader());
    }

    // Offset of element index from the start of the range.
    std::size_t getOffset(std::size_t index) const;
    // Offset of the last added element.
    std::size_t getCurrentOffset() const;
    std::size_t getNumElements() const { return _numElements; }
    std::size_t getSize() const { return _buffer_size; }
    const std::uint8_t* getData() const { return _buffer; }

    // Bytes a range of num_elements elements and a header takes.
    static std::size_t getBufferSize(std::size_t required_alignment, std::size_t num_elements,
        std::size_t element_size, std::size_t header_size);

private:
    std::size_t align(std::size_t value) const;

    std::size_t _requiredAlignment = 1;
    std::uint8_t* _buffer = nullptr;
    std::size_t _buffer_size = 0;
    std::size_t _buffer_offset = 0; // where the next element goes
    std::size_t _numElements = 0;
    std::size_t _dataSize = 0;   // element size as requested
    std::size_t _headerSize = 0; // header size as requested
};
