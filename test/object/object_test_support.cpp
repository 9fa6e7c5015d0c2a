#include "object_test_support.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "network/multi.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace object_test {

namespace {

// The hooks the modules install at start-up. The object tests clear them to
// test the object table alone; every test ends with them put back, so that a
// later test which starts the whole game finds the modules connected.
class StartupHooks : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        std::copy(std::begin(Object_kind_hooks), std::end(Object_kind_hooks), m_kind.begin());
        m_ship = Object_ship_hooks;
        m_ai = Object_ai_hooks;
        m_player_slot = Object_player_slot_hook;
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::copy(m_kind.begin(), m_kind.end(), std::begin(Object_kind_hooks));
        Object_ship_hooks = m_ship;
        Object_ai_hooks = m_ai;
        Object_player_slot_hook = m_player_slot;
    }

    std::array<object_kind_hooks, std::size(Object_kind_hooks)> m_kind{};
    object_ship_hooks m_ship{};
    object_ai_hooks m_ai{};
    decltype(Object_player_slot_hook) m_player_slot = nullptr;
};

const bool Startup_hooks_kept = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartupHooks);
    return true;
}();

} // namespace

void reset_objects()
{
    for (auto& hooks : Object_kind_hooks) {
        hooks = object_kind_hooks{};
    }
    Object_ship_hooks = object_ship_hooks{};
    Object_ai_hooks = object_ai_hooks{};
    Object_player_slot_hook = nullptr;
    Player_obj = nullptr;
    Game_mode = GM_NORMAL;
    obj_init();
    // Also zeroes the check records, which survive a table reset.
    obj_reset_collision_list();
}

int make_object(int type, object_flags flags, int instance)
{
    const vec3d origin = vmd_zero_vector;
    int objnum = obj_create(type, -1, instance, nullptr, &origin, 1.0f, flags);
    EXPECT_GE(objnum, 0);
    obj_commit_created_objects();
    return objnum;
}

std::string run_console(const char* line)
{
    dc_buffer.clear();
    dc_buffer.emplace_back();
    Cp = line;
    const QRT_string name = console_read_string();
    console_command* command = console_find_command(name.c_str());
    EXPECT_NE(command, nullptr) << name;
    if (command != nullptr) {
        command->func();
    }
    Cp = nullptr;
    std::string out;
    for (const auto& l : dc_buffer) {
        if (&l != &dc_buffer.front()) {
            out += "\n";
        }
        out += l;
    }
    return out;
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace object_test
