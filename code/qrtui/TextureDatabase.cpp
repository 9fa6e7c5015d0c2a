/*
 * Keeps two process-wide caches, textures per render interface and source, and style sheet text
 * per source. A fetch answers from its table first and loads only on a miss. Entries stay until
 * ReleaseTextures or ClearStyleSheetCache empties the table, so a changed file is seen only after
 * that.
 */
#include "qrtui/TextureDatabase.h"

#include "qrtui/SoundPlugin.h"

#include <map>
#include <utility>

namespace qrtui {

namespace {

using TextureKey = std::pair<core::RenderInterface*, std::string>;

std::map<TextureKey, std::shared_ptr<TextureResource>>& textures()
{
    // Never destroyed: the textures go in ReleaseTextures, while the render
    // interface stands.
    static auto* table = new std::map<TextureKey, std::shared_ptr<TextureResource>>;
    return *table;
}

std::map<std::string, std::string>& style_sheets()
{
    static auto* table = new std::map<std::string, std::string>;
    return *table;
}

} // namespace

std::shared_ptr<TextureResource> FetchTexture(const std::string& source, core::RenderInterface* render_interface)
{
    if (source.empty() || render_interface == nullptr) {
        return nullptr;
    }
    // The interface is part of the key because a handle is released through the interface that
    // loaded it.
    const TextureKey key(render_interface, source);
    auto& table = textures();
    const auto found = table.find(key);
    if (found != table.end()) {
        return found->second;
    }
    auto resource = std::make_shared<TextureResource>();
    resource->source = source;
    resource->render_interface = render_interface;
    core::TextureHandle handle = 0;
    core::Vector2i dimensions;
    if (render_interface->LoadTexture(handle, dimensions, source)) {
        resource->handle = handle;
        resource->dimensions = dimensions;
    } else {
        // A failed load is cached too: later fetches get this same resource, with handle 0,
        // without trying again.
        resource->missing = true;
    }
    table.emplace(key, resource);
    return resource;
}

void ReleaseTextures()
{
    auto& table = textures();
    for (auto& entry : table) {
        TextureResource& resource = *entry.second;
        if (resource.handle != 0) {
            resource.render_interface->ReleaseTexture(resource.handle);
            // Callers may still share the resource after the table drops it; zeroing keeps them
            // from seeing a released handle.
            resource.handle = 0;
        }
        resource.dimensions = core::Vector2i();
    }
    table.clear();
}

bool FetchStyleSheet(const std::string& source, std::string& text)
{
    auto& table = style_sheets();
    const auto found = table.find(source);
    if (found != table.end()) {
        text = found->second;
        return true;
    }
    std::string raw;
    if (!core::ReadWholeFile(source, raw)) {
        // Unlike a missing texture, a failed read is not remembered, and text is left untouched.
        return false;
    }
    text = check_sound_properties(raw);
    table.emplace(source, text);
    return true;
}

void ClearStyleSheetCache()
{
    style_sheets().clear();
}

} // namespace qrtui
