// The graphics user options: their keys and order as stored settings know
// them, display texts, which changes apply at once, persistence through the
// option registry, and the "clear_color" console command.
#include "graphics/gr_options.h"

#include "graphics/2d.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "libs/jansson/json.h"
#include "options/OptionRegistry.h"
#include "systemvars/systemvars.h"

#include "gr_recorder.h"
#include "option_fixture.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Walks the registry's options in turn and returns a pointer the registry still owns, or null when
// no key matches. Keys are compared letter for letter, section prefix included.
const options::OptionBase* find_option(const std::string& key)
{
    for (const auto& option : options::OptionRegistry::instance()->getOptions()) {
        if (option->getConfigKey() == key) {
            return option.get();
        }
    }
    return nullptr;
}

// The cast gives null both for an unknown key and for an option whose value type is not T, so one
// null check in a test covers both.
template <typename T>
const options::Option<T>* typed_option(const std::string& key)
{
    return dynamic_cast<const options::Option<T>*>(find_option(key));
}

TEST(GraphicsOptions, KeysTitlesAndOrderAreThoseOfTheStoredSettings)
{
    struct Entry {
        const char* key;
        const char* title;
        int level;
        int weight;
    };
    // In display order: descending weight within the category.
    const Entry expected[] = {
        {"Graphics.Resolution", "Resolution", 0, 100},
        {"Graphics.Display", "Primary display", 0, 99},
        {"Graphics.WindowMode", "Window Mode", 0, 98},
        {"Graphics.AAMode", "Anti Aliasing", 1, 79},
        {"Graphics.FramebufferEffects", "Framebuffer effects", 1, 77},
        {"Graphis.VSync", "Vertical Sync", 1, 70},
        {"Graphis.PostProcessing", "Post processing", 1, 69},
        {"Graphics.SoftParticles", "Soft Particles", 1, 68},
        {"Graphics.FOV", "Field Of View", 1, 60},
        {"Graphics.Lighting", "Lighting", 2, 1},
        {"Graphics.Gamma", "Brightness", 2, 0},
    };
    // The registry is shared, so options outside the table are skipped and may stand between the
    // expected ones. Only the relative order counts. An option that is absent or registered twice
    // makes this list differ from the wanted one.
    std::vector<std::string> order;
    for (const auto& option : options::OptionRegistry::instance()->getOptions()) {
        for (const Entry& e : expected) {
            if (option->getConfigKey() == e.key) {
                order.push_back(e.key);
                EXPECT_EQ(option->getTitle(), e.title) << e.key;
                EXPECT_EQ(option->getCategory(), "Graphics") << e.key;
                EXPECT_EQ(option->getLevel(), e.level) << e.key;
                EXPECT_EQ(option->getImportance(), e.weight) << e.key;
            }
        }
    }
    std::vector<std::string> wanted;
    for (const Entry& e : expected) {
        wanted.push_back(e.key);
    }
    EXPECT_EQ(order, wanted);
}

TEST(GraphicsOptions, DisplayTextsAndValidValues)
{
    const auto* fov = typed_option<float>("Graphics.FOV");
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(fov->getType(), options::OptionType::Range);
    // The value is held in radians and shown in degrees with one decimal: 0.75 is 42.97 degrees,
    // displayed as 43.0. The two range ends below, 0 and 1, map to 25 and 90 degrees.
    EXPECT_EQ(fov->describeValue(0.75f).display, "43.0\xC2\xB0");
    EXPECT_EQ(fov->getValueFromRange(0.0f).display, "25.0\xC2\xB0");
    EXPECT_EQ(fov->getValueFromRange(1.0f).display, "90.0\xC2\xB0");

    const auto* gamma = typed_option<float>("Graphics.Gamma");
    ASSERT_NE(gamma, nullptr);
    const auto values = gamma->getValidValues();
    // From 0.10 to 5.00 in steps of 0.05 there are 98 steps, hence 99 values with both ends
    // included.
    ASSERT_EQ(values.size(), 99u);
    EXPECT_EQ(values.front().display, "0.10");
    EXPECT_EQ(values.back().display, "5.00");
    // The display text and the stored text are formatted separately: two decimals on screen, the
    // shorter JSON number in the settings.
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](const ValueDescription& v) {
        return v.display == "1.00" && v.serialized == "1.0";
    }));

    const auto* resolution = typed_option<ResolutionInfo>("Graphics.Resolution");
    ASSERT_NE(resolution, nullptr);
    const ValueDescription size = resolution->describeValue(ResolutionInfo(1280, 1024));
    EXPECT_EQ(size.display, "1280x1024");
    // The stored form is a JSON object without spaces. The store test below passes the same shape
    // back in.
    EXPECT_EQ(size.serialized, "{\"width\":1280,\"height\":1024}");

    const auto* effects = typed_option<FramebufferEffectsSet>("Graphics.FramebufferEffects");
    ASSERT_NE(effects, nullptr);
    std::vector<std::string> effect_texts;
    for (const auto& v : effects->getValidValues()) {
        effect_texts.push_back(v.display + "=" + v.serialized);
    }
    // The texts are compared in the order the option offers them, which is not the order of the
    // stored numbers.
    EXPECT_EQ(effect_texts, (std::vector<std::string>{"None=0", "Shockwaves=2", "Thrusters=1", "All=3"}));

    const auto* window = typed_option<os::ViewportState>("Graphics.WindowMode");
    ASSERT_NE(window, nullptr);
    std::vector<std::string> window_texts;
    for (const auto& v : window->getValidValues()) {
        window_texts.push_back(v.display + "=" + v.serialized);
    }
    EXPECT_EQ(window_texts, (std::vector<std::string>{"Fullscreen=2", "Borderless=1", "Windowed=0"}));

    EXPECT_TRUE(gr_is_fxaa_mode(AntiAliasMode::FXAA_High));
    EXPECT_FALSE(gr_is_fxaa_mode(AntiAliasMode::SMAA_Low));
    EXPECT_TRUE(gr_is_smaa_mode(AntiAliasMode::SMAA_Ultra));
    EXPECT_FALSE(gr_is_smaa_mode(AntiAliasMode::None));
}

TEST(GraphicsOptions, DisplaysAndResolutionsComeFromTheVideoSystem)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no video: " << SDL_GetError();
    }
    const auto* display = typed_option<int>("Graphics.Display");
    ASSERT_NE(display, nullptr);
    const auto displays = display->getValidValues();
    ASSERT_EQ(static_cast<int>(displays.size()), SDL_GetNumVideoDisplays());
    ASSERT_FALSE(displays.empty());
    // SDL may return null for the name, in which case only the number prefix is expected. The
    // prefix counts from 1 while the stored index counts from 0.
    const char* name = SDL_GetDisplayName(0);
    EXPECT_EQ(displays[0].display, std::string("(1) ") + (name != nullptr ? name : ""));
    EXPECT_EQ(displays[0].serialized, "0");

    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(Gr_resolution_option->getValue(), ResolutionInfo(desktop.w, desktop.h)) << "nothing stored: the desktop";
    std::vector<std::string> sizes;
    // SDL can list one size several times with different refresh rates. Each text is looked up
    // among those already seen before it is added, so a repeat shows up as a count of 1.
    for (const auto& value : Gr_resolution_option->getValidValues()) {
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), value.display), 0) << value.display << " offered twice";
        sizes.push_back(value.display);
    }
    EXPECT_FALSE(sizes.empty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Keeps the global variables that the options under test write to and puts them back afterwards,
// so a changed setting does not leak into later tests. The variables are restored before the base
// fixture is torn down.
class GraphicsOptionStore : public option_testing::OptionStoreTest {
protected:
    void SetUp() override
    {
        OptionStoreTest::SetUp();
        m_vsync = Gr_vsync_enabled;
        m_fov = Gr_default_fov;
        m_window = Gr_window_mode;
        m_lighting = Detail_settings.lighting;
    }
    void TearDown() override
    {
        Gr_vsync_enabled = m_vsync;
        Gr_default_fov = m_fov;
        Gr_window_mode = m_window;
        Detail_settings.lighting = m_lighting;
        OptionStoreTest::TearDown();
    }

    // Hands over a value in its stored JSON form, with the display text left empty. The key must
    // be registered, because the lookup result is used without a null check.
    static void choose(const std::string& key, const std::string& json)
    {
        find_option(key)->setValueDescription({"", json});
    }

private:
    bool m_vsync = true;
    float m_fov = 0.75f;
    os::ViewportState m_window = os::ViewportState::Windowed;
    int m_lighting = 4;
};

TEST_F(GraphicsOptionStore, ChangesAreStoredAndApplyAtOnceOnlyWhereTheOptionAllows)
{
    // Both start values differ from the ones chosen below, so the checks can tell an applied
    // change from one that is merely stored.
    Gr_vsync_enabled = true;
    Gr_window_mode = os::ViewportState::Fullscreen;

    choose("Graphis.VSync", "false");
    choose("Graphics.FOV", "1.0");
    choose("Graphics.WindowMode", "0");
    choose("Graphics.Resolution", "{\"width\":1280,\"height\":1024}");
    // Returns the options whose change did not take effect at once. The field of view is missing
    // from that list because its variable is already updated.
    const auto not_applied = options::OptionRegistry::instance()->persistChanges();

    std::vector<std::string> keys;
    for (const auto* option : not_applied) {
        keys.push_back(option->getConfigKey());
    }
    // Sorting removes any dependence on the order in which the registry reports them.
    std::sort(keys.begin(), keys.end());
    // Vertical sync waits for the next start; a window mode without a window
    // is only recorded; the resolution is read by the next start-up.
    EXPECT_EQ(keys, (std::vector<std::string>{"Graphics.Resolution", "Graphics.WindowMode", "Graphis.VSync"}));
    EXPECT_TRUE(Gr_vsync_enabled);
    EXPECT_FLOAT_EQ(Gr_default_fov, 1.0f);
    EXPECT_EQ(Gr_window_mode, os::ViewportState::Windowed);

    // The stored values come back after the settings are read again, and the
    // value applied at start reaches the variable.
    const std::string stored = settings_text();
    EXPECT_NE(stored.find("[Graphis]"), std::string::npos) << stored;
    ASSERT_NO_FATAL_FAILURE(load_settings(stored));
    const auto* vsync = typed_option<bool>("Graphis.VSync");
    EXPECT_FALSE(vsync->getValue());
    // getValue answers from the loaded settings; this call is the step that carries the stored
    // value into the variable checked next.
    vsync->loadInitialValue();
    EXPECT_FALSE(Gr_vsync_enabled);
    EXPECT_EQ(Gr_resolution_option->getValue(), ResolutionInfo(1280, 1024));
}

TEST_F(GraphicsOptionStore, ResolutionOfTheWrongShapeFallsBackToTheDefault)
{
    // The stored text is valid JSON but an array, where the option writes an object with width and
    // height.
    ASSERT_NO_FATAL_FAILURE(load_settings("[Graphics]\nResolution=[1111,777]\n"));
    const ResolutionInfo read = Gr_resolution_option->getValue();
    // The default is the desktop mode, which a machine without displays
    // reports as 0 x 0; never the malformed value.
    EXPECT_NE(read, ResolutionInfo(1111, 777));
}

TEST_F(GraphicsOptionStore, LightingChangeRebuildsTheShaders)
{
    // The recorder has to be in place before the change, since the rebuild request goes through
    // the screen's operation table.
    kest::testing::GrRecorder rec(640, 480);
    const auto* lighting = find_option("Graphics.Lighting");
    json_t* value = json_integer(2);
    EXPECT_TRUE(lighting->valueChanged(value));
    // The test owns the reference that json_integer created and releases it once the option has
    // read the value.
    json_decref(value);
    EXPECT_EQ(Detail_settings.lighting, 2);
    EXPECT_EQ(rec.count("op_rebuild_all_shaders"), 1u);
}

TEST(GraphicsOptions, ClearColorCommandSetsTheClearColour)
{
    kest::testing::GrRecorder rec(640, 480);
    console_command* command = console_find_command("clear_color");
    ASSERT_NE(command, nullptr);

    // Cp is the text the command parses its arguments from, so it must be set before each call.
    Cp = "255 0 0";
    command->func();
    const auto* call = rec.last("op_set_clear_color");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->i(0), 255);
    EXPECT_EQ(call->i(1), 0);
    EXPECT_EQ(call->i(2), 0);
    EXPECT_EQ(gr_screen.clear_color.red, 255);

    rec.clear();
    // One above the highest colour component. The parse error has to come before the back end is
    // called, and the log was cleared above so that the count covers this call alone.
    Cp = "256 0 0";
    EXPECT_THROW(command->func(), errParse);
    EXPECT_EQ(rec.count("op_set_clear_color"), 0u);
    Cp = nullptr;
}

} // namespace
