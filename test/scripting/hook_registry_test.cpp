// The hook registry: the script system's built-in hooks with their fixed ids,
// hooks declared without an id numbered after them, and the refusal of a
// second hook of the same name.
#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include "kest_testing.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hooks a module of this program declares, as the game modules declare theirs.
const std::shared_ptr<scripting::Hook> Test_plain_hook = scripting::Hook::create_shared("Test Plain Hook",
    "A hook of the tests.", {{"Ship", "ship", "The ship."}, {"Count", "number", "How many."}});
// The empty list means no parameters. Objects at namespace scope in one source file are
// initialised in the order they are defined, so this hook registers after the plain one; swapping
// the two definitions would break the test that expects its id to be one higher.
const std::shared_ptr<scripting::OverridableHook> Test_overridable_hook =
    scripting::OverridableHook::create_shared("Test Overridable Hook", "An overridable hook of the tests.", {});
// The last argument fixes the id, so this hook takes no automatic number. Its name differs from
// that of the hook whose id it uses, since names must be unique in the registry.
const std::shared_ptr<scripting::Hook> Test_frame_hook =
    scripting::Hook::create_shared("Test Frame Hook", "Declared with the id of \"On Frame\".", 1);

// Walks the registry from the front and returns the first hook whose name matches exactly, or null
// when none does.
const scripting::HookBase* find_hook(const std::string& name)
{
    for (const scripting::HookBase* hook : scripting::HookBase::getAllHooks()) {
        if (hook->getHookName() == name) {
            return hook;
        }
    }
    return nullptr;
}

TEST(HookRegistry, BuiltinHooksKeepTheirIdsInDeclarationOrder)
{
    // Rows stand in registry order, not sorted by id, because the loop below compares them with
    // the registered hooks position by position.
    const struct {
        const char* name;
        int id;
    } builtin[] = {
        {"On Game Init", 9},
        {"On Splash Screen", 8},
        {"On State Start", 17},
        {"On Action", 30},
        {"On Action Stopped", 31},
        {"On Key Pressed", 15},
        {"On Key Released", 16},
        {"On Mouse Moved", 12},
        {"On Mouse Pressed", 13},
        {"On Mouse Released", 14},
        {"On State End", 18},
        {"On Mission Start", 10},
        {"On HUD Draw", 6},
        {"On Ship Collision", 2},
        {"On Weapon Collision", 3},
        {"On Debris Collision", 4},
        {"On Asteroid Collision", 5},
        {"On Object Render", 7},
        {"On Death", 0},
        {"On Mission End", 11},
        {"On Weapon Delete", 19},
        {"On Weapon Equipped", 20},
        {"On Weapon Fired", 21},
        {"On Weapon Selected", 22},
        {"On Weapon Deselected", 23},
        {"On Gameplay Start", 24},
        {"On Turret Fired", 25},
        {"On Primary Fire", 26},
        {"On Secondary Fire", 27},
        {"On Ship Arrive", 28},
        {"On Beam Collision", 29},
        {"On Afterburner Engage", 34},
        {"On Afterburner Stop", 35},
        {"On Beam Fire", 36},
        {"On Simulation", 37},
        {"On Load Screen", 38},
        {"On Campaign Mission Accept", 39},
        {"On Ship Depart", 40},
        {"On Weapon Created", 41},
        {"On Waypoints Done", 42},
        {"On Subsystem Destroyed", 43},
        {"On Goals Cleared", 44},
        {"On Briefing Stage", 45},
    };

    std::vector<const scripting::HookBase*> registered;
    for (const scripting::HookBase* hook : scripting::HookBase::getAllHooks()) {
        // The cast drops hooks of other types, such as those declared above, which share the
        // registry but have no row in the table.
        if (dynamic_cast<const BuiltinHook*>(hook) != nullptr) {
            registered.push_back(hook);
        }
    }
    // A fatal check, because the loop indexes the table by the registry's count and would read
    // past its end if more hooks were registered.
    ASSERT_EQ(registered.size(), std::size(builtin));
    for (std::size_t i = 0; i < registered.size(); ++i) {
        SCOPED_TRACE(builtin[i].name);
        EXPECT_EQ(registered[i]->getHookName(), builtin[i].name);
        EXPECT_EQ(registered[i]->getHookIdentifier(), builtin[i].id);
        EXPECT_TRUE(registered[i]->is_overridable());
        EXPECT_TRUE(registered[i]->getHookDescription().empty());
        EXPECT_TRUE(registered[i]->getHookParameters().empty());
        // 1 is "On Frame"'s; 32 and 33 belong to nothing.
        EXPECT_NE(registered[i]->getHookIdentifier(), 1);
        EXPECT_NE(registered[i]->getHookIdentifier(), 32);
        EXPECT_NE(registered[i]->getHookIdentifier(), 33);
    }
}

TEST(HookRegistry, DeclaredHooksAreNumberedFrom46UnlessGivenAnId)
{
    // Every hook declared with -1, in registry order, took the next number.
    int expected = 46;
    for (const scripting::HookBase* hook : scripting::HookBase::getAllHooks()) {
        // The highest built-in id is 45, so this bound skips the built-in hooks and the one
        // declared with id 1 without advancing the count.
        if (hook->getHookIdentifier() >= 46) {
            // Both a gap and a repeat fail here: with ids 46 and 48, the second is compared with
            // 47.
            EXPECT_EQ(hook->getHookIdentifier(), expected) << hook->getHookName();
            ++expected;
        }
    }
    // A lower bound, since other modules linked into the program may declare hooks too. The two
    // here alone would take 46 and 47 and leave the count at 48.
    EXPECT_GE(expected, 48) << "both hooks of the test declared without an id";
    EXPECT_EQ(Test_overridable_hook->getHookIdentifier(), Test_plain_hook->getHookIdentifier() + 1);
    EXPECT_EQ(Test_frame_hook->getHookIdentifier(), 1);
    // Compares addresses: the registry lists the very object that create_shared returned.
    EXPECT_EQ(find_hook("Test Frame Hook"), Test_frame_hook.get());

    EXPECT_FALSE(Test_plain_hook->is_overridable());
    EXPECT_TRUE(Test_overridable_hook->is_overridable());

    ASSERT_EQ(Test_plain_hook->getHookParameters().size(), 2u);
    EXPECT_EQ(Test_plain_hook->getHookParameters()[0].type.getIdentifier(), "ship");
    EXPECT_TRUE(Test_plain_hook->hasParameter("Count"));
    EXPECT_FALSE(Test_plain_hook->hasParameter("count")) << "names compare exactly";
    EXPECT_FALSE(Test_plain_hook->hasParameter("Weapon"));
}

TEST(HookRegistry, ASecondHookOfTheSameNameIsRefused)
{
    // Counted before the attempt, so that the last check shows a refused hook leaves no entry
    // behind.
    const std::size_t before = scripting::HookBase::getAllHooks().size();
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // The name is already taken by a built-in hook, so this call has to end in the exception
        // caught below; if it returns, FAIL leaves the test at once.
        BuiltinHook::create_shared("On Game Init", CHA_GAMEINIT);
        FAIL() << "the second hook was accepted";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_NE(std::string(e.what()).find("Hook 'On Game Init' already exists!"), std::string::npos) << e.what();
    }
    EXPECT_EQ(scripting::HookBase::getAllHooks().size(), before);
}

} // namespace
