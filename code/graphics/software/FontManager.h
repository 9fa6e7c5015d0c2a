// The font list: every font by its number (its place in the list), the current
// font, and the caches of bitmap font data and TrueType file bytes, filled
// from the fonts table ("fonts.tbl" and "*-fnt.tbm"). Main thread only.
#pragma once

#include "graphics/software/font.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace font {

class FontManager {
public:
    // Loads (or reuses) the file's data and appends a font on it; null when
    // the data cannot be loaded.
    static VFNTFont* createBitmapFont(const std::string& fileName);
    // Loads (or reuses) the file's bytes, registers them with the path
    // renderer and appends a font of that size; null on failure.
    static NVGFont* createTrueTypeFont(const std::string& fileName, float size);
    static vfnt_data* loadBitmapFontData(const std::string& fileName);

    static MVFont* getFontByName(const std::string& name);
    static MVFont* getFontByFileName(const std::string& fileName);
    static int getFontIndex(const MVFont* font);

    static void setCurrentFont(MVFont* font);
    static void setCurrentFontByIndex(int index);
    static MVFont* getCurrentFont() { return currentFont; }
    static int getCurrentFontIndex();
    static int fontCount() { return static_cast<int>(fonts.size()); }
    static bool isReady() { return currentFont != nullptr; }
    static MVFont* getFont(int index);

    // fonts_close's work.
    static void close();

private:
    friend bool fonts_initialised();
    struct TrueTypeData {
        std::unique_ptr<ubyte[]> bytes;
        std::size_t size = 0;
    };
    static std::vector<std::unique_ptr<MVFont>> fonts;
    static MVFont* currentFont;
    static std::map<std::string, std::unique_ptr<vfnt_data>> bitmapFontData;
    static std::map<std::string, TrueTypeData> trueTypeData;
};

// Reads the fonts table (once) and makes font 0 current; at least three fonts
// must load.
void fonts_init();
void fonts_close();
bool fonts_initialised();

// Index of the first font with that name, -1 when none.
int font_index_by_name(const char* name);

// The fonts table reader's work on one file (fonts_init reads the main table
// and the modular tables with it).
void fonts_parse_table(const char* filename);

} // namespace font
