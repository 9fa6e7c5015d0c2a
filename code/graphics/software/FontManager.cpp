/*
 * Builds fonts from bitmap or TrueType files and hands out raw pointers to them, while static
 * containers keep ownership until close(). A create call first looks for the file's data in a
 * cache keyed by file name, loads it on a miss, then appends a new font object to the list. A
 * font's position in that list is its index, so creation order decides the numbers that getFont,
 * getFontIndex and setCurrentFontByIndex work with. The current font is a plain pointer into the
 * same list, and close() invalidates it together with every pointer handed out before.
 */
#include "graphics/software/FontManager.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/paths/PathRenderer.h"

#include <algorithm>

namespace font {

// Fonts are held through unique_ptr, so the raw pointers returned by the create methods stay valid
// when the vector grows and moves its elements.
std::vector<std::unique_ptr<MVFont>> FontManager::fonts;
MVFont* FontManager::currentFont = nullptr;
std::map<std::string, std::unique_ptr<vfnt_data>> FontManager::bitmapFontData;
std::map<std::string, FontManager::TrueTypeData> FontManager::trueTypeData;

// Returns the cached record on a hit. A failed load is not cached, so asking again for the same
// name tries the file again.
vfnt_data* FontManager::loadBitmapFontData(const std::string& fileName)
{
    auto it = bitmapFontData.find(fileName);
    if (it != bitmapFontData.end()) {
        return it->second.get();
    }
    std::unique_ptr<vfnt_data> data = vfnt_load(fileName.c_str());
    if (!data) {
        return nullptr;
    }
    vfnt_data* raw = data.get();
    bitmapFontData.emplace(fileName, std::move(data));
    // The pointer is taken before the owner moves into the map, which keeps it.
    // cppcheck-suppress returnDanglingLifetime
    return raw;
}

// Two calls with one file name give two list entries that share one vfnt_data record. The record
// belongs to bitmapFontData, not to the font.
VFNTFont* FontManager::createBitmapFont(const std::string& fileName)
{
    vfnt_data* data = loadBitmapFontData(fileName);
    if (data == nullptr) {
        return nullptr;
    }
    auto font = std::make_unique<VFNTFont>(data);
    VFNTFont* raw = font.get();
    fonts.push_back(std::move(font));
    return raw;
}

// The cache key is the file name alone: sizes 12 and 18 of one file share the bytes but become
// separate fonts, each with its own createFontMem call.
NVGFont* FontManager::createTrueTypeFont(const std::string& fileName, float size)
{
    auto it = trueTypeData.find(fileName);
    if (it == trueTypeData.end()) {
        cfile_stream* fp = cfile_open(LOCATION, fileName.c_str(), "rb", CFILE_NORMAL, CF_TYPE_ANY);
        if (fp == nullptr) {
            log_printf("Couldn't open font file \"%s\"\n", fileName.c_str());
            return nullptr;
        }
        const int length = cfilelength(fp);
        TrueTypeData data;
        if (length > 0) {
            data.bytes.reset(new (std::nothrow) ubyte[static_cast<std::size_t>(length)]);
        }
        // The nothrow new gives null when memory runs out, and a length of zero or less skips the
        // allocation, so this one test covers both.
        if (!data.bytes) {
            log_printf("Couldn't allocate %zu bytes for reading font file \"%s\"!\n",
                static_cast<std::size_t>(length > 0 ? length : 0), fileName.c_str());
            cfile_close(fp);
            return nullptr;
        }
        data.size = static_cast<std::size_t>(length);
        const int read = cfread(data.bytes.get(), 1, length, fp);
        cfile_close(fp);
        if (read != length) {
            log_printf("Error while reading font data from \"%s\"\n", fileName.c_str());
            return nullptr;
        }
        // Stored after a complete read, so a short read leaves nothing in the cache and the bytes
        // are freed with the local.
        it = trueTypeData.emplace(fileName, std::move(data)).first;
    }

    // The renderer receives a pointer to the map's own buffer, which stays in place while other
    // entries are added.
    const int handle =
        graphics::paths::PathRenderer::instance->createFontMem(fileName.c_str(), it->second.bytes.get(), it->second.size);
    if (handle < 0) {
        log_printf("Couldn't couldn't create font for file \"%s\"\n", fileName.c_str());
        return nullptr;
    }
    auto font = std::make_unique<NVGFont>();
    font->setHandle(handle);
    font->setSize(size);
    NVGFont* raw = font.get();
    fonts.push_back(std::move(font));
    return raw;
}

// With duplicate names the font created first wins.
MVFont* FontManager::getFontByName(const std::string& name)
{
    for (auto& f : fonts) {
        if (f->getName() == name) {
            return f.get();
        }
    }
    return nullptr;
}

MVFont* FontManager::getFontByFileName(const std::string& fileName)
{
    for (auto& f : fonts) {
        if (f->getFilename() == fileName) {
            return f.get();
        }
    }
    return nullptr;
}

int FontManager::getFontIndex(const MVFont* font)
{
    if (font == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].get() == font) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

MVFont* FontManager::getFont(int index)
{
    if (index < 0 || index >= static_cast<int>(fonts.size())) {
        return nullptr;
    }
    return fonts[index].get();
}

void FontManager::setCurrentFont(MVFont* font)
{
    Assertion(font != NULL, "New font pointer may not be NULL!");
    if (font != nullptr) {
        currentFont = font;
    }
}

void FontManager::setCurrentFontByIndex(int index)
{
    Assertion(index >= 0 && index < (int) fonts.size(), "Invalid font index %d given!", index);
    if (index < 0 || index >= static_cast<int>(fonts.size())) {
        return;
    }
    setCurrentFont(fonts[index].get());
}

int FontManager::getCurrentFontIndex()
{
    return getFontIndex(currentFont);
}

void FontManager::close()
{
    // The atlas bitmaps point into the records' memory: they go first.
    for (auto& entry : bitmapFontData) {
        if (entry.second->atlas_bitmap >= 0 && bm_is_valid(entry.second->atlas_bitmap)) {
            bm_release(entry.second->atlas_bitmap, true);
        }
    }
    bitmapFontData.clear();
    trueTypeData.clear();
    fonts.clear();
    currentFont = nullptr;
}

// Scans in index order, so it agrees with getFontByName on which duplicate is found.
int font_index_by_name(const char* name)
{
    for (int i = 0; i < FontManager::fontCount(); ++i) {
        if (FontManager::getFont(i)->getName() == name) {
            return i;
        }
    }
    return -1;
}

} // namespace font
