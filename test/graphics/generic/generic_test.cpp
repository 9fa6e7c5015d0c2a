// Generic animations on the recording back end: the play clock (looping,
// one-shot, reverse, paused, key frames), loaded and streamed animations of
// every kind with the frames their one texture receives, the high-resolution
// names and still images.
#include "graphics/generic/generic.h"

#include "anim/packunpack.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"

#include "bm_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ANI_W = 4;
constexpr int ANI_H = 2;

// Frame f: pixel i holds index 10 f + i + 1.
std::vector<uint8_t> generic_ani_frame(int f)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < ANI_W * ANI_H; ++i) {
        pixels.push_back(static_cast<uint8_t>(10 * f + i + 1));
    }
    return pixels;
}

// The frame as a 32-bit stream decodes it: blue, green, red, alpha.
std::vector<ubyte> generic_ani_frame_32(int f)
{
    std::vector<ubyte> out;
    for (uint8_t v : generic_ani_frame(f)) {
        out.insert(out.end(), {static_cast<ubyte>(255 - v), static_cast<ubyte>(v ^ 0x55), v, 255});
    }
    return out;
}

// A 2 x 2 TGA of one colour.
std::string generic_tga(uint8_t value)
{
    imagewriters::TgaImage image;
    image.width = 2;
    image.height = 2;
    image.bpp = 32;
    image.top_down = true;
    image.pixels.assign(16, value);
    return imagewriters::tga_encode(image);
}

std::string generic_eff_frame(const std::string& base, int i)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%04d.tga", base.c_str(), i);
    return name;
}

// The file a slot holds, without its extension.
std::string generic_bitmap_name(int handle)
{
    char name[MAX_FILENAME_LEN + 8] = {};
    bm_get_filename(handle, name);
    std::string text = name;
    return text.substr(0, text.find('.'));
}

// The bitmap manager's test set-up (a game folder, the recording back end and
// the manager), with EFF frame sets.
class GenericAnim : public bm_testing::BmTest {
protected:
    // "<base>.eff" over n TGA frames of values 10 i + 1.
    void put_eff(const std::string& base, int n, int fps, int keyframe = 0)
    {
        ASSERT_NO_FATAL_FAILURE(put_data(base + ".eff", "$Type: TGA\n$Frames: " + std::to_string(n) +
                                                            "\n$FPS: " + std::to_string(fps) +
                                                            "\n$Keyframe: " + std::to_string(keyframe) + "\n"));
        for (int i = 0; i < n; ++i) {
            ASSERT_NO_FATAL_FAILURE(
                put_data(generic_eff_frame(base, i), generic_tga(static_cast<uint8_t>(10 * i + 1))));
        }
    }

    // An ANI of n frames, each packed on its own, with keys at the given
    // frames (offsets from the packed sizes), or every frame a key.
    static std::string generic_ani(int n, int fps, const std::vector<int>& key_frames, bool every_frame_a_key = false)
    {
        // Palette index v shows (v, v ^ 0x55, 255 - v).
        aniwriter::Header header = ani_header(ANI_W, ANI_H, fps);
        header.frames = static_cast<uint16_t>(n);
        std::string data;
        std::vector<int> offsets;
        for (int f = 0; f < n; ++f) {
            offsets.push_back(static_cast<int>(data.size()));
            std::string packed;
            EXPECT_TRUE(aniwriter::pack_frame(aniwriter::METHOD_RLE_NOSKIP, generic_ani_frame(f), nullptr, packed));
            data += packed;
        }
        std::vector<int> keys = key_frames;
        if (every_frame_a_key) {
            keys.clear();
            for (int f = 0; f < n; ++f) {
                keys.push_back(f);
            }
        }
        for (int key : keys) {
            header.keys.push_back({static_cast<int16_t>(key), offsets[static_cast<size_t>(key)]});
        }
        return aniwriter::build(header, data);
    }

    // The texture updates since the recorder was last cleared.
    std::vector<const kest::testing::GrCall*> updates() { return rec().calls_of("op_update_texture"); }
};

} // namespace

// ---- The clock ----

TEST_F(GenericAnim, TheClockLoopsStopsReversesPausesAndRepeatsFromTheKeyFrame)
{
    ASSERT_NO_FATAL_FAILURE(put_eff("clock", 10, 10));
    ASSERT_NO_FATAL_FAILURE(put_eff("keyed", 10, 10, 5));
    ASSERT_NO_FATAL_FAILURE(put_eff("badkey", 10, 10, 10));
    ASSERT_NO_FATAL_FAILURE(start());

    struct clock_case {
        const char* name;
        const char* file;
        ubyte direction;
        std::vector<float> steps;
        float anim_time;
        int frame;
        bool done;
    };
    const clock_case cases[] = {
        {"a quarter second in", "clock", 0, {0.25f}, 0.25f, 2, false},
        {"wraps after a pass", "clock", 0, {0.25f, 0.8f}, 0.05f, 0, true},
        {"one-shot holds the last frame", "clock", GA_FLAG_NO_LOOP, {1.5f}, 0.999f, 9, true},
        {"backwards from the start", "clock", GA_FLAG_REVERSE, {0.25f}, 0.75f, 7, false},
        {"paused", "clock", GA_FLAG_PAUSED, {0.5f}, 0.0f, 0, false},
        {"repeats from the key frame", "keyed", 0, {1.2f}, 0.7f, 7, true},
        {"never returns before the key", "keyed", 0, {1.2f, 0.35f}, 0.55f, 5, true},
        {"a key past the end is none", "badkey", 0, {1.2f}, 0.2f, 2, true},
    };
    for (const clock_case& c : cases) {
        generic_animation ga;
        generic_animation_init(&ga, c.file);
        ASSERT_EQ(generic_animation_load(&ga), 0) << c.name;
        EXPECT_FALSE(ga.streaming);
        EXPECT_FLOAT_EQ(ga.total_time, 1.0f);
        ga.direction = c.direction;
        for (float step : c.steps) {
            generic_animation_advance(&ga, step);
        }
        EXPECT_NEAR(ga.anim_time, c.anim_time, 1e-4f) << c.name;
        EXPECT_EQ(ga.current_frame, c.frame) << c.name;
        EXPECT_EQ(ga.done_playing, c.done) << c.name;
        EXPECT_EQ(gr_screen.current_bitmap, ga.first_frame + c.frame) << c.name;
        generic_animation_unload(&ga);
        EXPECT_EQ(ga.first_frame, -1);
        EXPECT_STREQ(ga.filename, "");
    }
    EXPECT_EQ(bm_get_num_used_slots(), 0) << "unload gave every frame back";
}

TEST_F(GenericAnim, RenderDrawsTheFrameAndRemembersIt)
{
    ASSERT_NO_FATAL_FAILURE(put_eff("clock", 10, 10));
    ASSERT_NO_FATAL_FAILURE(put_data("still.tga", generic_tga(9)));
    ASSERT_NO_FATAL_FAILURE(start());
    generic_animation ga;
    generic_animation_init(&ga, "clock");
    ASSERT_EQ(generic_animation_load(&ga), 0);

    generic_animation_render(&ga, 5, 6, 0.35f);
    EXPECT_EQ(ga.previous_frame, 3);
    EXPECT_EQ(gr_screen.current_bitmap, ga.first_frame + 3);
    const size_t drawn = rec().calls().size();
    EXPECT_GT(drawn, 0u);

    // Extras that say "don't draw" only advance the clock.
    generic_extras extras;
    extras.draw = false;
    rec().clear();
    generic_animation_render(&ga, 5, 6, 0.1f, &extras);
    EXPECT_EQ(ga.previous_frame, 4);
    EXPECT_EQ(rec().count("op_render_primitives"), 0u);

    // A monochrome animation takes no extras: a warning, nothing advances.
    Cmdline_noninteractive = true;
    ga.use_hud_color = true;
    const int warnings = warning_count;
    generic_animation_render(&ga, 5, 6, 0.1f, &extras);
    EXPECT_EQ(warning_count, warnings + 1);
    EXPECT_EQ(ga.current_frame, 4);
    generic_animation_unload(&ga);

    generic_image image;
    generic_image_init(&image, "<None>");
    EXPECT_EQ(generic_image_load(&image), -1);
    EXPECT_EQ(image.bitmap_id, -1);
    generic_image_init(&image, "still");
    EXPECT_EQ(generic_image_load(&image), 0);
    EXPECT_GE(image.bitmap_id, 0);
}

// ---- Streaming ----

TEST_F(GenericAnim, EffStreamShowsTheFirstFrameAndReadsTheRestThroughOneSlot)
{
    ASSERT_NO_FATAL_FAILURE(put_eff("ring", 3, 10));
    ASSERT_NO_FATAL_FAILURE(put_data("broken.eff", "$Type: gif\n$Frames: 3\n"));
    ASSERT_NO_FATAL_FAILURE(start());

    generic_animation ga;
    generic_animation_init(&ga, "ring");
    ASSERT_EQ(generic_animation_stream(&ga), 0);
    EXPECT_EQ(ga.type, BM_TYPE_EFF);
    EXPECT_TRUE(ga.streaming);
    EXPECT_STREQ(ga.filename, "ring");
    EXPECT_EQ(generic_bitmap_name(ga.bitmap_id), "ring_0000");
    EXPECT_EQ(generic_bitmap_name(ga.eff_stream_bitmap), "ring_0001");
    EXPECT_EQ(ga.width, 2);
    EXPECT_FLOAT_EQ(ga.total_time, 0.3f);

    // Each new frame is read into the streaming slot and handed to the
    // texture of the first one.
    rec().clear();
    generic_animation_render(&ga, 0, 0, 0.15f);
    generic_animation_render(&ga, 0, 0, 0.01f); // still frame 1: no update
    generic_animation_render(&ga, 0, 0, 0.1f);
    const auto up = updates();
    ASSERT_EQ(up.size(), 2u);
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_EQ(up[i]->i(0), ga.bitmap_id);
        EXPECT_EQ(up[i]->i(1), 32);
        ASSERT_FALSE(up[i]->data.empty());
        EXPECT_EQ(up[i]->data[0], 10 * (i + 1) + 1) << i;
    }
    // After the last frame the slot points at the second file again.
    EXPECT_EQ(generic_bitmap_name(ga.eff_stream_bitmap), "ring_0001");
    EXPECT_EQ(bm_get_num_used_slots(), 2);
    generic_animation_unload(&ga);
    EXPECT_EQ(bm_get_num_used_slots(), 0);

    // A descriptor that cannot be read fails the stream instead of the
    // program.
    kest::testing::LogLines log({});
    generic_animation_init(&ga, "broken");
    EXPECT_EQ(generic_animation_stream(&ga), -1);
    EXPECT_TRUE(log.contains("Cannot read eff descriptor for streaming. eff Filename: broken.eff\n")) << log.text();
    EXPECT_EQ(ga.num_frames, 0);
}

TEST_F(GenericAnim, AniStreamDecodesEachNewFrameIntoOneTexture)
{
    ASSERT_NO_FATAL_FAILURE(put_data("pulse.ani", generic_ani(10, 10, {0, 5})));
    ASSERT_NO_FATAL_FAILURE(put_data("flip.ani", generic_ani(10, 10, {}, true)));
    ASSERT_NO_FATAL_FAILURE(start());

    generic_animation ga;
    generic_animation_init(&ga, "pulse");
    ASSERT_EQ(generic_animation_stream(&ga), 0);
    EXPECT_EQ(ga.type, BM_TYPE_ANI);
    EXPECT_STREQ(ga.filename, "pulse.ani");
    EXPECT_EQ(ga.keyframe, 5);
    EXPECT_GT(ga.keyoffset, 0);
    EXPECT_EQ(bm_get_num_used_slots(), 1) << "one bitmap for the whole animation";

    // Frame 2, then on through the end, then the loop from the key frame.
    const float steps[] = {0.25f, 0.5f, 0.4f};
    const int frames[] = {2, 7, 6};
    for (int i = 0; i < 3; ++i) {
        rec().clear();
        generic_animation_render(&ga, 0, 0, steps[i]);
        ASSERT_EQ(ga.current_frame, frames[i]) << i;
        const auto up = updates();
        ASSERT_EQ(up.size(), 1u) << i;
        EXPECT_EQ(up[0]->i(0), ga.bitmap_id);
        EXPECT_EQ(up[0]->data, generic_ani_frame_32(frames[i])) << "frame " << frames[i];
    }
    rec().clear();
    generic_animation_render(&ga, 0, 0, 0.0f);
    EXPECT_TRUE(updates().empty()) << "the same frame is not decoded again";
    generic_animation_unload(&ga);
    EXPECT_EQ(first_anim, nullptr) << "the record went with its last user";

    // Backwards: one key per frame jumps straight to it; without, the frames
    // are decoded from the start.
    for (const char* name : {"flip", "pulse"}) {
        generic_animation_init(&ga, name);
        ASSERT_EQ(generic_animation_stream(&ga), 0);
        ga.direction = GA_FLAG_REVERSE;
        ga.keyframe = 0;
        rec().clear();
        generic_animation_render(&ga, 0, 0, 0.25f);
        generic_animation_render(&ga, 0, 0, 0.2f);
        ASSERT_EQ(ga.current_frame, 5) << name;
        const auto up = updates();
        ASSERT_EQ(up.size(), 2u) << name;
        EXPECT_EQ(up[0]->data, generic_ani_frame_32(7)) << name;
        EXPECT_EQ(up[1]->data, generic_ani_frame_32(5)) << name;
        generic_animation_unload(&ga);
    }
}

TEST_F(GenericAnim, ApngStreamStepsThroughItsFramesAndRefusesKeyFrames)
{
    imagewriters::ApngImage image;
    image.width = 2;
    image.height = 1;
    for (uint8_t v : {10, 20, 30}) {
        imagewriters::ApngFrame frame;
        frame.width = 2;
        frame.height = 1;
        frame.rgba = {v, v, v, 255, v, v, v, 255};
        image.frames.push_back(frame);
    }
    ASSERT_NO_FATAL_FAILURE(put_data("wave.png", imagewriters::apng_encode(image)));
    ASSERT_NO_FATAL_FAILURE(start());

    generic_animation ga;
    generic_animation_init(&ga, "wave");
    ASSERT_EQ(generic_animation_stream(&ga, true), 0);
    EXPECT_EQ(ga.type, BM_TYPE_PNG);
    EXPECT_EQ(ga.num_frames, 3);
    EXPECT_NEAR(ga.total_time, 0.3f, 1e-5f);

    rec().clear();
    generic_animation_render(&ga, 0, 0, 0.0f);
    generic_animation_render(&ga, 0, 0, 0.15f);
    auto up = updates();
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0]->i(0), ga.bitmap_id);
    EXPECT_EQ(up[0]->data[0], 10);
    EXPECT_EQ(up[1]->data[0], 20);

    // Backwards without looping: stops on the first frame at time 0.
    ga.direction = GA_FLAG_REVERSE | GA_FLAG_NO_LOOP;
    for (int i = 0; i < 4; ++i) {
        generic_animation_render(&ga, 0, 0, 0.1f);
    }
    EXPECT_FLOAT_EQ(ga.anim_time, 0.0f);
    EXPECT_EQ(updates().back()->data[0], 10);

    Cmdline_noninteractive = true;
    const int warnings = warning_count;
    ga.keyframe = 1;
    generic_animation_apng_frame(&ga, 0.1f, 1.0f);
    EXPECT_EQ(warning_count, warnings + 1);
    generic_animation_unload(&ga);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
}

TEST_F(GenericAnim, HighResolutionNamesArePreferredInTheHighClass)
{
    ASSERT_NO_FATAL_FAILURE(put_data("intro.ani", generic_ani(2, 10, {})));
    ASSERT_NO_FATAL_FAILURE(put_data("2_intro.ani", generic_ani(3, 10, {})));
    ASSERT_NO_FATAL_FAILURE(put_data("outro.ani", generic_ani(2, 10, {})));
    ASSERT_NO_FATAL_FAILURE(start());

    generic_animation ga;
    gr_screen.res = GR_1024;
    ASSERT_EQ(generic_animation_load_hires(&ga, "intro.ani"), 0);
    EXPECT_STREQ(ga.filename, "2_intro.ani");
    EXPECT_EQ(ga.num_frames, 3);
    generic_animation_unload(&ga);
    ASSERT_EQ(generic_animation_load_hires(&ga, "outro.ani"), 0);
    EXPECT_STREQ(ga.filename, "outro.ani");
    generic_animation_unload(&ga);

    gr_screen.res = GR_640;
    ASSERT_EQ(generic_animation_load_hires(&ga, "intro"), 0);
    EXPECT_STREQ(ga.filename, "intro.ani");
    generic_animation_unload(&ga);

    EXPECT_EQ(generic_animation_load_hires(&ga, "missing"), -1);
}
