// The "texture" handle: a bitmap of the bitmap manager as scripts hold it.
// A value does not own a load count of its bitmap; when a value goes (Lua
// collects it, or a native copy ends) the bitmap is released only if nothing
// else keeps it loaded.
#pragma once

#include "scripting/ade.h"

struct texture_handle {
    // -1 names nothing.
    int handle = -1;

    texture_handle() = default;
    explicit texture_handle(int bitmap) : handle(bitmap) {}
    texture_handle(const texture_handle&) = default;
    texture_handle& operator=(const texture_handle&) = default;
    // The source is left naming nothing, so only one of the two releases.
    texture_handle(texture_handle&& other) noexcept : handle(other.handle) { other.handle = -1; }
    texture_handle& operator=(texture_handle&& other) noexcept
    {
        if (this != &other) {
            handle = other.handle;
            other.handle = -1;
        }
        return *this;
    }
    // Releases the bitmap when the value is valid and the bitmap's load count
    // is below 1; otherwise nothing happens.
    ~texture_handle();

    // The bitmap manager runs and the handle's slot still holds this handle.
    bool isValid() const;
};

const ade_obj<texture_handle>& l_Texture();
