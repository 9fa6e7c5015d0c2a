// The team, species, sound, music, intelligence, particle effect, decal,
// weapon, weapon explosion, muzzle flash, armor, object type, fireball,
// artillery strike, ship, message, cutscene, briefing icon, starfield, nebula,
// lightning, AI class and AI profile table readers, the reader of operators
// declared for Lua, the scripting table reader (its code compiled, never run),
// the HUD gauges table, the control defaults table, the HUD colour file,
// medal, help overlay, main hall and credits table readers on arbitrary text:
// each reads the same input as its own file, from a fresh state.
#include "fuzz_game.h"
#include "fuzz_files.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "cutscene/cutscenes.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "hud/hudartillery.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudparse.h"
#include "iff_defs/iff_defs.h"
#include "io/controlsconfig.h"
#include "io/controlsconfig_defaults.h"
#include "localization/localize.h"
#include "gamehelp/contexthelp.h"
#include "menuui/credits.h"
#include "menuui/mainhallmenu.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionmessage.h"
#include "nebula/neb2.h"
#include "osapi/dialogs.h"
#include "parse/parselo_modular.h"
#include "scripting/scripting.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/lua_sexp_table.h"
#include "sexp/sexp_help.h"
#include "sexp/sexp_menus.h"
#include "sexp/sexp_operators.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "ship/warp_params.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "utils/unicode.h"
#include "hud/hudartillery.h"
#include "weapon/muzzleflash.h"
#include "weapon/weapon.h"
#include "weapon/weapon_local.h"

#include "particle/ParticleManager.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The standard sound environments; the sound tables add to them.
std::size_t Standard_environments = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The input is "species.tbl"; the tables read by a fixed name read it
    // under theirs.
    fuzz::start_game_folder("species.tbl", "tables");
    const std::string& input = fuzz::input_path();
    for (const char* name :
         {"iff_defs.tbl", "messages.tbl", "icons.tbl", "ai.tbl", "cutscenes.tbl", "nebula.tbl", "lightning.tbl",
             "controlconfigdefaults.tbl", "medals.tbl"}) {
        const std::string alias = input.substr(0, input.rfind('/') + 1) + name;
        if (symlink("species.tbl", alias.c_str()) != 0) {
            return 1;
        }
    }
    // The HUD colour file lives with the pilots.
    const std::string data = input.substr(0, input.rfind("/tables/"));
    if (mkdir((data + "/players").c_str(), 0755) != 0 ||
        symlink("../tables/species.tbl", (data + "/players/" + HUD_CONFIG_COLOR_FILE).c_str()) != 0) {
        return 1;
    }
    cfile_rescan_roots();
    // Declared operators register at once from here on.
    dynamic_sexp_init();
    // Weapon entries load the animations they name and build particle effects.
    fuzz::start_stub_bitmaps();
    particle::ParticleManager::init();
    Standard_environments = EFX_presets.size();
    // Fatal reports of bad tables (an illegal homing type, too many classes)
    // and warnings throw here and end that reader; assertions still end the run.
    // Localisation has started before the tables are read.
    Xstr_inited = true;
    Cmdline_noninteractive = false;
    Cmdline_noparseerrors = true;
    dialog_exception_mode = true;
    // The scripting tables compile their code into the one Lua state.
    if (!The_script_state.create_lua_state()) {
        return 1;
    }
    return 0;
}

namespace {

template <typename Read>
void read_guarded(Read read)
{
    try {
        read();
    } catch (const os::dialogs::ErrorException&) {
    } catch (const os::dialogs::WarningException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::write_input(data, size);

    Num_iff_colors = 0;
    read_guarded([] { iff_table_read(); });

    Species_info.clear();
    read_guarded([] { species_table_read("species.tbl"); });

    // After the species, whose flyby sounds the sound tables give.
    Snds.clear();
    Snds_iface.clear();
    Snds_iface_handle.clear();
    EFX_presets.resize(Standard_environments);
    read_guarded([] { gamesnd_parse_sounds_file("species.tbl"); });

    Num_soundtracks = 0;
    Num_music_files = 0;
    read_guarded([] { event_music_parse_musictbl("species.tbl"); });

    Intel_entries.clear();
    Intel_entries_loaded = false;
    read_guarded([] { intel_table_read(); });

    // Before the weapons, which name effects and decal definitions.
    particle::ParticleManager::shutdown();
    particle::ParticleManager::init();
    read_guarded([] { particle_effect_table_read("species.tbl"); });
    decals_close();
    read_guarded([] { decals_read_table("species.tbl"); });

    Weapon_info.clear();
    Spawn_names.clear();
    Removed_weapon_names.clear();
    Damage_type_names.clear();
    Ssm_name_reference_weapons.clear();
    Ssm_name_references.clear();
    Ssm_number_reference_weapons.clear();
    Ssm_number_references.clear();
    read_guarded([] { weapons_tbl_parse("species.tbl"); });
    // The strike references and the statistics dump over what was read.
    Ssm_strike_types.assign(2, ssm_info());
    std::strcpy(Ssm_strike_types[1].name, "Strike");
    read_guarded([] { ssm_reference_validate(); });
    Cmdline_spew_weapon_stats = 2;
    read_guarded([] { weapon_stats_dump(); });
    Cmdline_spew_weapon_stats = 0;

    Weapon_explosions.clear();
    Weapon_expl_lod_counts.clear();
    read_guarded([] { weapon_expl_tbl_parse("species.tbl"); });

    Mflash_info.clear();
    read_guarded([] { mflash_tbl_parse("species.tbl"); });

    Armor_types.clear();
    read_guarded([] { parse_armor_table("species.tbl"); });

    Ship_types.clear();
    Ai_tp_list.clear();
    read_guarded([] {
        parse_object_type_table("species.tbl");
        ship_types_resolve_names();
    });

    // Read as the main table and again as a modular one over it.
    Num_fireball_types = 0;
    read_guarded([] { fireball_table_read("species.tbl"); });
    Parsing_modular_table = true;
    read_guarded([] { fireball_table_read("species.tbl"); });
    Parsing_modular_table = false;

    // After the weapons and fireballs its entries name; read twice, so that
    // the second pass replaces the first's entries by name.
    Ssm_strike_types.clear();
    read_guarded([] { ssm_parse_table("species.tbl"); });
    read_guarded([] { ssm_parse_table("species.tbl"); });
    read_guarded([] { ssm_parse_table(nullptr); });

    Ship_info.clear();
    Ship_templates.clear();
    Removed_ship_classes.clear();
    Default_player_ship[0] = '\0';
    Engine_wash_info.clear();
    Wing_formations.clear();
    Warp_param_table.clear();
    read_guarded([] { parse_ship_table("species.tbl"); });
    read_guarded([] { ship_check_classes(); });

    // After the ship classes its configurations name; once with the ships
    // counted as read and once without, and on either radar style.
    hud_default_gauges.clear();
    for (ship_info& sip : Ship_info) {
        sip.hud_gauges.clear();
    }
    // No language table is read here; the radars' infinity glyph asks one
    // unless the text is in the wide mode.
    const bool unicode = unicode_text_mode;
    unicode_text_mode = true;
    Ship_tables_read = true;
    read_guarded([] { hud_gauges_tbl_parse("species.tbl"); });
    Ship_tables_read = false;
    Cmdline_orb_radar = true;
    read_guarded([] { hud_gauges_tbl_parse("species.tbl"); });
    Cmdline_orb_radar = false;
    read_guarded([] { hud_gauges_tbl_parse(nullptr); });
    read_guarded([] { hud_apply_config_to_gauges(); });
    unicode_text_mode = unicode;
    hud_default_gauges.clear();

    Messages.clear();
    Message_avis.clear();
    Message_waves.clear();
    read_guarded([] { messages_table_read(); });

    read_guarded([] { hud_config_set_defaults(); });

    Starfield_bitmap_defs.clear();
    Sun_defs.clear();
    Motion_debris_normal_count = 0;
    Motion_debris_nebula_count = 0;
    read_guarded([] { starfield_parse_table("species.tbl"); });

    read_guarded([] { nebula_parse_table(); });
    read_guarded([] { nebula_lightning_parse_table(); });

    read_guarded([] { ai_classes_read(); });
    ai_profiles_close();
    read_guarded([] { ai_profiles_read_table("species.tbl"); });

    read_guarded([] { cutscenes_read_table(); });
    if (!Cutscenes.empty()) {
        read_guarded([] { cutscene_mark_viewable(Cutscenes.back().filename); });
    }

    // Operators declared for Lua, dropped again with the table entries they made.
    {
        static const std::size_t operators = Operators.size();
        static const std::size_t submenus = op_submenu.size();
        static const std::size_t help = Operator_help.size();
        read_guarded([] { parse_lua_sexp_table("species.tbl"); });
        dynamic_sexp_drop_lua();
        Operators.resize(operators);
        op_submenu.resize(submenus);
        Operator_help.resize(help);
    }

    // Over the built-in actions each time; the override sections change the
    // actions, and the presets grow with every section.
    control_defaults_build();
    read_guarded([] { control_defaults_table_load(); });

    read_guarded([] { medals_table_read(); });

    // Read as the main table and again as a modular part over it; the lists
    // a count grows by stay bounded by the text.
    Main_hall_defines.clear();
    read_guarded([] { main_hall_table_read("species.tbl"); });
    Parsing_modular_table = true;
    read_guarded([] { main_hall_table_read("species.tbl"); });
    Parsing_modular_table = false;
    if (!Main_hall_defines.empty()) {
        read_guarded([] { main_hall_get_by_name(Main_hall_defines.back().front().name); });
    }
    Main_hall_defines.clear();

    // Twice: the first read as the first table, the second after it.
    credits_reset();
    read_guarded([] { credits_parse_table("species.tbl"); });
    read_guarded([] { credits_parse_table("species.tbl"); });
    credits_reset();

    // Twice, so that the second read redefines the overlays of the first.
    help_overlay_clear();
    read_guarded([] { help_overlay_read_table("species.tbl"); });
    read_guarded([] { help_overlay_read_table("species.tbl"); });
    help_overlay_clear();

    // Scripting tables: blocks are read and their code compiled; nothing runs.
    The_script_state.get_conditional_hooks().clear();
    try {
        read_guarded([] { script_parse_table("species.tbl"); });
    } catch (const os::dialogs::LuaErrorException&) {
    }
    The_script_state.get_conditional_hooks().clear();

    // The icon table is read after a species table that gave species.
    if (!Species_info.empty()) {
        read_guarded([] { brief_icons_read(); });
    }
    return 0;
}
