// Reading formulas in the game loads the models their operators will need.
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"

#include "bmpman/bmpman.h"
#include "mission/missionparse.h"
#include "model_fixture.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <cstring>
#include <string>

namespace {

// Reads formulas from text and tells from the load marks on a model's base texture which models
// the reader loaded ahead. A test writes its models and textures, calls start(), reads formulas
// and then counts the marks. SetUp turns Kest_running off, because nothing is preloaded while it
// is on, and TearDown puts the old value back. The sexp nodes, The_mission and Ship_info are
// globals, so TearDown also empties what a test left in them.
class SexpModelPreload : public model_testing::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_kest_running = Kest_running;
        Kest_running = false;
        sexp_nodes_reinit();
    }

    void TearDown() override
    {
        sexp_nodes_reinit();
        Kest_running = m_kest_running;
        The_mission.skybox_model_file[0] = '\0';
        Ship_info.clear();
        ModelTest::TearDown();
    }

    // The text becomes the parser's input and the position goes back to its start, so one test can
    // read several formulas in turn.
    static int read(const std::string& text)
    {
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
        return sexp_read_formula();
    }

    // A box model with one texture of its own name.
    void put_textured_model(const std::string& name)
    {
        modelwriter::Model model = model_testing::box_model();
        model.textures = {name};
        ASSERT_NO_FATAL_FAILURE(put_model(name + ".pof", model));
        ASSERT_NO_FATAL_FAILURE(put_texture(name));
    }

    // How often the model's base texture was marked for loading, -1 when the
    // model is not loaded.
    static int texture_marks(const char* model_file)
    {
        const int id = model_load_file(model_file, 0, nullptr, 2);
        const polygon_model* pm = id >= 0 ? model_get_by_id(id) : nullptr;
        return pm == nullptr ? -1 : bm_get_entry(pm->texture_maps[0].textures[TM_BASE].texture)->preload_count;
    }

private:
    bool m_kest_running = true;
};

} // namespace

TEST_F(SexpModelPreload, SkyboxModelsAreLoadedWithTheirTextures)
{
    ASSERT_NO_FATAL_FAILURE(put_textured_model("sky"));
    ASSERT_NO_FATAL_FAILURE(put_textured_model("nebula"));
    ASSERT_NO_FATAL_FAILURE(start());

    // "default" is the mission's own skybox, and nothing when it has none.
    ASSERT_GE(read("( set-skybox-model \"default\" )"), 0);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
    std::strcpy(The_mission.skybox_model_file, "sky.pof");
    // The capital D shows that the word is matched whatever its case.
    ASSERT_GE(read("( set-skybox-model \"Default\" )"), 0);
    ASSERT_GE(read("( set-skybox-model \"nebula.pof\" )"), 0);
    EXPECT_EQ(texture_marks("sky.pof"), 1);
    EXPECT_EQ(texture_marks("nebula.pof"), 1);

    // The editor loads nothing ahead.
    Kest_running = true;
    ASSERT_GE(read("( set-skybox-model \"nebula.pof\" )"), 0);
    // Still the 1 from the earlier reading; another preload would make it 2.
    EXPECT_EQ(texture_marks("nebula.pof"), 1);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SexpModelPreload, ShipClassesAShipWillTakeHaveTheirModelsLoaded)
{
    ASSERT_NO_FATAL_FAILURE(put_textured_model("hauler"));
    ASSERT_NO_FATAL_FAILURE(start());
    Ship_info.emplace_back();
    std::strcpy(Ship_info[0].name, "Hauler");
    std::strcpy(Ship_info[0].pof_file, "hauler.pof");

    // HAULER finds the class Hauler despite the case, and Unknown, which is no class here, passes
    // without a warning. Both operators sit inside a when, so nested ones are looked at too.
    ASSERT_GE(read("( when ( true ) ( change-ship-model \"HAULER\" \"Alpha 1\" ) ( change-ship-class \"Unknown\" "
                   "\"Alpha 2\" ) )"),
        0);
    ASSERT_GE(Ship_info[0].model_num, 0);
    EXPECT_EQ(texture_marks("hauler.pof"), 1);
    ASSERT_GE(read("( ship-create \"Hauler 2\" \"Hauler\" 0 0 0 )"), 0);
    // The first formula left one mark, and this one adds a second.
    EXPECT_EQ(texture_marks("hauler.pof"), 2);
    EXPECT_EQ(warnings(), 0);
}
