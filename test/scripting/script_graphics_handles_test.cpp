// The handles the Graphics library hands out: textures (a still image and the
// 10-frame animation), cameras, fonts, persistent particles, streaming
// animations and movie players, on the fixture mission and the recording
// back end.
#include "held_file_slots.h"
#include "script_graphics_fixture.h"

#include "scripting/api/objs/camera.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/particle.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/streaminganim.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/timestamp.h"

#include "mediawriter.h"

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "graphics/gr_options.h"
#include "cutscene/player.h"
#include "io/timer.h"
#include "particle/particle.h"

#include <cstring>

using kest::testing::GameHarness;
using scripting_test::GraphicsScriptTest;

namespace {

// The tests run Lua chunks through run() and one(), compare the results as text and empty
// m_reports to see what was reported. Globals set by a chunk or with lua_setglobal stay for later
// chunks of the same test, so the rows of a case table run in order and may build on the rows
// before them. Where text does not tell enough, a test reads engine state such as Cameras or
// Persistent_particles, or the recorded draw calls.
class ScriptGraphicsHandles : public GraphicsScriptTest {
protected:
    void put_files(GameHarness& game) override
    {
        // 30000/1001 is about 29.97 frames a second, a rate that is not whole, so the movie tests
        // can see what becomes of the fraction.
        mediawriter::Movie movie;
        movie.rate_num = 30000;
        movie.rate_den = 1001;
        movie.frames = 10;
        std::string bytes;
        std::string error;
        // The assertion leaves only this function: after a failed encode the file is not put in
        // place.
        ASSERT_TRUE(mediawriter::movie_encode(movie, bytes, &error)) << error;
        game.put_file("data/movies/ntsc.webm", bytes);
    }

    // The bitmap handle of a texture value left on the stack by a chunk.
    int texture_of(const std::string& chunk)
    {
        // With the stack emptied first, index -1 can only be what this chunk left. A chunk that
        // returns nothing fails the userdata check as well.
        lua_settop(L, 0);
        if (luaL_dostring(L, chunk.c_str()) != 0 || lua_type(L, -1) != LUA_TUSERDATA) {
            ADD_FAILURE() << chunk;
            // ADD_FAILURE does not stop the test, so the caller still gets a number, and a
            // negative one that cannot pass for a loaded image.
            return -2;
        }
        // Only "is userdata" has been checked, not which kind, so the chunk must return a texture:
        // another handle type would be read as if it were one. The userdata belongs to Lua; just
        // the number is taken out of it.
        return static_cast<const texture_handle*>(lua_touserdata(L, -1))->handle;
    }
};

// ---- Textures ----

TEST_F(ScriptGraphicsHandles, TexturesIndexTheFramesOfTheirAnimation)
{
    run("still = gr.loadTexture('still') anim = gr.loadTexture('ten', true)");
    const int first = texture_of("return anim");
    // The frame handles below are computed from this one, so a failed load ends the test here.
    ASSERT_GE(first, 0);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // An index into a frame counts from the start of the whole animation, not from that frame:
        // anim[7][3] is the third frame, first + 2, just as anim[1][3] is.
        EXPECT_EQ(texture_of("return anim[" + std::to_string(k) + "][3]"), first + 2);
    }
    // Indexes count from 1, and one out of range gives an invalid texture, not an error. getFrame
    // takes a position along the animation: 0.25 of 10 frames is 2.5, cut to 2 and counted from 1
    // gives 3. When looping, 1.5 wraps to 0.5 and gives 6; without looping it stops at the last
    // frame, 10.
    const struct {
        const char* chunk;
        std::vector<std::string> results;
    } cases[] = {
        {"return still[1] == still, still[2]:isValid(), still[0]:isValid()", {"true", "false", "false"}},
        {"return anim[11]:isValid(), anim[0]:isValid(), anim[10]:isValid()", {"false", "false", "true"}},
        {"return anim[5]:getFramesLeft(), anim[5]:getFrame(0), anim:getFrame(0.25), anim:getFrame(1.5, true), "
         "anim:getFrame(1.5)",
            {"10", "1", "3", "6", "10"}},
        {"return still:getFramesLeft(), still:getFrame(5), still:getFPS(), anim:getFPS()", {"1", "1", "0", "10"}},
        {"return still:getWidth(), still:getHeight(), anim[7]:getWidth(), still:getFilename()",
            {"32", "16", "8", "still.png"}},
        // Frames cannot be assigned.
        {"anim[2] = 5 return anim[2] == anim[1][2]", {"true"}},
        {"return gr.loadTexture('missing') == gr.loadTexture('missing too')", {"true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    // Bad indexes, the assignment to a frame and the missing images must all pass without a
    // report.
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptGraphicsHandles, UnloadingAndCollectingTextures)
{
    // copy is a second value for the same image, so unloading through t makes both invalid. The
    // dead values still answer, with width 0 and an empty file name.
    EXPECT_EQ(run("local t = gr.loadTexture('still') copy = t[1] t:unload() "
                  "return t:isValid(), t:getWidth(), copy:isValid(), copy:getFilename()"),
        (std::vector<std::string>{"false", "0", "false", ""}));

    // A collected value leaves its image loaded: the load is the image's.
    const int kept = texture_of("kept = gr.loadTexture('still') return kept");
    // Lua finalises a value in one full collection and frees its memory in a later one, so two
    // collections take the value through both stages. The handle number was saved before, since no
    // script value is left to ask.
    run("kept = nil collectgarbage() collectgarbage()");
    EXPECT_TRUE(bm_is_valid(kept));
    // Unloading ends the value, not the name: the same image loads again and is valid.
    EXPECT_EQ(run("local t = gr.loadTexture('still') t:unload() return t:isValid(), gr.loadTexture('still')[1]:isValid()"),
        (std::vector<std::string>{"false", "true"}));

    // On an ordinary texture the call is refused with a report, and the texture stays usable.
    EXPECT_EQ(one("local t = gr.loadTexture('still') t:destroyRenderTarget() return t:isValid()"), "true");
    EXPECT_EQ(m_reports.take(),
        (std::vector<std::string>{"Tried to destroy a render target of a non-renderable texture!"}));
    // On a real render target the call reports nothing, and the value stays valid and keeps its
    // width of 32.
    EXPECT_EQ(run("local t = gr.createTexture(32, 32) t:destroyRenderTarget() return t:isValid(), t:getWidth()"),
        (std::vector<std::string>{"true", "32"}));
    EXPECT_TRUE(m_reports.take().empty());
}

// ---- Cameras ----

TEST_F(ScriptGraphicsHandles, CameraPropertiesAndMoves)
{
    // An empty camera list makes 'short' entry 0 and 'fresh' entry 1, which the deletion further
    // down relies on.
    camera_clear_all();
    run("cam = gr.createCamera('short') fresh = gr.createCamera('fresh')");
    // The default is a setting read while the test runs, so the expected text is built from it.
    // The %g format drops trailing zeros, which gives the same form as the "1.2" rows.
    const float default_fov = Gr_default_fov;
    char fov_text[32];
    std::snprintf(fov_text, sizeof(fov_text), "%g", static_cast<double>(default_fov));
    // A name of 40 letters is cut to 31. The setFOV call with a time of 2 only begins a change: no
    // frame passes before FOV is read back, so it still shows the default, whereas assigning FOV
    // takes effect at once.
    const struct {
        const char* chunk;
        std::vector<std::string> results;
    } cases[] = {
        {"return cam.Name, tostring(cam), cam:isValid()", {"short", "short", "true"}},
        {"cam.Name = string.rep('n', 40) return #cam.Name", {"31"}},
        {"cam.FOV = 1.2 return cam.FOV", {"1.2"}},
        {"return fresh:setFOV(1.2, 2), fresh.FOV", {"true", fov_text}},
        {"return fresh:setPosition(), fresh:setOrientation()", {"true", "true"}},
        {"return cam.Position", {"(0.000, 0.000, 0.000)"}},
        {"return cam.Self:isValid(), cam.Target:isValid(), cam.SelfSubsystem:isValid()", {"false", "false", "false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }

    // A deleted camera: the orientation is the number 0.
    ASSERT_EQ(Cameras.size(), 2u);
    // The slot is set to null, not erased, so the other camera keeps its place and the script's
    // cam leads to an empty slot instead of freed memory.
    delete Cameras[0];
    Cameras[0] = nullptr;
    // Reads from the dead camera give neutral values and setFOV gives nil. The type is asked for
    // separately because the text "0" alone would not show that the orientation is a plain number.
    EXPECT_EQ(run("return type(cam.Orientation), cam.Orientation, cam.Position, cam.Name, cam:isValid(), "
                  "cam:setFOV(1) == nil"),
        (std::vector<std::string>{"number", "0", "(0.000, 0.000, 0.000)", "", "false", "true"}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptGraphicsHandles, CameraTargetsKeepOnlyLiveObjects)
{
    ade_args_push(L, "o", l_Ship().wrap_value(object_handle(GameHarness::ship_object("Courier"))));
    lua_setglobal(L, "courier");
    // This handle is made while the ship is alive, so that later it refers to an object that has
    // gone, which is a different case from a handle that was never valid.
    ade_args_push(L, "o", l_Ship().wrap_value(object_handle(GameHarness::ship_object("Alpha 2"))));
    lua_setglobal(L, "wingman");
    run("cam = gr.createCamera('watch') cam.Target = courier");
    ASSERT_TRUE(m_game->destroy("Alpha 2"));
    // The ship is looked up after two frames, and the assertion that follows makes sure it has
    // really left before its old handle is used.
    m_game->step(2);
    ASSERT_EQ(GameHarness::ship_object("Alpha 2"), nullptr);
    // Assigning a dead object changes nothing: Target keeps the courier, and Self, which was never
    // set, stays invalid.
    EXPECT_EQ(run("cam.Target = wingman cam.Self = wingman return cam.Target == courier, cam.Self:isValid()"),
        (std::vector<std::string>{"true", "false"}));
    ASSERT_TRUE(m_game->destroy("Courier"));
    m_game->step(2);
    // Here the object dies after it was set as the target. The camera must notice that when Target
    // is read and hand out an invalid object.
    EXPECT_EQ(one("return cam.Target:isValid()"), "false");
}

TEST_F(ScriptGraphicsHandles, CamerasAreFoundByNameBeforeNumber)
{
    // The numbers in the table count from an empty list: alpha is 1 and beta is 2.
    camera_clear_all();
    run("gr.createCamera('alpha') gr.createCamera('beta')");
    // A key is first compared with the names, without regard to case. Failing that, the number at
    // its start is used, so ' 1' finds camera 1 and '2nd' finds camera 2. Numbers with no camera,
    // such as 0, -1 and 3, give an invalid camera whose name is empty.
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        {"'2'", "beta"}, {"2", "beta"}, {"' 1'", "alpha"}, {"'2nd'", "beta"}, {"'BETA'", "beta"}, {"'3'", ""},
        {"'nope'", ""}, {"'-1'", ""}, {"'0'", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(one(std::string("return gr.Cameras[") + c.key + "].Name"), c.name);
    }
    // The new camera is third in the list but is called '2', so the key '2' now finds it and no
    // longer beta, the second camera.
    run("gr.createCamera('2')");
    EXPECT_EQ(run("return #gr.Cameras, gr.Cameras['2'].Name"), (std::vector<std::string>{"3", "2"}));
}

// ---- Fonts ----

TEST_F(ScriptGraphicsHandles, FontsChangeOnlyWhatTheyMay)
{
    // f stays on the first font through all the rows, so a rename in one row is still in force in
    // the next.
    run("f = gr.Fonts[1]");
    // The height stays 16 whatever is assigned. A top offset may be 0 or 3.5, while a bottom
    // offset of -1 is not stored and reads 0. Name and Filename are one value: writing either
    // shows through the other and changes the key for gr.Fonts. Three fonts are loaded, so
    // choosing number 9 leaves the current font as it was.
    const struct {
        const char* chunk;
        std::vector<std::string> results;
    } cases[] = {
        {"return #gr.Fonts, f:isValid(), gr.Fonts[4]:isValid(), gr.Fonts[0]:isValid()",
            {"3", "true", "false", "false"}},
        {"f.Height = 10 return f.Height", {"16"}},
        {"f.TopOffset = 0 return f.TopOffset", {"0"}},
        {"f.TopOffset = 3.5 f.BottomOffset = -1 return f.TopOffset, f.BottomOffset", {"3.5", "0"}},
        {"f.Name = 'renamed.vf' return f.Filename, tostring(f), gr.Fonts['renamed.vf'].Name",
            {"renamed.vf", "renamed.vf", "renamed.vf"}},
        {"f.Filename = 'again.vf' return f.Name", {"again.vf"}},
        {"gr.CurrentFont = gr.Fonts[2] local now = gr.CurrentFont.Name gr.CurrentFont = gr.Fonts[9] "
         "return now == gr.Fonts[2].Name, gr.CurrentFont.Name == now",
            {"true", "true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    // Only the height assignment reports; the refused offset and the missing font pass silently.
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Height setting isn't available anymore!"}));
}

// ---- Particles ----

TEST_F(ScriptGraphicsHandles, ParticleHandlesFollowTheLiveParticle)
{
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{1.0f, 2.0f, 3.0f}}}));
    lua_setglobal(L, "here");
    ade_args_push(L, "o", l_Ship().wrap_value(object_handle(GameHarness::ship_object("Courier"))));
    lua_setglobal(L, "courier");
    run("p = gr.createPersistentParticle(here, here, 5, 1, PARTICLE_DEBUG)");
    // back() on an empty list is undefined, so the test stops here if no particle was made.
    ASSERT_FALSE(Persistent_particles.empty());
    particle_h other;
    // q becomes a second handle to the particle that p refers to. A value written through one and
    // read through the other shows that the particle itself changed, not just a copy inside the
    // handle.
    other.part = Persistent_particles.back();
    ade_args_push(L, "o", l_Particle().wrap_value(other));
    lua_setglobal(L, "q");

    // A radius of -2 and a maximum life of -1 are ignored and the old values stay, but a radius of
    // 0 is taken. Assigning nil to AttachedObject does not detach the courier. The tracer length
    // reads -1 whatever is assigned.
    const struct {
        const char* chunk;
        std::vector<std::string> results;
    } cases[] = {
        {"return p:isValid(), p.Position, p.Radius, p.MaximumLife", {"true", "(1.000, 2.000, 3.000)", "1", "5"}},
        {"p.Radius = -2 return p.Radius", {"1"}},
        {"p.Radius = 0 return q.Radius", {"0"}},
        {"p.TracerLength = 9 return p.TracerLength, q.TracerLength", {"-1", "-1"}},
        {"q.Age = 2 p.MaximumLife = -1 return p.Age, q.MaximumLife", {"2", "5"}},
        {"p.Looping = true return q.Looping", {"true"}},
        {"p.AttachedObject = courier p.AttachedObject = nil return q.AttachedObject == courier", {"true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    // Empties the reports of the rows above without checking them.
    m_reports.take();

    // The Testing library's older name makes the same particle.
    EXPECT_EQ(run("local t = ts.createParticle(here, here, 5, 3, PARTICLE_DEBUG) return t:isValid(), t.Radius"),
        (std::vector<std::string>{"true", "3"}));

    // The particle system drops it.
    Persistent_particles.clear();
    EXPECT_EQ(run("return p:isValid(), p.Position, p.Age, p.Looping, p.AttachedObject:isValid()"),
        (std::vector<std::string>{"false", "(0.000, 0.000, 0.000)", "-1", "false", "false"}));
}

// ---- Streaming animations ----

TEST_F(ScriptGraphicsHandles, StreamingAnimationsPlayAndReport)
{
    run("a = gr.loadStreamingAnim('ten', true)");
    // The animation has 10 frames at 10 a second, so it lasts 1 second. One process() call plays
    // 0.3 of it and leaves 0.7. The rows must keep this order, since the reverse, reset and unload
    // rows each start from the state the row before left. After unload() the members give nil.
    const struct {
        const char* chunk;
        std::vector<std::string> results;
    } cases[] = {
        {"return a:isValid(), a:getFrameIndex(), a:getFrameCount(), a:getWidth(), a:getHeight(), a:getFilename()",
            {"true", "1", "10", "8", "4", "ten.ani"}},
        {"return a.Loop, a.Pause, a.Reverse, a.Grayscale", {"true", "false", "false", "false"}},
        {"a.Loop = false return a.Loop", {"false"}},
        {"a.Grayscale = true return a.Grayscale", {"false"}},
        {"return a:process(0, 0, 8, 4, 0, 0, 1, 1, 1, false), a:timeLeft()", {"true", "0.7"}},
        // Played backwards, what is left is what was played.
        {"a.Reverse = true return a:timeLeft()", {"0.3"}},
        {"return a:reset(), a:timeLeft(), a:getFrameIndex()", {"true", "0", "1"}},
        {"a:unload() return a:isValid(), a:getFrameIndex() == nil, a.Loop == nil", {"false", "true", "true"}},
        {"return gr.loadStreamingAnim('missing'):isValid()", {"false"}},
    };
    // process() advances the animation by this frame time, which stands in for a real frame having
    // passed.
    Frame_time_seconds = 0.3f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.results);
    }
    // Grayscale was assigned on a loaded animation, so the value stays false and this is the one
    // report.
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"This variable can only be set before the anim is loaded."}));

    // Animated PNG frames can be decoded ahead; other kinds cannot.
    EXPECT_EQ(run("return gr.loadStreamingAnim('apng'):preload(), gr.loadStreamingAnim('ten'):preload() == nil"),
        (std::vector<std::string>{"true", "true"}));
    // A name the animation record cannot hold with its extension.
    EXPECT_EQ(one("return gr.loadStreamingAnim(string.rep('a', 28)):isValid()"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u);
}

TEST_F(ScriptGraphicsHandles, AGrayscaleAnimationDrawsScaledAndNothingWithoutSize)
{
    // Grayscale is asked for in the load call, because assigning it afterwards is refused.
    run("gr.setColor(255, 255, 255) g = gr.loadStreamingAnim('ten', true, false, false, true, true)");
    ASSERT_EQ(one("return g.Grayscale"), "true");
    // Five calls of 0.05 seconds come to 0.25 seconds at most, well short of the animation's end,
    // so each row has a frame to draw.
    Frame_time_seconds = 0.05f;
    // The box holds corners, not sizes. With two numbers the 8 x 4 frame keeps its size: 10 + 8 =
    // 18 and 20 + 4 = 24. With four, 26 - 10 = 16 and 28 - 20 = 8, so the frame is drawn at twice
    // its size. In the last three rows the width is 0, the height is 0 and the width is -8.
    const struct {
        const char* box;
        bool drawn;
        float right, bottom; // where the frame's far corner goes
    } cases[] = {
        {"10, 20", true, 18.0f, 24.0f},
        {"10, 20, 26, 28", true, 26.0f, 28.0f},
        // A drawn size of 0 (or less) has no scale to draw with.
        {"10, 20, 10, 28", false, 0, 0},
        {"10, 20, 26, 20", false, 0, 0},
        {"10, 20, 2, 28", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        m_recorder->clear();
        // process() returns true even when the box leaves nothing to draw, so only the recorder
        // can tell the cases apart.
        EXPECT_EQ(one(std::string("return g:process(") + c.box + ")"), "true");
        const auto draws = m_recorder->calls_of("op_render_primitives");
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            std::vector<float> corners(16);
            // Argument 6 of the recorded call is the byte offset of the vertices in the buffer.
            // The 16 floats are four vertices of four, each starting with x and y, so corners[0]
            // and [1] are the near corner, and corners[12] and [13] the far one.
            const std::size_t at = static_cast<std::size_t>(draws[0]->i(6));
            ASSERT_GE(draws[0]->buffer_contents.size(), at + sizeof(float) * 16);
            std::memcpy(corners.data(), &draws[0]->buffer_contents[at], sizeof(float) * 16);
            EXPECT_NEAR(corners[0], 10.0f, 0.5f);
            EXPECT_NEAR(corners[1], 20.0f, 0.5f);
            EXPECT_NEAR(corners[12], c.right, 0.5f);
            EXPECT_NEAR(corners[13], c.bottom, 0.5f);
        }
    }
    // Scaled drawing changes the screen's base size for a moment. Were it left so, whatever is
    // drawn next would come out scaled too.
    EXPECT_EQ(gr_screen.base_width, 1024) << "the screen scale is reset";
}

// ---- Movie players ----

// A decoder the test fills; its decoding thread does nothing.
class FakeDecoder : public cutscene::Decoder {
public:
    // The queues must exist before video() can push into them, so they are made here and not in
    // openMovie(), which the test never calls.
    explicit FakeDecoder(std::size_t queue_size) { createQueues(queue_size); }

    bool openMovie(const QRT_string&, const cutscene::MoviePlaybackOptions&) override { return true; }
    // At 25 frames a second one frame lasts 0.04 seconds, the spacing of the frames and the length
    // of the step used in the test.
    cutscene::MovieInfo queryInfo() const override
    {
        cutscene::MovieInfo info;
        info.width = 4;
        info.height = 2;
        info.fps = 25.0f;
        info.pixelFormat = cutscene::MoviePixelFormat::YUV420P;
        return info;
    }
    // With nothing decoded here, frames arrive only when the test calls video(), so the test
    // decides at which moment the player becomes ready.
    void runDecoding() override {}
    bool providesAudio() const override { return false; }
    bool providesSubtitles() const override { return false; }
    void release() override {}

    void video(double time) { pushVideoFrame(std::make_unique<Frame>(time)); }

private:
    class Frame : public cutscene::VideoFrame {
    public:
        explicit Frame(double time)
        {
            frameTime = time;
            width = 4;
            height = 2;
        }
        std::size_t planeCount() const override { return 3; }
        // Plane 0 holds brightness at the full 4 x 2. The two colour planes are halved in both
        // directions to 2 x 1, as the YUV420P format stores them.
        cutscene::FramePlaneSize planeSize(std::size_t plane) const override
        {
            return plane == 0 ? cutscene::FramePlaneSize{4, 2, 4} : cutscene::FramePlaneSize{2, 1, 2};
        }
        // One zeroed block serves all three planes: the largest needs 4 x 2 = 8 bytes, exactly its
        // size.
        const std::uint8_t* planeData(std::size_t) const override { return m_bytes; }

    private:
        std::uint8_t m_bytes[8] = {};
    };
};

TEST_F(ScriptGraphicsHandles, AMoviePlayerAdvancesOnceItsDecoderIsReady)
{
    auto decoder = std::make_unique<FakeDecoder>(2);
    // The decoder is moved into the player and the player into a Lua value. The raw pointers kept
    // here and below own nothing and are good only while the global movie holds that value.
    FakeDecoder* fake = decoder.get();
    cutscene::MoviePlaybackOptions options;
    options.withAudio = false;
    auto player = std::make_unique<cutscene::MoviePlayer>(std::move(decoder), options);
    cutscene::MoviePlayer* raw = player.get();
    ade_args_push(L, "o", l_MoviePlayer().wrap_value(movie_player_h(std::move(player))));
    lua_setglobal(L, "movie");
    // A time span counts nanoseconds: 40000000 is 0.04 seconds, one frame at 25 a second.
    ade_args_push(L, "o", l_TimeSpan().wrap_value(std::int64_t{40000000}));
    lua_setglobal(L, "step");
    ade_args_push(L, "o", l_TimeSpan().wrap_value(std::int64_t{-40000000}));
    lua_setglobal(L, "back");

    // update() returns true while the player still waits, so its result says nothing about whether
    // time has moved.
    EXPECT_EQ(run("return movie:isValid(), movie:isPlaybackReady(), movie:update(step)"),
        (std::vector<std::string>{"true", "false", "true"}));
    EXPECT_EQ(raw->getCurrentTime(), 0.0) << "not ready: the clock stands";
    // Two frames fill the queue of two, after which the player counts as ready.
    fake->video(0.0);
    fake->video(0.04);
    EXPECT_EQ(run("return movie:isPlaybackReady(), movie:update(step)"), (std::vector<std::string>{"true", "true"}));
    EXPECT_EQ(raw->getCurrentTime(), 0.0) << "the call that finds it ready starts playback";
    // The first update after the start is the first to move the clock, by one step.
    run("movie:update(step)");
    EXPECT_DOUBLE_EQ(raw->getCurrentTime(), 0.04);
    run("movie:update(back)");
    EXPECT_DOUBLE_EQ(raw->getCurrentTime(), 0.04) << "a negative span does not wind the clock";

    EXPECT_EQ(run("local w = movie.Width movie.Width = 99 return w, movie.Width, movie.Height, movie.FPS"),
        (std::vector<std::string>{"4", "4", "2", "25"}));
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Tried to modify read-only member!"}));

    // At its own size unless told otherwise.
    const struct {
        const char* call;
        float right, bottom;
    } cases[] = {
        {"movie:drawMovie(10, 20)", 14.0f, 22.0f},
        {"movie:drawMovie(10, 20, -1, 60)", 14.0f, 60.0f},
        {"movie:drawMovie(10, 20, 50, 60)", 50.0f, 60.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_recorder->clear();
        run(c.call);
        const auto draws = m_recorder->calls_of("op_render_movie");
        ASSERT_EQ(draws.size(), 1u);
        float corners[16];
        // The vertices are laid out as in the animation test, but this call keeps their offset in
        // argument 5. The positions are whole numbers that a float holds exactly, so no tolerance
        // is needed.
        const std::size_t at = static_cast<std::size_t>(draws[0]->i(5));
        ASSERT_GE(draws[0]->buffer_contents.size(), at + sizeof(corners));
        std::memcpy(corners, &draws[0]->buffer_contents[at], sizeof(corners));
        EXPECT_EQ(corners[0], 10.0f);
        EXPECT_EQ(corners[1], 20.0f);
        EXPECT_EQ(corners[12], c.right);
        EXPECT_EQ(corners[13], c.bottom);
    }
    run("movie:stop()");
    // raw may still be used after stop(): the movie value keeps the player, and with it the
    // decoder, alive.
    EXPECT_FALSE(raw->decoder()->isDecoding());
}

TEST_F(ScriptGraphicsHandles, OpenedMoviesTellTheirSizeAndWholeFrameRate)
{
    // The file was stored as ntsc.webm but opens under the name ntsc.mp4, so the extension given
    // does not decide which file is found. The rate of 29.97 is cut to 29, not rounded to 30.
    EXPECT_EQ(run("local m = gr.openMovie('ntsc.mp4') return m:isValid(), m.FPS, m.Width, m.Height"),
        (std::vector<std::string>{"true", "29", "32", "16"}));
    // A missing movie gives an invalid handle, not nil, and its members still answer: -1 for the
    // rate and false for readiness.
    EXPECT_EQ(run("local m = gr.openMovie('missing') return m:isValid(), m.FPS, m:isPlaybackReady()"),
        (std::vector<std::string>{"false", "-1", "false"}));
    run("collectgarbage() collectgarbage()");
}

// Movies and animated images stream from their files, which stay open: with
// only the file slots kept for the program free, a script's are refused as
// its files are.
TEST_F(ScriptGraphicsHandles, StreamedFilesLeaveTheFileSlotsKeptForTheProgram)
{
    const char* const chunk = "return gr.openMovie('ntsc.mp4'):isValid(), gr.loadStreamingAnim('apng'):isValid()";
    {
        // The slots are held only inside this block and come free at its end.
        const scripting_test::HeldFileSlots held(CFILE_RESERVED_BLOCKS);
        EXPECT_EQ(run(chunk), (std::vector<std::string>{"false", "false"}));
    }
    // The same chunk now succeeds, which shows that the refusal came from the lack of slots and
    // not from the files.
    EXPECT_EQ(run(chunk), (std::vector<std::string>{"true", "true"}));
    run("collectgarbage() collectgarbage()");
}

// Each kind of streamed animation gives back its bitmap when it is unloaded
// or collected, however often a script streams it.
TEST_F(ScriptGraphicsHandles, StreamedAnimationsGiveBackTheirBitmap)
{
    const int used = bm_get_num_used_slots();
    for (const char* name : {"ten", "apng"}) {
        // Animations with an even number are unloaded by hand and the rest left to the collector,
        // 20 of each. A bitmap lost on either path would therefore leave the count clearly above
        // where it began.
        run(std::string("for i = 1, 40 do local a = gr.loadStreamingAnim('") + name +
            "') if i % 2 == 0 then a:unload() end end collectgarbage() collectgarbage()");
        EXPECT_EQ(bm_get_num_used_slots(), used) << name;
    }
}

} // namespace
