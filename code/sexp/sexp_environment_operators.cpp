// The skybox model and ambient light operators, and the replays a client
// runs for the environment records a host writes.
#include "sexp/sexp_environment_operators.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_turret_actions.h"

#include "globalincs/pstypes.h"
#include "graphics/light/light.h"
#include "mission/missionparse.h"
#include "network/multi_sexp.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "starfield/starfield.h"

namespace
{

using sexp_actions::node_is_true;

// Room for a name of 32 characters and its terminating zero.
constexpr int SKYBOX_NAME_LENGTH = 33;
constexpr int SKYBOX_DEFAULT_FLAGS = 0x1C0100;

// One optional argument word and the render flag bit it governs; `set` tells whether the word
// turns the bit on or clears it.
struct skybox_keyword {
    const char* word;
    int bit;
    bool set;
};

// The first four bits are the ones that make up SKYBOX_DEFAULT_FLAGS, so their words can only
// clear them; the last two are absent from the default and are added.
const skybox_keyword Skybox_keywords[] = {
    {"add-lighting", 0x100, false},
    {"no-transparency", 0x40000, false},
    {"add-zbuffer", 0x80000, false},
    {"add-culling", 0x100000, false},
    {"no-glowmaps", 0x8000000, true},
    {"force-clamp", 0x20000000, true},
};

// A colour component read from one argument: false when it is not a number;
// values outside 0 to 255 become 0.
bool read_component(int node, int& value)
{
    if (!sexp_actions::read_number(node, value)) {
        return false;
    }
    if (value < 0 || value > 255) {
        value = 0;
    }
    return true;
}

// The record holds one integer, the object class; the operator code is not in it, so each replay
// supplies its own.
void clear_objects_replay(int op_code)
{
    int object_class = -1;
    Current_sexp_network_packet.get_int(object_class);
    sexp_clear_objects(op_code, object_class);
}

} // namespace

void sexp_set_skybox_model(int node)
{
    if (node < 0) {
        return;
    }
    char name[SKYBOX_NAME_LENGTH] = {};
    safe_string_copy(__FILE__, __LINE__, name, sizeof(name), CTEXT(node));

    int n = CDR(node);
    // A missing second argument counts as true, so giving only a model name also restarts the
    // animation.
    if (n < 0 || node_is_true(n)) {
        Skybox_timestamp = 0;
    }
    n = CDR(n);

    int flags = SKYBOX_DEFAULT_FLAGS;
    for (; n >= 0; n = CDR(n)) {
        const char* word = CTEXT(n);
        bool known = false;
        for (const skybox_keyword& keyword : Skybox_keywords) {
            if (stricmp_ascii(word, keyword.word) == 0) {
                // Words accumulate on the default: "add-lighting" alone turns 0x1C0100 into
                // 0x1C0000, and "no-glowmaps" after it gives 0x81C0000.
                flags = keyword.set ? flags | keyword.bit : flags & ~keyword.bit;
                known = true;
                break;
            }
        }
        // An unknown word is reported and skipped; the words after it still apply.
        if (!known) {
            report_warning(LOCATION, "Invalid flag passed to set-skybox-model: %s\n", word);
        }
    }

    const char* model = name;
    // Only the model is swapped here, so the flags and the restart apply to the mission's own
    // model as well.
    if (stricmp_ascii(name, "default") == 0) {
        model = The_mission.skybox_model_file;
    }
    starfield_set_skybox_model(model, nullptr, flags);
}

void sexp_update_ambient_light(int packed_rgb)
{
    // For 0x1E140A this gives red 10, green 20 and blue 30. Bits above 23 are dropped, so the
    // stored level never carries them.
    const int red = packed_rgb & 0xFF;
    const int green = (packed_rgb >> 8) & 0xFF;
    const int blue = (packed_rgb >> 16) & 0xFF;
    The_mission.ambient_light_rgb = red | (green << 8) | (blue << 16);
    gr_set_ambient_light(red, green, blue);
}

void sexp_set_ambient_light(int node)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    const int green_node = CDR(node);
    // All three components are read before anything changes: if one is not a number, the light
    // stays as it was and no record is written.
    if (!read_component(node, red) || !read_component(green_node, green) ||
        !read_component(CDR(green_node), blue)) {
        return;
    }
    const int packed = red | (green << 8) | (blue << 16);
    sexp_update_ambient_light(packed);

    sexp_network_packet& packet = Current_sexp_network_packet;
    // The record is the packed level as a single integer, which
    // multi_sexp_set_ambient_light_replay reads back; both must change together.
    packet.start_callback();
    packet.send_int(packed);
    packet.end_callback();
}

void multi_sexp_set_ambient_light_replay()
{
    int packed = 0;
    Current_sexp_network_packet.get_int(packed);
    // Goes to the shared update rather than the operator, so replaying writes no new record.
    sexp_update_ambient_light(packed);
}

void multi_sexp_clear_weapons_replay()
{
    clear_objects_replay(OP_CLEAR_WEAPONS);
}

void multi_sexp_clear_debris_replay()
{
    clear_objects_replay(OP_CLEAR_DEBRIS);
}
