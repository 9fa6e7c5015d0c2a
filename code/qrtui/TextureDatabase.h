// The textures and style sheets documents share: each image source is loaded
// once per render interface and each sheet file read once, until a reload
// (or the interface's shut-down) releases them all so that changed files are
// read again. Main thread only.
#pragma once

#include "qrtui/core.h"

#include <memory>
#include <string>

namespace qrtui {

struct TextureResource {
    std::string source;
    core::RenderInterface* render_interface = nullptr;
    core::TextureHandle handle = 0; // 0 when the image did not load, or was released
    core::Vector2i dimensions;
    // The image could not be loaded.
    bool missing = false;
};

// The texture of the source for the render interface, loading it the first
// time; a failed load is kept (handle 0, missing) until the next release.
// Logs nothing: who asked for it says that it is missing.
std::shared_ptr<TextureResource> FetchTexture(const std::string& source, core::RenderInterface* render_interface);
// Releases every texture's handle (holders keep empty records).
void ReleaseTextures();

// A style sheet's text as read from its file and checked; false when the
// file cannot be read.
bool FetchStyleSheet(const std::string& source, std::string& text);
void ClearStyleSheetCache();

} // namespace qrtui
