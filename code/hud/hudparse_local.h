// The generic half of reading one gauge entry: the common placement, colour
// and font keys, construction of the gauge's class, and filing the finished
// gauge into the default list or one copy per named ship class.
#pragma once

#include "hud/hud.h"
#include "hud/hudparse.h"
#include "ship/ship.h"

#include <memory>
#include <utility>

namespace hudparse {

// The common settings read before the gauge is constructed.
struct common_keys {
    int r = 255, g = 255, b = 255;
    bool colour_given = false;
    char cockpit_target[HUD_GAUGE_NAME_LENGTH] = {};
    int canvas_w = 0, canvas_h = 0;
    int display_offset_x = 0, display_offset_y = 0;
    int display_w = 0, display_h = 0;
};

// Reads the common keys of the entry at the parse position into settings and
// keys (everything before the gauge itself is constructed).
void read_common_keys(gauge_load_settings* settings, common_keys* keys);
// Gives the newly built gauge the common settings.
void apply_common_keys(const gauge_load_settings& settings, const common_keys& keys, HudGauge* gauge);
// Files the gauge, or its copies made by copy, into the lists the settings name.
void add_to_lists(const gauge_load_settings& settings, std::unique_ptr<HudGauge> gauge,
    std::unique_ptr<HudGauge> (*copy)(const HudGauge&));

// Helpers of the type loaders. The "a / b" defaults: a for the 640 x 480
// interface layout, b for the 1024 x 768 one.
bool hi_res();
int by_res(int low, int high);
float by_res(float low, float high);
const char* by_res(const char* low, const char* high);
// The built-in placement, in effect unless the entry places the gauge itself.
void place(gauge_load_settings* settings, float origin_x, float origin_y, int low_x, int low_y, int high_x,
    int high_y, bool slew);
// Optional keys, each tried once; the value keeps its default when absent.
void read_file_key(const char* key, char* buffer); // MAX_FILENAME_LEN bytes
void read_int_key(const char* key, int* value);
void read_float_key(const char* key, float* value);
void read_bool_key(const char* key, bool* value);
// A parenthesised pair; true when the key was there.
bool read_pair_key(const char* key, int* x, int* y);
bool read_colour4_key(const char* key, int rgba[4]);
// "left" 1, "right" 2, any other word 0.
int read_alignment_word();
void copy_name(char* buffer, const char* name); // MAX_FILENAME_LEN bytes

// The loaders of each family; false for a type not theirs.
bool load_weapon_or_aiming_gauge(int type, gauge_load_settings* settings);
bool load_status_gauge(int type, gauge_load_settings* settings);
bool load_target_gauge(int type, gauge_load_settings* settings);

} // namespace hudparse

template <class T>
std::unique_ptr<T> hud_gauge_load_common(gauge_load_settings* settings)
{
    hudparse::common_keys keys;
    hudparse::read_common_keys(settings, &keys);
    auto gauge = std::make_unique<T>();
    hudparse::apply_common_keys(*settings, keys, gauge.get());
    return gauge;
}

// As above with the gauge made by make (a class whose construction takes
// arguments read from the entry).
template <class T, class Make>
std::unique_ptr<T> hud_gauge_load_common(gauge_load_settings* settings, Make make)
{
    hudparse::common_keys keys;
    hudparse::read_common_keys(settings, &keys);
    std::unique_ptr<T> gauge = make();
    hudparse::apply_common_keys(*settings, keys, gauge.get());
    return gauge;
}

// A copy is always of the loaded gauge's own class, with every setting.
template <class T>
void hud_gauge_add_to_lists(const gauge_load_settings& settings, std::unique_ptr<T> gauge)
{
    hudparse::add_to_lists(settings, std::move(gauge), [](const HudGauge& loaded) -> std::unique_ptr<HudGauge> {
        return std::make_unique<T>(static_cast<const T&>(loaded));
    });
}
