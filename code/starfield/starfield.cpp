#include "starfield/starfield.h"

#include "parse/string_utils.h"

std::vector<starfield_bitmap> Starfield_bitmaps;
std::vector<starfield_bitmap> Sun_bitmaps;
std::vector<int> Backgrounds_to_preload;
bool Nebula_switched_by_sexp = false;
int Skybox_model_instance = -1;
int Num_stars = 500;
std::vector<background_t> Backgrounds;
int Cur_background = -1;

namespace {

int starfield_lookup(const std::vector<starfield_bitmap>& table, const char* name)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (stricmp_ascii(table[i].filename.c_str(), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

int starfield_bitmap_lookup(const char* name)
{
    return starfield_lookup(Starfield_bitmaps, name);
}

int starfield_sun_lookup(const char* name)
{
    return starfield_lookup(Sun_bitmaps, name);
}

void stars_clear_backgrounds()
{
    Backgrounds.clear();
    Cur_background = -1;
}

int starfield_pick_background()
{
    return Backgrounds.empty() ? -1 : 0;
}

void starfield_load_background(int background_idx)
{
    Cur_background = background_idx >= 0 && static_cast<std::size_t>(background_idx) < Backgrounds.size()
                         ? background_idx
                         : -1;
}

void starfield_draw(int /*show_suns*/, int /*show_background*/) {}
