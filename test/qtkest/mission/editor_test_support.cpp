#include "editor_test_support.h"

#include "mission/dialogs/FormWingDialogModel.h"

#include "game_folder.h"
#include "gr_recorder.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "particle/ParticleManager.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace editor_test {

namespace {

struct SampleTables {
    kest::testing::GameFolder folder;
    std::unique_ptr<kest::testing::GrRecorder> recorder;
};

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

void stop_sample_tables()
{
    model_unload_all();
    if (bm_inited) {
        bm_close();
    }
    bm_set_graphics_interface(bm_graphics_interface());
    Sample_tables.reset();
}

void reset_world()
{
    waypoint_clear_all();
    obj_init();
    ships_reset_for_mission();
}

int make_ship(const char* name, int type)
{
    int shipnum = 0;
    while (shipnum < MAX_SHIPS && Ships[shipnum].objnum != -1) {
        ++shipnum;
    }
    EXPECT_LT(shipnum, MAX_SHIPS);
    const vec3d origin = vmd_zero_vector;
    const int objnum = obj_create(type, -1, shipnum, nullptr, &origin, 1.0f, {});
    EXPECT_GE(objnum, 0);
    obj_commit_created_objects();
    Ships[shipnum].objnum = objnum;
    std::strncpy(Ships[shipnum].ship_name, name, NAME_LENGTH - 1);
    return objnum;
}

mvo::kest::MessageButton FakeDialogProvider::showButtonDialog(mvo::kest::DialogType type, const std::string& title,
    const std::string& message, const mvo::kest::MessageButtons& buttons)
{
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
    return dialog != nullptr && formWingAccepted;
}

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
    reset_parse_position();
    return sexp_read_formula();
}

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

} // namespace editor_test
