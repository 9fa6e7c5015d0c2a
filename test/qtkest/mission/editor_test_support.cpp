/*
 * Brings the engine up on a copy of the sample tables, with drawing recorded instead of shown, and
 * gives mission tests a small world to work in. One set of tables behind a single pointer serves
 * the whole program, while objects, ships and waypoints are global and the fixture empties them
 * before and after its test. start_sample_tables has to run before a test makes ships, draws or
 * asks for the recorder. Questions the editor asks go to a scripted provider and its signals to a
 * log, so tests can compare both as plain values.
 */
#include "editor_test_support.h"

#include "mission/KestRenderer.h"
#include "mission/dialogs/FormWingDialogModel.h"

#include "game_folder.h"
#include "gr_recorder.h"
#include "kest_testing.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "graphics/2d.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "render/3d.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "particle/ParticleManager.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"
#include "object/waypoint.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

namespace editor_test {

namespace {

// Members are destroyed in reverse order, so the recorder goes before the folder. It is a pointer
// because it is made only once the folder has started.
struct SampleTables {
    kest::testing::GameFolder folder;
    std::unique_ptr<kest::testing::GrRecorder> recorder;
};

// Null before start_sample_tables and after stop_sample_tables. recorder() and sample_game_path()
// dereference it, so they may be called only between the two.
std::unique_ptr<SampleTables> Sample_tables;

} // namespace

void start_sample_tables()
{
    namespace fs = std::filesystem;
    Kest_running = true;
    Cmdline_noninteractive = true;
    Sample_tables = std::make_unique<SampleTables>();
    fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", fs::path(Sample_tables->folder.path()) / "data",
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The copied data has to be in place before the folder starts. A failed assertion leaves this
    // function at once, so nothing below is then set up.
    ASSERT_EQ(Sample_tables->folder.start(), 0);

    Sample_tables->recorder = std::make_unique<kest::testing::GrRecorder>();
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();

    game_settings_init();
    lcl_startup();
    Xstr_inited = true;
    iff_table_read();
    species_init();
    ai_init();
    ai_profiles_init();
    armor_tables_load();
    particle::ParticleManager::init();
    weapon_init();
    ship_init();
    starfield_init();
    event_music_init();
}

kest::testing::GrRecorder& recorder()
{
    return *Sample_tables->recorder;
}

std::string sample_game_path()
{
    return Sample_tables->folder.path();
}

std::string mission_file_path(const std::string& name)
{
    char full[MAX_PATH_LEN];
    cfile_default_path(full, sizeof(full), CF_TYPE_MISSIONS, name.c_str());
    std::string result = full;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Models and bitmaps go while the recorder still exists, and the empty interface then drops the
// pointer to gr_screen. bm_inited is tested because a failed start returns before bm_init.
void stop_sample_tables()
{
    model_unload_all();
    if (bm_inited) {
        bm_close();
    }
    bm_set_graphics_interface(bm_graphics_interface());
    Sample_tables.reset();
}

// Ships hold the index of their object (Ships[n].objnum), so the tables are emptied together; one
// left filled would refer to slots that are free or used anew.
void reset_world()
{
    waypoint_clear_all();
    obj_init();
    ships_reset_for_mission();
}

int make_ship(const char* name, int type, int ship_class)
{
    // As the program makes them: a ship of a class through ship_create, and a
    // player start as such a ship turned start, as the editor turns its own.
    EXPECT_TRUE(type == OBJ_SHIP || type == OBJ_START) << type;
    // A negative class means the default one, and if the lookup finds no such class and gives -1,
    // std::max turns that into class 0.
    const int shipClass = ship_class >= 0 ? ship_class : std::max(ship_info_lookup("Fixture Wedge"), 0);
    const int shipnum = ship_create(&vmd_identity_matrix, &vmd_zero_vector, shipClass, name);
    // ASSERT_GE cannot be used in a function that returns a value, so the failure is recorded here
    // and the caller gets -1.
    EXPECT_GE(shipnum, 0) << name;
    if (shipnum < 0) {
        return -1;
    }
    const int objnum = Ships[shipnum].objnum;
    Objects[objnum].type = type;
    obj_commit_created_objects();
    EXPECT_STREQ(Ships[shipnum].ship_name, name) << "a second ship of the name";
    return objnum;
}

void expect_view_draws(mvo::kest::Editor& editor, EditorViewport& view)
{
    // Only the view's settings and eye are put back at the end; a size given by the resize below
    // stays.
    const view_settings_t saved = view.view_settings;
    const vec3d saved_eye = view.eye_pos;
    const matrix saved_orient = view.eye_orient;
    view_settings_t& shown = view.view_settings;
    shown.show_ship_info = true;
    shown.show_coordinates = true;
    shown.show_outlines = true;
    shown.show_ship_models = true;
    shown.show_ships = true;
    shown.show_player_starts = true;
    shown.show_paths = true;
    shown.show_dock_points = true;
    shown.show_waypoints = true;
    for (bool& team : shown.show_team) {
        team = true;
    }
    // A window that was never shown has given the view no size yet.
    if (gr_screen.clip_width <= 0 || gr_screen.clip_height <= 0) {
        view.renderer->resize(800, 600);
    }
    // One frame with each object in front of the eye: labels and markers
    // are drawn only for what the view sees.
    std::vector<vec3d> places;
    // The eyes are collected before any drawing, one for each used object, so an empty world draws
    // no frame at all.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        vec3d eye = objp->pos;
        // The eye stands back along -z and looks along +z: three radii away, but at least 50. A
        // radius of 10 gives 50, a radius of 40 gives 120.
        eye.z -= std::max(objp->radius * 3.0f, 50.0f);
        places.push_back(eye);
    }
    for (const vec3d& eye : places) {
        view.eye_pos = eye;
        view.eye_orient = vmd_identity_matrix;
        kest::testing::ScopedExceptionMode reports_throw;
        try {
            view.renderer->drawFrame(editor.currentObject,
                {editor.subsystemHighlightOn, editor.subsystemHighlightObject, editor.subsystemHighlight}, false, {});
        } catch (const std::exception& report) {
            ADD_FAILURE() << "the view stopped drawing: " << report.what();
            // Leaves the loop instead of returning, so that the open frames are still finished and
            // the view's settings restored.
            break;
        }
    }
    // The frame is left open for picking, and a stop leaves its own open.
    while (g3_open_frames() > 0) {
        g3_finish_frame();
    }
    view.view_settings = saved;
    view.eye_pos = saved_eye;
    view.eye_orient = saved_orient;
}

mvo::kest::MessageButton FakeDialogProvider::showButtonDialog(mvo::kest::DialogType type, const std::string& title,
    const std::string& message, const mvo::kest::MessageButtons& buttons)
{
    // Recorded before the script is consulted, so a box answered with the default Ok is in the
    // list too.
    boxes.push_back({type, title, message, buttons});
    if (answers.empty()) {
        return mvo::kest::MessageButton::Ok;
    }
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> FakeDialogProvider::shown() const
{
    std::vector<std::string> lines;
    for (const Box& box : boxes) {
        lines.push_back(box.title + "|" + box.message);
    }
    return lines;
}

namespace {

// Owns the model that getModel points to, so that pointer is good only while the dialog lives.
class ScriptedFormWingDialog : public mvo::kest::IDialog<mvo::kest::dialogs::FormWingDialogModel> {
public:
    ScriptedFormWingDialog(EditorViewport* viewport, const std::string& name) : m_model(nullptr, viewport)
    {
        m_model.setName(name);
    }
    mvo::kest::dialogs::FormWingDialogModel* getModel() override { return &m_model; }

private:
    mvo::kest::dialogs::FormWingDialogModel m_model;
};

} // namespace

std::unique_ptr<mvo::kest::IDialog<mvo::kest::dialogs::FormWingDialogModel>> FakeDialogProvider::createFormWingDialog()
{
    if (wingName.empty()) {
        return nullptr;
    }
    return std::make_unique<ScriptedFormWingDialog>(viewport, wingName);
}

bool FakeDialogProvider::showModalDialog(mvo::kest::IBaseDialog* dialog)
{
    // Nothing is run: the flag alone decides, and a null dialog, as made when no wing name is
    // scripted, counts as not accepted.
    return dialog != nullptr && formWingAccepted;
}

// The lambdas hold this log's address and are connected without a context object, so Qt would not
// cut them when the log goes; the destructor has to, as the editor may outlive it.
SignalLog::SignalLog(mvo::kest::Editor& editor)
{
    m_connections.push_back(QObject::connect(&editor, &mvo::kest::Editor::missionLoaded,
        [this](const std::string& path) { lines.push_back("loaded:" + path); }));
    m_connections.push_back(
        QObject::connect(&editor, &mvo::kest::Editor::missionChanged, [this] { lines.push_back("changed"); }));
    m_connections.push_back(QObject::connect(&editor, &mvo::kest::Editor::currentObjectChanged,
        [this](int obj) { lines.push_back("current:" + std::to_string(obj)); }));
    m_connections.push_back(
        QObject::connect(&editor, &mvo::kest::Editor::objectMarkingChanged, [this](int obj, bool marked) {
            lines.push_back("marking:" + std::to_string(obj) + ":" + (marked ? "1" : "0"));
        }));
}

SignalLog::~SignalLog()
{
    for (const auto& connection : m_connections) {
        QObject::disconnect(connection);
    }
}

int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    // Reading starts at the parser's current position, which may be left over from an earlier
    // text.
    reset_parse_position();
    return sexp_read_formula();
}

// Walks the list along rest and goes down into first for a nested list, so ( a ( b c ) d ) gives
// a, b, c, d. The nesting is lost in the result, and a negative node gives an empty list.
std::vector<std::string> atoms(int node)
{
    std::vector<std::string> texts;
    for (; node >= 0; node = Sexp_nodes[node].rest) {
        if (Sexp_nodes[node].first >= 0) {
            const auto inner = atoms(Sexp_nodes[node].first);
            texts.insert(texts.end(), inner.begin(), inner.end());
        } else {
            texts.emplace_back(Sexp_nodes[node].text);
        }
    }
    return texts;
}

void EditorOnView::SetUp()
{
    reset_world();
    view = editor.createEditorViewport(nullptr);
    // Set before initialSetup, so that a box shown during the setup already reaches the script.
    view->dialog_provider = &provider;
    editor.initialSetup();
}

void EditorOnView::TearDown()
{
    editor.clearMission();
    reset_world();
}

} // namespace editor_test
