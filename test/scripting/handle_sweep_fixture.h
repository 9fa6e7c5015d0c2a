// The world of the handle sweep: the harness's mission (with a second
// gunship) on the recording graphics back end, sound on the null device, the
// HUD table's scripted gauge, fonts, an interface document, a briefing, an
// intelligence entry, debris, an asteroid, a beam and an operator defined in
// Lua; the script system's Lua state with a handle of every type the
// registry holds (made by the makers below, valid and invalid ones) and the
// calls that hand every member of a type bad values. Script errors are
// answered with Continue and dropped.
#pragma once

#include "hud_gauge_table.h"
#include "lua_error_capture.h"
#include "script_chunk.h"
#include "script_graphics_fixture.h"
#include "script_world.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/collision_info.h"
#include "scripting/api/objs/color.h"
#include "scripting/api/objs/dockingbay.h"
#include "scripting/api/objs/eyepoint.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/hudgauge.h"
#include "scripting/api/objs/LuaSEXP.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/modelpath.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/order.h"
#include "scripting/api/objs/parse_object.h"
#include "scripting/api/objs/particle.h"
#include "scripting/api/objs/player.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/species.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/thrusters.h"
#include "scripting/arglist_parser.h"
#include "scripting/scripting.h"

#include "game_harness.h"
#include "gr_recorder.h"
#include "mediawriter.h"
#include "playback_fixture.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/UniformBufferManager.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudparse.h"
#include "hud/hudscripting.h"
#include "menuui/techmenu.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionlevel.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "parse/string_utils.h"
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/lua_values.h"
#include "qrtui/rocket_ui.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/LuaSEXP.h"
#include "sexp/sexp_operators.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/audiostr.h"
#include "sound/audiostr_local.h"
#include "species_defs/species_defs.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>
#include <SDL_hints.h>

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>


namespace scripting_test {


// The types are swept in this many groups, by their position among the
// registry's types.
constexpr int Sweep_groups = 6;

// Both ids must stay: set_world_globals looks them up for ELEMENT and ELEMENT_2 and uses the
// results without a null check.
const char* const Document_text = "<html><body><p id='first' class='a'>one</p><div id='second'>two</div>"
                                   "</body></html>";

// The Lua side: the calls, each through the handlers as a script makes them,
// and the values handed over.
const char* const Sweep_helpers = R"(
SWEEP = {}
function SWEEP.read(h, k) return h[k] end
function SWEEP.assign(h, k, v) h[k] = v end
function SWEEP.call(h, k, ...) return h[k](h, ...) end
function SWEEP.meta(h, k, ...) return rawget(getmetatable(h), k)(h, ...) end
function SWEEP.meta_second(h, k, v) return rawget(getmetatable(h), k)(v, h) end
function SWEEP.noop() end
SWEEP.plain = {
  n = 23,
  [2] = true, [3] = false, [4] = -1, [5] = 0, [6] = 1, [7] = 2, [8] = 7, [9] = 100, [10] = 1e10,
  [11] = -1e10, [12] = 0/0, [13] = math.huge, [14] = -math.huge, [15] = 0.5, [16] = '', [17] = 'x',
  [18] = string.rep('a', 300), [19] = {}, [20] = {1, 2, 3}, [21] = {x = 1, y = 'z'}, [22] = SWEEP.noop,
  [23] = -0.5,
}
SWEEP.handles = {}
function SWEEP.add(...)
  for i = 1, select('#', ...) do
    local h = select(i, ...)
    if type(h) == 'userdata' then SWEEP.handles[#SWEEP.handles + 1] = h end
  end
end
)";

// Where the handles come from: chunks run on the running mission, each
// adding what it makes with SWEEP.add. The globals named in capitals are set
// from the test beforehand.
const char* const Handle_makers[] = {
    // World objects, valid and not.
    "SWEEP.add(OBJECT, NO_OBJECT, mn.Ships['Alpha 1'], mn.Ships['Gunship'], mn.Ships['Courier'], "
    "mn.Ships['nobody'], mn.Ships[1])",
    "SWEEP.add(mn.createWeapon(tb.WeaponClasses['Viper'], nil, ba.createVector(0, 0, 120), mn.Ships['Alpha 1'], -1))",
    "SWEEP.add(mn.createWeapon(tb.WeaponClasses['Pulse Laser'], nil, ba.createVector(0, 10, 60)))",
    "SWEEP.add(mn.WaypointLists['Patrol'], mn.WaypointLists['Patrol'][1], mn.WaypointLists['none'])",
    "SWEEP.add(DEBRIS, ASTEROID, BEAM)",
    "SWEEP.add(mn.createExplosion(ba.createVector(0, 0, 50), 10, tb.FireballClasses[1], false))",
    // Parts of ships.
    "local s = mn.Ships['Gunship'] SWEEP.add(s.Textures, s[1], s['turret01'], s.PrimaryBanks, s.PrimaryBanks[1], "
    "s.SecondaryBanks, s.SecondaryBanks[1], s.TertiaryBanks, s.Orders, s.Physics, s.Shields, s.CockpitDisplays, "
    "s['turret01'].ModelPath, s['turret01'].ModelPath[1])",
    "local s = mn.Ships['Alpha 2'] s:giveOrder(ORDER_ATTACK, mn.Ships['Raider']) "
    "SWEEP.add(s.Orders, s.Orders[1], s[1], s.Physics)",
    "local s = mn.Ships['Alpha 1'] SWEEP.add(s.PrimaryBanks[1], s.SecondaryBanks[1])",
    "SWEEP.add(SUBSYSTEM, NO_SUBSYSTEM, ORDER, NO_ORDER, PATH, NO_PATH, BANK, BANKS)",
    // The mission's records and lists.
    "SWEEP.add(mn.Wings['Alpha'], mn.Wings['Beta'], mn.Wings['none'], mn.Teams[1], mn.Teams['none'])",
    "SWEEP.add(mn.Messages[1], mn.Messages['none'], mn.Personas[1], mn.Personas['none'])",
    "SWEEP.add(mn.SEXPVariables['Counter'], mn.SEXPVariables['Leader'], mn.SEXPVariables['none'])",
    "SWEEP.add(mn.Events['Start'], mn.Events['none'])",
    "for p in mn.getArrivalList() do SWEEP.add(p, p.Subsystems[1]) end",
    "SWEEP.add(NO_PARSE_SUBSYSTEM)",
    "SWEEP.add(mn.LuaSEXPs['lua-sweep-op'], LUA_SEXP)",
    "SWEEP.add(mn.addBackgroundBitmap('still', ba.createOrientation(0, 0, 0), 1, 1), NO_BACKGROUND)",
    // The tables' classes.
    "SWEEP.add(tb.ShipClasses[1], tb.ShipClasses['Harness Gunship'], tb.ShipClasses['none'])",
    "SWEEP.add(tb.WeaponClasses[1], tb.WeaponClasses['Lance Beam'], tb.WeaponClasses['none'])",
    "SWEEP.add(tb.ShipTypes[1], tb.ShipTypes['none'], tb.IntelEntries[1], tb.IntelEntries['none'])",
    "SWEEP.add(tb.FireballClasses[1], tb.FireballClasses['none'], SPECIES, NO_SPECIES)",
    // Models and their parts.
    "local m = tb.ShipClasses['Fixture Wedge'].Model SWEEP.add(m, m.Textures, m.Thrusters, m.Eyepoints, "
    "m.Dockingbays, m.Dockingbays[1], m.Thrusters[1], m.Eyepoints[1])",
    "for i = 1, #tb.ShipClasses do local m = tb.ShipClasses[i].Model "
    "  if m:isValid() and #m.Thrusters > 0 and #m.Thrusters[1] > 0 then "
    "    SWEEP.add(m.Thrusters[1], m.Thrusters[1][1]) break end end",
    "SWEEP.add(THRUSTER_BANK, GLOW_POINT, EYEPOINT, DOCKING_BAY, NO_MODEL, COLLISION)",
    // Values.
    "SWEEP.add(ba.createVector(1, 2, 3), ba.createOrientation(0.1, 0.2, 0.3), ORDER_ATTACK, NO_ENUMERATION)",
    "SWEEP.add(time.getCurrentTime(), time.getCurrentTime() - time.getCurrentTime())",
    "SWEEP.add(ba.serializeValue({1, 'two'}))",
    // HUD and cockpit.
    "SWEEP.add(hu.getHUDGaugeHandle('Probe'), hu.getHUDGaugeHandle('Box'), DRAW_FUNCTIONS)",
    "SWEEP.add(DISPLAY_INFOS, DISPLAY_INFO, DISPLAYS, DISPLAY)",
    // Sound.
    "SWEEP.add(ad.getSoundentry('Laser'), ad.getSoundentry('none'))",
    "local e = ad.getSoundentry('Laser') SWEEP.add(ad.playSound(e), ad.play3DSound(e, ba.createVector(0, 0, 10)))",
    "SWEEP.add(ad.loadSoundfile('beep.wav'), ad.loadSoundfile('none.wav'))",
    "SWEEP.add(ad.openAudioStream('theme.ogg', AUDIOSTREAM_MENUMUSIC), ad.openAudioStream('none.ogg', "
    "AUDIOSTREAM_MENUMUSIC))",
    // Graphics.
    "SWEEP.add(gr.loadTexture('still'), gr.loadTexture('ten', true), gr.loadTexture('none'))",
    "SWEEP.add(gr.createTexture(16, 16), gr.Fonts[1], gr.CurrentFont)",
    "SWEEP.add(gr.createCamera('sweep view'), gr.Cameras[1])",
    "SWEEP.add(gr.openMovie('ntsc'), gr.openMovie('none'))",
    "SWEEP.add(gr.loadStreamingAnim('ten', true), gr.loadStreamingAnim('none'))",
    "SWEEP.add(ts.createParticle(ba.createVector(0, 0, 10), ba.createVector(0, 0, 1), 50, 3, PARTICLE_DEBUG))",
    "SWEEP.add(NO_PARTICLE)",
    // Files.
    "SWEEP.add(cf.openFile('sweep.txt', 'w', 'data/text'), cf.openFile('none.txt', 'r', 'data/text'))",
    "local f = cf.openFile('read.txt', 'r', 'data/text') SWEEP.add(f)",
    // The game's states, events, pilot and controls.
    "SWEEP.add(ba.getCurrentGameState(), ba.GameStates[1], ba.GameEvents[1], ba.getCurrentPlayer())",
    "local p = ba.getCurrentPlayer() SWEEP.add(p.Stats, ba.getControlInfo())",
    "SWEEP.add(NO_PLAYER)",
    // Asynchronous work and tracing.
    "SWEEP.add(async.OnFrameExecutor, async.OnSimulationExecutor, async.run(function() return 1 end), "
    "async.context.captureGameState(), async.context.combineContexts())",
    "SWEEP.add(async.promise(function(resolve) end), async.resolved(1), async.errored('e'))",
    "SWEEP.add(engine.createTracingCategory('sweep'))",
    // Options.
    "for i = 1, #opt.Options do local o = opt.Options[i] SWEEP.add(o) "
    "  local values = o:getValidValues() if values ~= nil and values[1] ~= nil then SWEEP.add(values[1]) end "
    "  if i > 3 then break end end",
    // The interface.
    "local b = ui.CommandBriefing.getBriefing() SWEEP.add(b, b[1], b[7], ui.CommandBriefing.ColorTags.w, COLOR)",
    "SWEEP.add(CONTEXT, ELEMENT, ELEMENT_2)",
};

// An operator defined in Lua: its code is the program's, the operator
// itself is made again for each test, as its operators go with the state.
inline std::unique_ptr<sexp::LuaSEXP> sweep_operator()
{
    // A new operator on every call, owned by the caller, taking from 0 to 3 arguments.
    auto op = std::make_unique<sexp::LuaSEXP>("lua-sweep-op");
    op->set_category(OP_CATEGORY_TIME);
    op->set_argument_counts(0, 3);
    return op;
}
inline int sweep_operator_code()
{
    // Registered once per process, so the code is the same in every test, while the operator
    // behind it goes with each test's TearDown.
    static const int code = dynamic_sexp_add(sweep_operator());
    // In a later test the code is known but its operator is gone, so a new one is put under the
    // same code. A code of 0 or less means the registration failed and is returned as it is, for
    // the caller to check.
    if (code > 0 && dynamic_sexp_lookup(code) == nullptr) {
        dynamic_sexp_hold(code, sweep_operator());
    }
    return code;
}


// One member of a type (or of one of its bases).
struct Member {
    // Borrowed from the registry, which must outlive the member.
    const ade_table_entry* entry;
    // Each documented overload's argument types, as the sweep fills them.
    std::vector<std::vector<std::string>> overloads;
};

// SetUp builds the world and the Lua state but makes no handles. A test calls make_handles, which
// sets the globals and runs the makers, and index_type_names, then sweep_group for its group.
// Without index_type_names push_good knows no handle type and passes the number 1 instead, so the
// calls would still run but reach much less. Tests that go on using class names after a sweep put
// keep_class_names before it and restore_class_names after it.
class HandleSweepTest : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        // Each report copies its text to the clipboard: SDL's own, not a
        // display's, so that the sweep's many reports take no round trips.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // Comes after the hint, since SDL reads the video driver when its video part starts.
        PlaybackTest::SetUp();
        // Switched on again in TearDown, so the setting does not reach other tests.
        audiostream_set_timer_enabled(false);
        m_harness = std::make_unique<kest::testing::GameHarness>();
        // The files must be there before the harness starts, as the game looks for them from then
        // on.
        put_files(*m_harness);
        // The harness calls this when it starts graphics, so m_recorder is null until start()
        // below has got that far.
        m_harness->set_graphics_start([this] {
            m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
            return true;
        });
        ASSERT_TRUE(m_harness->start(scripting_test::mission_with_second_gunship())) << m_harness->load_log();
        ASSERT_TRUE(snd_init());
        // Kept for TearDown; the flag is a global shared with the other tests.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;

        // These need the graphics back end that start() has brought up. TearDown takes them down
        // in the opposite order, before the recorder goes.
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
        font::fonts_init();
        // Without a font there would be nothing for index 0 to select.
        ASSERT_GE(font::FontManager::fontCount(), 1);
        font::FontManager::setCurrentFontByIndex(0);

        // Gauges left from elsewhere go first, so the list holds those of the fixture's table;
        // set_world_globals takes entry 0 for DRAW_FUNCTIONS.
        hud_default_gauges.clear();
        hud_gauges_tbl_parse("hud_gauges.tbl");
        hud_config_set_defaults();
        hud_gauges_init_from_config();
        hud_mission_start();

        add_sound_entries();
        // Before set_up_world, which loads its document into the interface's "default" context.
        ASSERT_TRUE(qrtui::initialize());
        ASSERT_NO_FATAL_FAILURE(set_up_world());

        ASSERT_TRUE(The_script_state.create_lua_state());
        L = The_script_state.get_lua_state();
        ASSERT_EQ(luaL_dostring(L, Sweep_helpers), 0) << lua_tostring(L, -1);
        // Drops what start-up reported, so the sweep begins with an empty list.
        m_reports.take();
    }

    void TearDown() override
    {
        hud_scripting_gauges_clear();
        // The interface goes down while the Lua state still stands, since Lua holds handles to its
        // context and elements.
        qrtui::shutdown();
        // The operators defined in Lua go before the state their actions
        // belong to, as the program's operator table has them go.
        dynamic_sexp_drop_lua();
        The_script_state.clear();
        // The pointer was borrowed from the script state just cleared.
        L = nullptr;
        hud_default_gauges.clear();
        // Undoes what set_up_world wrote into the shared briefing; the intelligence entries and
        // their loaded flag follow.
        Command_briefings[0] = cmd_brief();
        Intel_entries.clear();
        Intel_entries_loaded = m_intel_loaded;
        font::fonts_close();
        graphics::paths::PathRenderer::shutdown();
        uniform_buffer_manager.reset();
        Cmdline_noninteractive = m_noninteractive;
        audiostream_set_timer_enabled(true);
        // The base part is taken down while the harness and the recorder still exist.
        PlaybackTest::TearDown();
        // The harness unloads its bitmaps and models before graphics stops.
        m_harness.reset();
        // Last of the two, because the harness still talks to the graphics back end while it
        // unloads.
        m_recorder.reset();
        // The name of the mission would otherwise stay in the global for the next test.
        Game_current_mission_filename[0] = '\0';
    }

    // The names must match those the makers ask for: 'still', 'ten', 'beep.wav', 'theme.ogg',
    // 'ntsc' and 'read.txt'. The 'none' files they also ask for are left out on purpose, to give
    // invalid handles.
    static void put_files(kest::testing::GameHarness& game)
    {
        game.put_file("data/fonts/font01.vf", scripting_test::fixture_font(8, 16));
        game.put_file("data/interface/still.png", scripting_test::fixture_png(32, 16));
        game.put_file("data/interface/ten.ani", scripting_test::fixture_animation(10, 8, 4, 10));
        game.put_file("data/tables/hud_gauges.tbl", scripting_test::Hud_gauge_table);
        // One tone is encoded twice, as the wave file for sounds and as the Ogg file for the audio
        // stream.
        const auto tone = mediawriter::tone(22050, 1, 2205, 440.0, 0.5);
        game.put_file("data/sounds/beep.wav", mediawriter::wav_encode(tone));
        std::string ogg;
        std::string error;
        EXPECT_TRUE(mediawriter::ogg_encode(tone, 1.0, ogg, &error)) << error;
        game.put_file("data/music/theme.ogg", ogg);
        mediawriter::Movie movie;
        movie.frames = 4;
        std::string bytes;
        EXPECT_TRUE(mediawriter::movie_encode(movie, bytes, &error)) << error;
        game.put_file("data/movies/ntsc.webm", bytes);
        game.put_file("data/text/read.txt", "first line\nsecond line\n");
        // For tests that load another mission while Lua still holds handles into the first.
        game.put_file("data/missions/second.mv2", second_mission());
    }

    // The fixture mission with other names: its ships and records take the
    // slots the first mission's had.
    static std::string second_mission()
    {
        std::string text = scripting_test::mission_with_second_gunship();
        // Alpha is not renamed, so its ships are found by the same names in both missions.
        const std::pair<const char*, const char*> renames[] = {{"Courier", "Ferry"}, {"Cargo 1", "Crate 7"},
            {"Gunship", "Warden"}, {"Raider", "Pirate"}, {"Beta", "Gamma"}, {"Patrol", "Route"},
            {"Counter", "Tally"}, {"Welcome", "Greeting"}};
        for (const auto& rename : renames) {
            // Names where they are given and where they are referred to, not
            // inside the class names.
            for (const char* before : {"Name: ", "With: ", "\""}) {
                // "Name: Gunship" becomes "Name: Warden", while "Harness Gunship" is left alone,
                // since none of the three beginnings stands directly before "Gunship" there. The
                // closing quote is not part of the match, so a quoted name that merely begins with
                // one of these is changed too.
                const std::string from = std::string(before) + rename.first;
                const std::string to = std::string(before) + rename.second;
                replace_all(text, from, to);
            }
        }
        return text;
    }

    void add_sound_entries()
    {
        game_snd sound = entry("beep.wav", 1.0f);
        // The name the makers look up with ad.getSoundentry.
        sound.name = "Laser";
        Snds.push_back(sound);
        Snds_iface.push_back(sound);
        // The handles are matched to Snds_iface by index, so the new entry needs a slot here as
        // well.
        Snds_iface_handle.resize(Snds_iface.size());
    }

    // The things of the world no script makes: debris, an asteroid, a beam,
    // an operator defined in Lua, a briefing, an intelligence entry and an
    // interface document.
    void set_up_world()
    {
        // First, as it brings in the target and checks that the gunship is there.
        ASSERT_NO_FATAL_FAILURE(spawn_world_objects("Gunship", "Raider"));
        // Also puts a new operator under the code if the test before dropped the old one.
        ASSERT_GT(sweep_operator_code(), 0);

        cmd_brief& brief = Command_briefings[0];
        brief = cmd_brief();
        // Two stages, while the makers ask for b[1] and b[7], so one handle is in range and one is
        // not.
        brief.num_stages = 2;
        brief.stage[0].text = "first";
        brief.stage[1].text = "second";
        // Given without extension; they stand for the files "ten.ani" and "beep.wav" from
        // put_files.
        std::strcpy(brief.stage[0].ani_filename, "ten");
        std::strcpy(brief.stage[1].wave_filename, "beep");

        intel_entry intel;
        std::strcpy(intel.name, "Sweep Intel");
        intel.description = "described";
        Intel_entries.push_back(intel);
        // Saved before it is overwritten, so TearDown can put back the real state. With the flag
        // set the list counts as loaded and holds the entry just added.
        m_intel_loaded = Intel_entries_loaded;
        Intel_entries_loaded = true;

        // A missing context gives a null document, which the assertion below reports.
        m_document = qrtui::GetContext("default") != nullptr
                         ? qrtui::GetContext("default")->LoadDocumentFromMemory(Document_text)
                         : nullptr;
        ASSERT_NE(m_document, nullptr);
        // Shown, so that its elements belong to a visible document while scripts work on them.
        m_document->Show();
    }

    // The objects of the world no script makes, after the target arrived: a
    // debris piece of the gunship, an asteroid, and a beam of the gunship's
    // first turret at the target. Two missions of the same layout that make
    // them alike give them the same slots and signatures.
    void spawn_world_objects(const char* gunship_name, const char* target_name)
    {
        // The beam needs its target in the mission, so the target arrives first and the game takes
        // one step.
        ASSERT_TRUE(m_harness->arrive(target_name));
        m_harness->step();
        object* gunship = kest::testing::GameHarness::ship_object(gunship_name);
        ASSERT_NE(gunship, nullptr);
        ship& gunship_ship = Ships[gunship->instance];
        m_turret = GET_FIRST(&gunship_ship.subsys_list);
        // An empty list gives its own head as the first element, so the comparison is with the end
        // of the list and not with null.
        ASSERT_NE(m_turret, END_OF_LIST(&gunship_ship.subsys_list));

        // The gunship's model also serves for the debris and the asteroid, so no further model
        // file is needed.
        const int model_num = Ship_info[gunship_ship.ship_info_index].model_num;
        const vec3d here{{{0.0f, 50.0f, 50.0f}}};
        object* piece = debris_spawn(gunship, model_num, 0, &here, nullptr, 100.0f, 0.0f);
        // -1 stands for an object that could not be made. It is passed on as an object number, so
        // the handle is then an invalid one and the sweep still runs.
        m_debris = piece != nullptr ? OBJ_INDEX(piece) : -1;

        // Replaces whatever types were loaded with a single one, index 0, which asteroid_spawn
        // below asks for.
        Asteroid_info.assign(1, asteroid_info());
        Asteroid_info[0].max_speed = 10.0f;
        Asteroid_info[0].hull_base = 100.0f;
        // Every subtype gets a model, so whichever one is used has something to show.
        for (int& model : Asteroid_info[0].subtype_model_num) {
            model = model_num;
        }
        Asteroid_field = asteroid_field();
        // A box 1000 units along each axis, placed from 1000 to 2000 on z, away from the origin.
        Asteroid_field.min_bound = vec3d{{{-500.0f, -500.0f, 1000.0f}}};
        Asteroid_field.max_bound = vec3d{{{500.0f, 500.0f, 2000.0f}}};
        Asteroid_field.density = 1;
        object* rock = asteroid_spawn(&Asteroid_field, 0, 0);
        m_asteroid = rock != nullptr ? OBJ_INDEX(rock) : -1;

        beam_fire_request request;
        // Negative if the class is not found; the beam is then not launched and m_beam stays -1.
        request.beam_info_index = weapon_info_lookup("Lance Beam");
        request.shooter = gunship;
        request.turret = m_turret;
        request.accuracy = 1.0f;
        // Looked up after the arrival above, so it is the ship that has just come in.
        request.target = kest::testing::GameHarness::ship_object(target_name);
        request.fire_method = BeamFireMethod::Turret;
        m_beam = request.beam_info_index >= 0 ? beam_launch(&request) : -1;
        // Commits the objects made above before any handle to them is taken.
        obj_commit_created_objects();
    }

    // The globals the makers name, from what the world holds now.
    void set_world_globals()
    {
        // These are names of the first mission. After second_mission() the gunship is called
        // "Warden", so the globals and the makers belong before the change.
        object* gunship = kest::testing::GameHarness::ship_object("Gunship");
        object* alpha2 = kest::testing::GameHarness::ship_object("Alpha 2");
        ASSERT_NE(gunship, nullptr);
        ASSERT_NE(alpha2, nullptr);
        ship& gs = Ships[gunship->instance];
        ship_info& sip = Ship_info[gs.ship_info_index];
        // Takes an object number and lets the script system choose the type of handle, so debris,
        // asteroid and beam come out as their own types.
        const auto push_object = [this](const char* name, int objnum) {
            ade_args_push(L, "o", ade_object_value_for_object(objnum));
            lua_setglobal(L, name);
        };
        // Moves from its argument, so it is to be given temporaries, as all the calls below do.
        const auto push = [this](const char* name, auto&& value) {
            ade_args_push(L, "o", std::move(value));
            lua_setglobal(L, name);
        };
        push("OBJECT", l_Object().wrap_value(object_handle(gunship)));
        // The names with NO_ hold handles that refer to nothing; members must cope with them as
        // with valid ones.
        push("NO_OBJECT", l_Object().wrap_value(object_handle()));
        push_object("DEBRIS", m_debris);
        push_object("ASTEROID", m_asteroid);
        push_object("BEAM", m_beam);
        push("SUBSYSTEM", l_Subsystem().wrap_value(ship_subsys_handle(gunship, m_turret)));
        push("NO_SUBSYSTEM", l_Subsystem().wrap_value(ship_subsys_handle()));
        // The handle is an object and an index, so it can be made here, before the maker that
        // gives Alpha 2 its attack order runs.
        push("ORDER", l_Order().wrap_value(order_h(alpha2, 0)));
        push("NO_ORDER", l_Order().wrap_value(order_h()));
        push("PATH", l_ModelPath().wrap_value(model_path_handle(ship_subsys_handle(gunship, m_turret), 0)));
        push("NO_PATH", l_ModelPath().wrap_value(model_path_handle()));
        // Holds a pointer to the ship's weapons, not a copy, so in later phases the handle can
        // outlive the ship it was made from.
        push("BANK", l_WeaponBank().wrap_value(ship_bank_h(gunship, &gs.weapons, 0, 0)));
        push("BANKS", l_WeaponBankType().wrap_value(ship_banktype_h(gunship, &gs.weapons, 2)));
        push("NO_PARSE_SUBSYSTEM", l_ParseSubsystem().wrap_value(parse_subsys_h()));
        // The cast gives null if the operator under the code is of another class; the handle is
        // then made from null.
        sexp::LuaSEXP* op = dynamic_cast<sexp::LuaSEXP*>(dynamic_sexp_lookup(sweep_operator_code()));
        push("LUA_SEXP", l_LuaSEXP().wrap_value(lua_sexp_h(op)));
        push("NO_BACKGROUND", l_BackgroundElement().wrap_value(background_el_h()));
        // Species are plain indices here; -1 is in no table and serves as the invalid one.
        push("SPECIES", l_Species().wrap_value(0));
        push("NO_SPECIES", l_Species().wrap_value(-1));
        const model_h model(sip.model_num, nullptr);
        // Index 0 is used without asking whether the model has such a part: a handle to a missing
        // part is just as useful to the sweep.
        push("THRUSTER_BANK", l_Thrusterbank().wrap_value(thrusterbank_h(model, 0)));
        push("GLOW_POINT", l_Glowpoint().wrap_value(glowpoint_h(model, 0, 0)));
        push("EYEPOINT", l_Eyepoint().wrap_value(eyepoint_h(sip.model_num, 0)));
        push("DOCKING_BAY", l_Dockingbay().wrap_value(dockingbay_h(model, 0)));
        push("NO_MODEL", l_Model().wrap_value(model_h(-1, nullptr)));
        push("COLLISION", l_ColInfo().wrap_value(collision_info_h()));
        push("NO_ENUMERATION", l_Enum().wrap_value(enum_h()));
        // With no gauge loaded the handle is made from null instead of reading entry 0 of an empty
        // list.
        push("DRAW_FUNCTIONS", l_HudGaugeDrawFuncs().wrap_value(hud_default_gauges.empty()
                                                                   ? static_cast<HudGauge*>(nullptr)
                                                                   : hud_default_gauges[0].get()));
        push("DISPLAY_INFOS", l_CockpitDisplayInfos().wrap_value(cockpit_displays_handle(gs.ship_info_index)));
        push("DISPLAY_INFO", l_DisplayInfo().wrap_value(display_info_handle(&sip, 0)));
        push("DISPLAYS", l_CockpitDisplays().wrap_value(player_displays_handle(Player_obj)));
        // The object number is worked out only if there is a player object; otherwise -1 goes with
        // the null pointer.
        push("DISPLAY", l_CockpitDisplay().wrap_value(cockpit_display_handle(
                            Player_obj != nullptr ? OBJ_INDEX(Player_obj) : -1, Player_obj, 0)));
        push("NO_PARTICLE", l_Particle().wrap_value(particle_h()));
        push("NO_PLAYER", l_Player().wrap_value(player_h()));
        gr_color colour{};
        gr_color_init_alpha(&colour, 10, 20, 30, 40, 0);
        push("COLOR", l_Color().wrap_value(colour));
        qrtui::pushContext(L, qrtui::GetContext("default"));
        lua_setglobal(L, "CONTEXT");
        // Pushes the raw pointer; the elements belong to the document, so it must stay loaded
        // while Lua uses the handles.
        qrtui::pushElement(L, m_document->GetElementById("first").get());
        lua_setglobal(L, "ELEMENT");
        qrtui::pushElement(L, m_document->GetElementById("second").get());
        lua_setglobal(L, "ELEMENT_2");
    }

    // Runs the makers; each must run without an error.
    void make_handles()
    {
        // The makers read these globals, and one left nil would be skipped by SWEEP.add without a
        // word.
        ASSERT_NO_FATAL_FAILURE(set_world_globals());
        for (const char* maker : Handle_makers) {
            // Clears the whole stack, so a caller must not keep values on it across this function.
            lua_settop(L, 0);
            if (luaL_dostring(L, maker) != 0) {
                // A failing maker is recorded and the next one still runs, so a single run shows
                // every broken one.
                ADD_FAILURE() << maker << ": " << lua_tostring(L, -1);
            }
            lua_settop(L, 0);
        }
        m_reports.take();
        // The handles by type, and the first of each type as a value.
        lua_getglobal(L, "SWEEP");
        lua_getfield(L, -1, "handles");
        const int count = static_cast<int>(lua_objlen(L, -1));
        // Counts all handles, also those without a type id below, because any of them can be
        // handed over as a bad value.
        m_handle_count = count;
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            const int id = scripting_test::chunk_handle_id(L, -1);
            lua_pop(L, 1);
            // A handle with a negative id is not swept itself. The others are filed under their
            // type by their 1-based number in SWEEP.handles, which is what push_handle takes.
            if (id >= 0) {
                m_handles[static_cast<std::uint32_t>(id)].push_back(i);
            }
        }
        lua_settop(L, 0);
    }

    // Every object type of the registry with its members, its bases' too.
    static std::vector<std::uint32_t> object_types()
    {
        ade_entry_registry& registry = ade_entry_registry::instance();
        std::vector<std::uint32_t> types;
        for (std::size_t i = 0; i < registry.entry_count(); ++i) {
            const ade_table_entry& entry = registry.entry(i);
            // Takes object types at the top level that are not instanced. Their order in the
            // registry decides the group a type falls into, so a newly registered type can move
            // others to another group.
            if (entry.kind == 'o' && !entry.instanced && entry.parent_index == ADE_NO_INDEX) {
                types.push_back(static_cast<std::uint32_t>(i));
            }
        }
        return types;
    }

    static std::vector<Member> members_of(std::uint32_t type)
    {
        ade_entry_registry& registry = ade_entry_registry::instance();
        std::vector<Member> members;
        // Goes from the type through its bases until there is none. A member that a type and its
        // base both define is listed twice and so swept twice.
        for (std::uint32_t t = type; t != ADE_NO_INDEX; t = registry.entry(t).base_type_index) {
            for (std::uint32_t child : registry.entry(t).child_indices) {
                Member member{&registry.entry(child), {}};
                for (const char* text : member.entry->argument_overloads.overloads()) {
                    arglist_parser parser(registry.type_names());
                    std::vector<std::string> types;
                    // A missing or unreadable argument text leaves an empty list, which
                    // sweep_function skips; the calls without documented types are still made.
                    if (text != nullptr && parser.parse(text)) {
                        for (const doc_argument& argument : parser.arguments()) {
                            const scripting::ade_type_info* info = &argument.arg_type;
                            // Of several alternatives the first is taken, repeatedly if it is
                            // itself a choice: an argument that is a number or a string is filled
                            // as a number.
                            while (info->getType() == scripting::ade_type_info_type::Alternative &&
                                   !info->elements().empty()) {
                                info = &info->elements().front();
                            }
                            // A type that is not simple becomes an empty name, for which push_good
                            // passes the number 1.
                            types.push_back(info->isSimple() ? info->getIdentifier().c_str() : "");
                        }
                    }
                    member.overloads.push_back(types);
                }
                members.push_back(member);
            }
        }
        return members;
    }

    // A Lua error or a report is fine; the calls go on.
    void call_quietly(lua_State* state, int arguments)
    {
        // An error message, if there is one, stays on the stack and goes with the settop below.
        // That empties the stack altogether, so callers push the function and its arguments afresh
        // for every call.
        lua_pcall(state, arguments, 0, 0);
        lua_settop(state, 0);
        // Counts every call, including those that ended in an error.
        ++m_calls;
    }

    // ---- Pushing the values ----

    int plain_count() const { return 23; }
    // Grows with the handles, so it is right only after make_handles has run.
    int value_count() const { return plain_count() + m_handle_count; }
    // Value i of the bad values: the plain ones, then every handle (of every
    // type, valid and not).
    void push_value(int i)
    {
        if (i < plain_count()) {
            lua_getglobal(L, "SWEEP");
            lua_getfield(L, -1, "plain");
            // Value 0 reads entry 1, which is nil, and value 22 reads entry 23, which is -0.5.
            lua_rawgeti(L, -1, i + 1);
            // The stack holds SWEEP, plain and the value. This moves the value into the place of
            // SWEEP, and the pop takes plain away, so exactly one new value is left.
            lua_replace(L, -3);
            lua_pop(L, 1);
            return;
        }
        // With 23 plain values, value 23 is handle 1 and value 24 is handle 2.
        push_handle(i - plain_count() + 1);
    }
    void push_handle(int number)
    {
        lua_getglobal(L, "SWEEP");
        lua_getfield(L, -1, "handles");
        lua_rawgeti(L, -1, number);
        lua_replace(L, -3);
        lua_pop(L, 1);
    }
    void push_helper(const char* name)
    {
        lua_getglobal(L, "SWEEP");
        lua_getfield(L, -1, name);
        // Takes the SWEEP table out from under the function, so the function lies directly below
        // the arguments pushed next.
        lua_remove(L, -2);
    }
    // A good value of a documented argument type: a handle of the type, else
    // a plain value of the Lua type.
    void push_good(const std::string& type)
    {
        if (type == "number") {
            lua_pushnumber(L, 1);
        } else if (type == "string") {
            lua_pushstring(L, "x");
        } else if (type == "boolean") {
            lua_pushboolean(L, 1);
        } else if (type == "table") {
            lua_newtable(L);
        } else if (type == "function") {
            push_helper("noop");
        } else if (const auto found = m_type_ids.find(type); found != m_type_ids.end() &&
                                                             m_handles.count(found->second) != 0) {
            // The first handle made of the type counts as the good one, so a maker should add a
            // valid handle before an invalid one. The lookup above has made sure that the entry
            // exists, so nothing is added to m_handles in the middle of a sweep.
            push_handle(m_handles[found->second].front());
        } else {
            // Also reached for types without a handle and for arguments whose type could not be
            // named.
            lua_pushnumber(L, 1);
        }
    }

    // ---- The sweep ----

    // Every member of the type on the handle: reads, assignments, calls.
    void sweep_handle(int handle, const std::vector<Member>& members)
    {
        for (const Member& member : members) {
            const ade_table_entry& entry = *member.entry;
            const char* name = entry.display_name();
            if (entry.kind == 'v') {
                // One plain read, then one assignment for every value. Assignments that succeed
                // really change the game's data, and later members see the changed world.
                push_helper("read");
                push_handle(handle);
                lua_pushstring(L, name);
                call_quietly(L, 2);
                for (int v = 0; v < value_count(); ++v) {
                    push_helper("assign");
                    push_handle(handle);
                    lua_pushstring(L, name);
                    push_value(v);
                    call_quietly(L, 3);
                }
            } else if (std::strcmp(name, "__indexer") == 0) {
                // The first argument of the first overload is taken as the key; without
                // documentation the key is a number.
                const std::string key_type =
                    !member.overloads.empty() && !member.overloads[0].empty() ? member.overloads[0][0] : "number";
                // Three calls for every value: read with it as the key, assign with it as both key
                // and value, and assign it under a good key. The last gets past the key check, so
                // the value itself is looked at.
                for (int v = 0; v < value_count(); ++v) {
                    push_helper("read");
                    push_handle(handle);
                    push_value(v);
                    call_quietly(L, 2);
                    push_helper("assign");
                    push_handle(handle);
                    push_value(v);
                    push_value(v);
                    call_quietly(L, 3);
                    push_helper("assign");
                    push_handle(handle);
                    push_good(key_type);
                    push_value(v);
                    call_quietly(L, 3);
                }
            } else if (std::strncmp(name, "__", 2) == 0) {
                // The metamethod is taken from the metatable and called directly, so it also gets
                // argument counts and types that Lua's own operators would not hand it; here it
                // gets the handle alone.
                push_helper("meta");
                push_handle(handle);
                lua_pushstring(L, name);
                call_quietly(L, 2);
                for (int v = 0; v < value_count(); ++v) {
                    push_helper("meta");
                    push_handle(handle);
                    lua_pushstring(L, name);
                    // Pushed twice, so the method sees the value as its second and its third
                    // argument.
                    push_value(v);
                    push_value(v);
                    call_quietly(L, 4);
                    // Here the handle comes second, as in "1 + handle", where the first operand is
                    // the foreign value.
                    push_helper("meta_second");
                    push_handle(handle);
                    lua_pushstring(L, name);
                    push_value(v);
                    call_quietly(L, 3);
                }
            } else {
                sweep_function(handle, member);
            }
            // Emptied after every member, since one member can bring a report for each of hundreds
            // of calls.
            m_reports.take();
        }
    }

    void sweep_function(int handle, const Member& member)
    {
        const char* name = member.entry->display_name();
        // Fills count arguments: the one at position replaced gets the bad value, other documented
        // positions get a good one, and positions beyond the documented ones get the bad value
        // too.
        const auto call = [&](const std::vector<std::string>& types, int replaced, int value, int count) {
            push_helper("call");
            push_handle(handle);
            lua_pushstring(L, name);
            for (int i = 0; i < count; ++i) {
                if (i == replaced) {
                    push_value(value);
                } else if (i < static_cast<int>(types.size())) {
                    push_good(types[static_cast<std::size_t>(i)]);
                } else {
                    push_value(value);
                }
            }
            // The handle and the member's name come before the arguments, hence the 2.
            call_quietly(L, 2 + count);
        };
        // With 100 handles there are 123 values. A function with one overload of three arguments
        // then gets 1 call without arguments, 246 undocumented ones, 1 with good values and 369
        // with one bad value: 617 in all, for each handle of its type.
        call({}, -1, 0, 0);
        for (int v = 0; v < value_count(); ++v) {
            call({}, 0, v, 1);
            // No types and no replaced position, so all four arguments are the same bad value.
            call({}, -1, v, 4);
        }
        for (const auto& types : member.overloads) {
            const int count = static_cast<int>(types.size());
            if (count == 0) {
                continue;
            }
            // All arguments good, so the body of the function is reached and not just its argument
            // check. The value 0 is not used here, as every position has a type.
            call(types, -1, 0, count);
            for (int position = 0; position < count; ++position) {
                for (int v = 0; v < value_count(); ++v) {
                    // One bad argument among good ones, so the checks of later arguments are
                    // reached as well.
                    call(types, position, v, count);
                }
            }
        }
    }

    // The group's types: every handle of each.
    void sweep_group(int group, const char* phase)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::uint32_t> types = object_types();
        for (std::size_t t = 0; t < types.size(); ++t) {
            // The type at position 13 belongs to group 1, as 13 % 6 is 1. Groups 0 to 5 together
            // cover every type once.
            if (static_cast<int>(t % Sweep_groups) != group) {
                continue;
            }
            const auto found = m_handles.find(types[t]);
            // A type no maker has produced is passed over without a failure, so a new type needs a
            // maker to be swept.
            if (found == m_handles.end()) {
                continue;
            }
            const std::vector<Member> members = members_of(types[t]);
            // Valid and invalid handles of the type go through the same calls.
            for (int handle : found->second) {
                sweep_handle(handle, members);
            }
        }
        m_reports.take();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("[ sweep    ] group %d %s: %ld calls, %.1f s\n", group, phase, m_calls, seconds);
        // Starts the count anew, so a second phase in the same test prints its own number.
        m_calls = 0;
    }

    // The sweep assigns to every variable, class names among them, and later lookups by name would
    // then miss. To be called before the sweep, while the names are still those of the tables.
    void keep_class_names()
    {
        for (const ship_info& sip : Ship_info) {
            m_ship_class_names.emplace_back(sip.name);
        }
        for (const weapon_info& wip : Weapon_info) {
            m_weapon_class_names.emplace_back(wip.name);
        }
    }
    void restore_class_names()
    {
        // Bounded by both lists, in case their lengths no longer agree.
        for (std::size_t i = 0; i < m_ship_class_names.size() && i < Ship_info.size(); ++i) {
            // Writes into the fixed array with its size as the limit, so the name is cut if need
            // be and always ends in a null.
            std::snprintf(Ship_info[i].name, sizeof(Ship_info[i].name), "%s", m_ship_class_names[i].c_str());
        }
        for (std::size_t i = 0; i < m_weapon_class_names.size() && i < Weapon_info.size(); ++i) {
            std::snprintf(Weapon_info[i].name, sizeof(Weapon_info[i].name), "%s", m_weapon_class_names[i].c_str());
        }
    }

    void index_type_names()
    {
        for (std::uint32_t type : object_types()) {
            // The display name is what the parsed argument types carry, so push_good can go from a
            // documented type to its handles.
            m_type_ids[ade_entry_registry::instance().entry(type).display_name()] = type;
        }
    }


    // Declared before the harness: members are destroyed in reverse order, so the recorder
    // outlives the harness even if TearDown did not get to its resets.
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    std::unique_ptr<kest::testing::GameHarness> m_harness;
    LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    bool m_noninteractive = true;
    // Points into the gunship's own subsystem list, so it is good only as long as that ship is.
    ship_subsys* m_turret = nullptr;
    // Object numbers, here and in the next two; -1 means that nothing was made.
    int m_debris = -1;
    int m_asteroid = -1;
    int m_beam = -1;
    // Belongs to the interface context it was loaded into; the fixture does not free it.
    qrtui::Document* m_document = nullptr;
    // Registry type index -> the numbers of its handles in SWEEP.handles.
    std::map<std::uint32_t, std::vector<int>> m_handles;
    // Filled by index_type_names and empty until then.
    std::map<std::string, std::uint32_t> m_type_ids;
    long m_calls = 0;
    bool m_intel_loaded = false;
    // Set by make_handles; value_count uses it as the number of handles among the bad values.
    int m_handle_count = 0;
    std::vector<std::string> m_ship_class_names;
    std::vector<std::string> m_weapon_class_names;
};

} // namespace scripting_test
