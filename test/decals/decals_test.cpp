/*
 * Tests how decal definitions are read from the table, how creation records are parsed and how
 * decals are added, on a stub graphics back end. SetUp writes a two-entry table and the animation
 * files it needs, then starts the bitmap manager. Each test calls decals_init first, because a
 * creation record refers to its definition by index in decalDefinitions. decals_add works only
 * while Decals_enabled is set.
 */
#include "decals/decals.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "kest_testing.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Decals : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Both names get the same sample animation. The table uses boom, a later test switches to
        // glowy, and missing has no file, so that its lookup fails.
        put_file("data/effects/boom.ani",
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/effects/ExpSmall.ani"));
        put_file("data/effects/glowy.ani",
            kest::testing::read_file(kest::testing::sample_data_dir() + "/data/effects/ExpSmall.ani"));
        put_table("decals.tbl", "#Decals\n"
                                "$Decal: Scorch\n+Diffuse: boom\n+Loop: NO\n+Glow: missing\n"
                                "$Decal: Plain\n"
                                "#End\n");
        // A fatal failure inside start() only leaves start() itself; this wrapper makes SetUp stop
        // too.
        ASSERT_NO_FATAL_FAILURE(start());
        gr_stub_backend_init();
        bm_graphics_interface graphics;
        graphics.record = &gr_screen;
        bm_set_graphics_interface(graphics);
        bm_init();
    }

    void TearDown() override
    {
        // Decals are closed while the bitmap manager is still running, and the base class is taken
        // down last.
        decals_close();
        Objects[Host].clear();
        // TearDown also runs when SetUp stopped early, possibly before bm_init.
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        TableTest::TearDown();
    }

    // Parses one record whose text begins with the definition's name. log_out may be null;
    // otherwise it receives what was logged during the parse.
    static decal_creation_info creation_info(const std::string& text, std::string* log_out = nullptr)
    {
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
        kest::testing::LogCapture log;
        decal_creation_info info;
        decal_creation_info_parse(info, true);
        if (log_out != nullptr) {
            *log_out = log.text();
        }
        return info;
    }

    // The last slot of Objects. TearDown clears it, so a test may fill it freely.
    static constexpr int Host = MAX_OBJECTS - 1;
};

TEST_F(Decals, TableReadsDefinitionsAndChecksTheBackEnd)
{
    kest::testing::LogCapture capture;
    decals_init();
    const std::string log = capture.text();

    ASSERT_EQ(decalDefinitions.size(), 2u);
    const DecalDefinition& scorch = decalDefinitions[0];
    EXPECT_EQ(scorch.diffuse_filename, "boom");
    EXPECT_FALSE(scorch.diffuse_loop);
    // The missing animation costs one warning and empties the name, while the definition itself is
    // kept. Its +Loop: NO belongs to the diffuse image, so the glow loop stays true.
    EXPECT_TRUE(scorch.glow_filename.empty());
    EXPECT_TRUE(scorch.glow_loop);
    // Reading the table loads no image; that waits for the first decal.
    EXPECT_EQ(scorch.diffuse_bitmap, -1);
    EXPECT_EQ(warnings_in(log), 1) << log;
    EXPECT_TRUE(contains(log, "Animation 'missing' is not valid!")) << log;
    EXPECT_EQ(decals_find_definition("PLAIN"), 1);

    // The stub back end has none of what decals need.
    EXPECT_TRUE(contains(log, "Note: Decal system has been disabled due to lack of deferred lighting.\n")) << log;
    EXPECT_FALSE(Decals_enabled);
}

TEST_F(Decals, CreationRecords)
{
    decals_init();
    std::string log;
    // A radius of 0 is replaced by 1 with a warning. Eternal becomes a range from -1 to -1.
    const decal_creation_info eternal = creation_info("Scorch\n+Radius: 0\n+Lifetime: Eternal\n", &log);
    EXPECT_EQ(eternal.definition_handle, 0);
    EXPECT_EQ(eternal.radius, 1.0f);
    EXPECT_TRUE(contains(log, "Invalid radius of 0.000000! Must be a positive number.")) << log;
    EXPECT_EQ(eternal.lifetime.min(), -1.0f);
    EXPECT_EQ(eternal.lifetime.max(), -1.0f);

    // An unknown name gives the handle -1, yet the rest of the record is still read.
    const decal_creation_info unknown = creation_info("Nothing\n+Radius: 2\n+Lifetime: ( 1 3 )\n", &log);
    EXPECT_EQ(unknown.definition_handle, -1);
    EXPECT_TRUE(contains(log, "Decal definition 'Nothing' is unknown!")) << log;
    EXPECT_EQ(unknown.lifetime.max(), 3.0f);
}

TEST_F(Decals, AddingLoadsTheImagesOnce)
{
    decals_init();
    // decals_init switched this off for the stub back end; left off, decals_add would add nothing.
    Decals_enabled = true;
    object& host = Objects[Host];
    host.signature = 99;
    host.type = OBJ_SHIP;
    const decal_creation_info info = creation_info("Scorch\n+Radius: 2\n+Lifetime: Eternal\n");
    const vec3d where = {1.0f, 2.0f, 3.0f};

    kest::testing::LogCapture capture;
    decals_add(info, &host, 0, where, vmd_identity_matrix);
    DecalDefinition& scorch = decalDefinitions[0];
    EXPECT_GE(scorch.diffuse_bitmap, 0);
    // The cleared glow image is skipped without a word.
    EXPECT_EQ(scorch.glow_bitmap, -1);
    EXPECT_EQ(warnings_in(capture.text()), 0);

    // With one image loaded, a later decal loads nothing more.
    scorch.glow_filename = "glowy";
    // The glow name now refers to an existing file, so a handle still at -1 means that no load was
    // tried.
    decals_add(info, &host, 1, where, vmd_identity_matrix);
    EXPECT_EQ(scorch.glow_bitmap, -1);

    ASSERT_EQ(activeDecals.size(), 2u);
    const Decal& decal = activeDecals[1];
    EXPECT_EQ(decal.host, &host);
    EXPECT_EQ(decal.host_signature, 99);
    EXPECT_EQ(decal.submodel, 1);
    EXPECT_EQ(decal.lifetime, -1.0f);
    // The record's radius of 2 arrives as the decal's scale.
    EXPECT_EQ(decal.scale.y, 2.0f);
    EXPECT_EQ(decal.position.z, 3.0f);

    Decals_enabled = false;
    decals_add(info, &host, 0, where, vmd_identity_matrix);
    EXPECT_EQ(activeDecals.size(), 2u);
}

} // namespace
