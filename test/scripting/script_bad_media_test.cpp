// Files a script writes into the data folder (whose files are found as soon
// as they are written) and then asks the engine to load: animations whose
// header cannot be used, descriptors that do not read, and a mod's model
// naming such an animation as its texture. Each load is refused
// (an invalid handle), the report is logged, nothing it took stays taken,
// and the program goes on.
#include "script_graphics_fixture.h"

#include "aniwriter.h"
#include "modelwriter.h"
#include "samples.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "io/timer.h"

#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::GraphicsScriptTest;

namespace {

struct bad_file {
    const char* name; // in the data folder, with its extension
    std::string bytes;
};

// An ANI whose header holds what no animation can be.
std::string ani_with(int16_t width, uint16_t fps)
{
    aniwriter::Header header;
    header.width = width;
    header.height = 4;
    header.fps = fps;
    header.frames = 2;
    return aniwriter::build(header, std::string(16, '\x01'));
}

class ScriptBadMedia : public GraphicsScriptTest {
protected:
    // A mod's model whose texture is the animation "nofps".
    void put_files(GameHarness& game) override
    {
        modelwriter::Model model = modelwriter::sample_wedge();
        model.textures = {"nofps"};
        game.put_file("data/models/badtexture.pof", modelwriter::encode(model));
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GraphicsScriptTest::SetUp());
        // The editor reports parse errors as errors.
        m_noparseerrors = Cmdline_noparseerrors;
        Cmdline_noparseerrors = false;
        // put() gives the count of values written: 1.
        run("function put(name, folder, bytes) local f = cf.openFile(name, 'wb', folder) "
            "local n = f:write(bytes) f:close() return n end");
    }
    void TearDown() override
    {
        Cmdline_noparseerrors = m_noparseerrors;
        GraphicsScriptTest::TearDown();
    }

    // The script writes the bytes into the folder under the name.
    void script_puts(const std::string& name, const std::string& folder, const std::string& bytes)
    {
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "bytes");
        EXPECT_EQ(one("return put('" + name + "', '" + folder + "', bytes)"), "1") << name;
    }

    // Every bad file of the table, written by the script.
    void script_puts_bad_files()
    {
        for (const bad_file& file : bad_files()) {
            script_puts(file.name, "data", file.bytes);
        }
    }

    static std::vector<bad_file> bad_files()
    {
        const std::string frame = scripting_test::fixture_png(8, 8);
        return {
            {"negsize.ani", ani_with(-8, 10)},
            {"zerofps.ani", ani_with(8, 0)},
            {"nofps.eff", "$Type: png\n$Frames: 2\n$FPS: 0\n"},
            {"nofps_0000.png", frame},
            {"nofps_0001.png", frame},
            {"unread.eff", "$Type: png\n$Frames: many\n"},
            {"unread_0000.png", frame},
            {"noframes.eff", "$Type: png\n$Frames: 2\n"},
        };
    }

    bool m_noparseerrors = true;
};

const char* const Bad_animations[] = {"negsize", "zerofps", "nofps", "unread", "noframes"};

TEST_F(ScriptBadMedia, AnimationsWhoseHeaderCannotBeUsedAreRefused)
{
    script_puts_bad_files();
    for (const char* name : Bad_animations) {
        const std::string n = name;
        EXPECT_EQ(run("local a = gr.loadStreamingAnim('" + n + "') local valid = a:isValid() a:unload() "
                      "return gr.loadTexture('" + n + "', true):isValid(), valid"),
            (std::vector<std::string>{"false", "false"}))
            << name;
    }
    const std::string log = m_game->read_new_log();
    for (const char* report : {"Ani file negsize.ani has a faulty header", "animation (zerofps.ani) has invalid fps of 0",
             "animation (zerofps.ani) has invalid fps of zero", "animation (nofps.eff) has invalid fps of 0",
             "animation (nofps) has invalid fps of zero", "unread.eff(line 2)"}) {
        EXPECT_NE(log.find(std::string("ERROR (refused, the program goes on): \"") + report), std::string::npos)
            << report;
    }
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{});
    // The program's own errors end it again once the loads are done.
    EXPECT_EQ(Error_report_hook, nullptr);
    // A good animation still loads.
    EXPECT_EQ(run("return gr.loadTexture('ten', true):isValid(), gr.loadStreamingAnim('ten'):isValid()"),
        (std::vector<std::string>{"true", "true"}));
}

TEST_F(ScriptBadMedia, RefusedLoadsLeaveNoFileOrBitmapSlotTaken)
{
    script_puts_bad_files();
    const int free_files = cfile_free_slots();
    const int used_bitmaps = bm_get_num_used_slots();
    for (const char* name : Bad_animations) {
        const std::string n = name;
        run("for i = 1, 80 do gr.loadTexture('" + n + "', true) gr.loadStreamingAnim('" + n +
            "') end collectgarbage()");
    }
    EXPECT_EQ(cfile_free_slots(), free_files);
    EXPECT_EQ(bm_get_num_used_slots(), used_bitmaps);
}

TEST_F(ScriptBadMedia, AModelWhoseTextureIsRefusedLoadsWithoutIt)
{
    script_puts_bad_files();
    EXPECT_EQ(one("return gr.loadModel('badtexture.pof'):isValid()"), "true");
    EXPECT_NE(m_game->read_new_log().find("has invalid fps of 0"), std::string::npos);
}

// A grayscale stream draws its frames as coverage masks: frames of a kind
// that holds colours (a 32-bit TGA) cannot be one, and the frame shown stays.
TEST_F(ScriptBadMedia, AGrayscaleStreamOfColourFramesKeepsItsFrame)
{
    imagewriters::TgaImage frame;
    frame.width = 8;
    frame.height = 8;
    frame.bpp = 32;
    frame.pixels.assign(8 * 8 * 4, 200);
    script_puts("tinted.eff", "data", "$Type: tga\n$Frames: 2\n$FPS: 10\n");
    script_puts("tinted_0000.tga", "data", imagewriters::tga_encode(frame));
    script_puts("tinted_0001.tga", "data", imagewriters::tga_encode(frame));
    run("a = gr.loadStreamingAnim('tinted', true, false, false, true, true)");
    Frame_time_seconds = 0.15f;
    EXPECT_EQ(run("return a:isValid(), a:process(0, 0), a:getFrameIndex()"),
        (std::vector<std::string>{"true", "true", "2"}));
}

} // namespace
