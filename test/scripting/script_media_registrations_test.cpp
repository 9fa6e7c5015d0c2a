// The media, asynchronous, pilot, file, option, camera and font handle types
// as the documentation shows them, and the release of the values that own
// what they hold when Lua collects them.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_doc.h"
#include "scripting/api/objs/async.h"
#include "scripting/api/objs/file.h"
#include "scripting/api/objs/player.h"
#include "scripting/api/objs/tracing_category.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// The element is owned here, while entry points into the registry. Both stay null when no type has
// the name, so callers check one of them before going on.
struct TypeDocumentation {
    std::unique_ptr<scripting::DocumentationElement> element;
    std::vector<std::string> errors;
    const ade_table_entry* entry = nullptr;
};

// Finds a type by its registered name and builds its documentation. The search ends at the first
// match, and a name that is not found gives an empty result instead of an error.
TypeDocumentation document_type(const char* name)
{
    TypeDocumentation result;
    ade_entry_registry& registry = ade_entry_registry::instance();
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        // Only top-level entries of kind 'o' that are not instanced qualify. Without these
        // conditions, a member or another kind of entry with the same name could be taken for the
        // type. The null check must come before the std::string is built.
        if (entry.kind == 'o' && !entry.instanced && entry.parent_index == ADE_NO_INDEX && entry.name != nullptr &&
            std::string(entry.name) == name) {
            result.entry = &entry;
            // Errors raised while the documentation is built are collected in the same result, so
            // a test can require that there were none.
            result.element = entry.to_documentation(
                [&result](const QRT_string& error) { result.errors.push_back(std::string(error.c_str())); });
            break;
        }
    }
    return result;
}

// The registry entry of a type's member.
const ade_table_entry* member_entry(const TypeDocumentation& doc, const char* member)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    // Children are stored as numbers into the registry, not as pointers. The caller must have
    // checked doc.entry, which is used here without a test; an unknown member gives null.
    for (std::uint32_t child : doc.entry->child_indices) {
        const ade_table_entry& entry = registry.entry(child);
        if (std::string(entry.display_name()) == member) {
            return &entry;
        }
    }
    return nullptr;
}

// Lets registered texts that may be null be compared as strings, with null and empty counting as
// the same.
std::string text(const char* value)
{
    return value != nullptr ? value : "";
}

} // namespace

// Compares each type's description, its members in order, and whether it has a destructor. Adding,
// removing or moving a member of a listed type therefore means changing its row here as well.
TEST(ScriptMediaRegistrations, TypesDocumentTheirMembersInOrderWithTheirDestructors)
{
    struct Case {
        const char* type;
        const char* description;
        std::vector<std::string> members;
        // True for types whose values own something that must be released when Lua collects them,
        // and false for those registered without such a step.
        bool destructor;
    };
    const Case cases[] = {
        {"streaminganim", "Streaming Animation handle",
            {"Loop", "Pause", "Reverse", "Grayscale", "getFilename", "getFrameCount", "getFrameIndex", "getHeight",
                "getWidth", "isValid", "preload", "process", "reset", "timeLeft", "unload"},
            true},
        {"movie_player", "A movie player instance",
            {"Width", "Height", "FPS", "update", "isPlaybackReady", "drawMovie", "stop", "isValid"}, true},
        {"particle", "Handle to a particle",
            {"Position", "Velocity", "Age", "MaximumLife", "Looping", "Radius", "TracerLength", "AttachedObject",
                "isValid"},
            true},
        {"event", "Mission event handle",
            {"Name", "DirectiveText", "DirectiveKeypressText", "Interval", "ObjectCount", "RepeatCount", "Score",
                "isValid"},
            false},
        {"ValueDescription", "An option value that contains a displayable string and the serialized value.",
            {"__tostring", "__eq", "Display", "Serialized"}, true},
        {"option", "Option handle",
            {"Title", "Description", "Key", "Category", "Type", "Value", "Flags", "getValueFromRange",
                "getInterpolantFromValue", "getValidValues", "persistChanges"},
            false},
        {"audio_stream", "An audio stream handle",
            {"play", "pause", "unpause", "stop", "close", "isPlaying", "isValid"}, false},
        {"executor", "An executor that can be used for scheduling the execution of a function.",
            {"schedule", "isValid"}, true},
        {"promise", "A promise that represents an operation that will return a value at some point in the future",
            {"continueWith", "catch", "isResolved", "isErrored", "getValue", "getErrorValue"}, true},
        {"execution_context", "An execution context for asynchonous operations", {"determineState", "isValid"},
            true},
        {"gamestate", "Game state", {"__tostring", "Name"}, false},
        {"player", "Player handle",
            {"Stats", "ImageFilename", "SingleSquadFilename", "MultiSquadFilename", "IsMultiplayer",
                "WasMultiplayer", "AutoAdvance", "isValid", "getName", "getCampaignFilename", "getImageFilename",
                "getMainHallName", "getMainHallIndex", "getSquadronName", "getMultiSquadronName",
                "loadCampaignSavefile"},
            true},
        {"scoring_stats", "Player related scoring stats.",
            {"Score", "PrimaryShotsFired", "PrimaryShotsHit", "PrimaryFriendlyHit", "SecondaryShotsFired",
                "SecondaryShotsHit", "SecondaryFriendlyHit", "TotalKills", "Assists", "getShipclassKills"},
            true},
        {"control_info", "control info handle",
            {"Pitch", "Heading", "Bank", "Vertical", "Sideways", "Forward", "ForwardCruise", "PrimaryCount",
                "SecondaryCount", "CountermeasureCount", "clearLuaButtonInfo", "getButtonInfo", "accessButtonInfo",
                "useButtonControl", "getButtonControlName", "getButtonControlNumber", "AllButtonPolling",
                "pollAllButtons"},
            false},
        {"gameevent", "Game event", {"__tostring", "Name"}, false},
        {"bytearray", "An array of binary data", {"__len"}, true},
        {"file", "File handle",
            {"isValid", "close", "flush", "getName", "getPath", "read", "seek", "write", "writeBytes", "readBytes"},
            true},
        {"tracing_category", "A category for tracing engine performance", {"trace"}, true},
        {"camera", "Camera handle",
            {"__tostring", "isValid", "Name", "FOV", "Orientation", "Position", "Self", "SelfSubsystem", "Target",
                "TargetSubsystem", "setFOV", "setOrientation", "setPosition"},
            false},
        {"font", "font handle", {"__tostring", "Filename", "Name", "Height", "TopOffset", "BottomOffset", "isValid"},
            false},
    };
    ade_entry_registry& registry = ade_entry_registry::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeDocumentation doc = document_type(c.type);
        // Has to stop the test on failure, because the element and the entry are both used without
        // a check below. A non-null element also means that the entry was found.
        ASSERT_NE(doc.element, nullptr);
        EXPECT_EQ(std::string(doc.element->description.c_str()), c.description);
        std::vector<std::string> members;
        for (const auto& child : doc.element->children) {
            members.push_back(std::string(child->name.c_str()));
        }
        // Comparing the whole lists catches a missing member, an extra one and a changed order in
        // one step, and prints both lists when they differ.
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(doc.entry->destructor != nullptr, c.destructor);
        EXPECT_EQ(doc.entry->base_type_index, ADE_NO_INDEX);
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(doc.errors.empty()) << doc.errors.front();
        for (std::uint32_t child : doc.entry->child_indices) {
            const ade_table_entry& entry = registry.entry(child);
            SCOPED_TRACE(entry.display_name());
            // Each member must have a function behind it. The two checks after it make sure that
            // none is marked as deprecated through the registration fields.
            EXPECT_NE(entry.function, nullptr);
            EXPECT_EQ(entry.deprecation_message, nullptr);
            EXPECT_EQ(entry.deprecation_version.major, 0);
        }
    }
}

TEST(ScriptMediaRegistrations, ArgumentListsAndResultTypesAreAsRegistered)
{
    using scripting::ade_type_info_type;
    struct Arguments {
        const char* type;
        const char* member;
        const char* arguments;
    };
    // The texts are compared character by character, including default values and embedded
    // comments, because scripts' documentation is built from them.
    const Arguments arguments[] = {
        {"audio_stream", "play",
            "[number volume = -1.0 /* By default uses preset volume of the stream type */, boolean loop = false]"},
        {"movie_player", "update", "timespan step_time"},
        {"scoring_stats", "getShipclassKills", "shipclass class"},
        {"file", "writeBytes", "bytearray bytes"},
        {"file", "seek", "[string Whence=\"cur\", number Offset=0]"},
        {"executor", "schedule", "function() => boolean"},
        {"player", "loadCampaignSavefile", "string campaign = \"<current>\""},
        {"tracing_category", "trace", "function() => void body"},
    };
    for (const Arguments& a : arguments) {
        SCOPED_TRACE(std::string(a.type) + "." + a.member);
        const TypeDocumentation doc = document_type(a.type);
        ASSERT_NE(doc.entry, nullptr);
        const ade_table_entry* entry = member_entry(doc, a.member);
        ASSERT_NE(entry, nullptr);
        // Exactly one overload is required, and the check must stop the test, since the next line
        // reads element 0.
        ASSERT_EQ(entry->argument_overloads.overloads().size(), 1u);
        EXPECT_EQ(text(entry->argument_overloads.overloads()[0]), a.arguments);
    }

    // Four results each.
    for (const char* member : {"getButtonInfo", "accessButtonInfo", "pollAllButtons"}) {
        SCOPED_TRACE(member);
        // The TypeDocumentation is a temporary that is gone after this line. The pointer stays
        // good because it refers to the registry's entry and not to anything the temporary owns.
        const ade_table_entry* entry = member_entry(document_type("control_info"), member);
        ASSERT_NE(entry, nullptr);
        // Tuple means a fixed list of results. Its size is checked before the loop, since a loop
        // over an empty list would pass without comparing anything.
        ASSERT_EQ(entry->return_type.getType(), ade_type_info_type::Tuple);
        ASSERT_EQ(entry->return_type.elements().size(), 4u);
        for (const auto& result : entry->return_type.elements()) {
            EXPECT_EQ(std::string(result.getIdentifier().c_str()), "number");
        }
    }

    // Any number of results, each a number or a string.
    const ade_table_entry* read = member_entry(document_type("file"), "read");
    ASSERT_NE(read, nullptr);
    // The type is nested: a Varargs with a single element, which is an Alternative of number and
    // string in that order. Each level is asserted before the next one is opened, as the elements
    // would otherwise be read from an empty list.
    ASSERT_EQ(read->return_type.getType(), ade_type_info_type::Varargs);
    ASSERT_EQ(read->return_type.elements().size(), 1u);
    const auto& each = read->return_type.elements()[0];
    ASSERT_EQ(each.getType(), ade_type_info_type::Alternative);
    ASSERT_EQ(each.elements().size(), 2u);
    EXPECT_EQ(std::string(each.elements()[0].getIdentifier().c_str()), "number");
    EXPECT_EQ(std::string(each.elements()[1].getIdentifier().c_str()), "string");

    struct Empty {
        const char* type;
        const char* member;
    };
    const Empty empty_returns[] = {{"file", "close"}, {"tracing_category", "trace"},
        {"control_info", "clearLuaButtonInfo"}, {"control_info", "useButtonControl"}, {"streaminganim", "unload"},
        {"movie_player", "drawMovie"}, {"movie_player", "stop"}};
    for (const Empty& e : empty_returns) {
        SCOPED_TRACE(std::string(e.type) + "." + e.member);
        const ade_table_entry* entry = member_entry(document_type(e.type), e.member);
        ASSERT_NE(entry, nullptr);
        // These members return nothing to scripts, which is registered as an empty return type and
        // not as a nil result.
        EXPECT_TRUE(entry->return_type.isEmpty());
    }

    // The deprecation of Filename lives in its description alone; neither
    // name documents a result.
    const TypeDocumentation font = document_type("font");
    const ade_table_entry* filename = member_entry(font, "Filename");
    const ade_table_entry* name = member_entry(font, "Name");
    ASSERT_NE(filename, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text(filename->description),
        "Name of font (including extension)<br><b>Important:</b>This variable is deprecated. Use <i>Name</i> "
        "instead.");
    EXPECT_EQ(text(name->description), "Name of font (including extension)");
    // Passes for a missing text as well as for an empty one, because text() turns null into an
    // empty string.
    EXPECT_EQ(text(filename->return_description), "");
    EXPECT_EQ(text(name->return_description), "");
}

// Owning payloads pushed to Lua are released once by a full collection; the
// shared references count how many payloads still hold their token, and the
// sanitizer build sees the bytes, lists and names go.
TEST(ScriptMediaRegistrations, CollectedValuesReleaseWhatTheyOwnOnce)
{
    // A plain Lua state made for this test, apart from any game. The entries are installed before
    // the first push, so that the handle types are known to the state when values of them arrive.
    lua_State* L = luaL_newstate();
    ade_install_entries(L);

    // Each payload gets a shared pointer that shares ownership of this token but points to null.
    // The count then shows how many payloads are alive, without a real executor, promise state or
    // context having to exist.
    const auto token = std::make_shared<int>(1);
    ade_args_push(L, "o", l_Executor().wrap_value(executor_h{std::shared_ptr<executor::Executor>(token, nullptr)}));
    ade_args_push(L, "o",
        l_Promise().wrap_value(scripting::api::LuaPromise(
            std::shared_ptr<scripting::api::LuaPromise::internal_state>(token, nullptr))));
    ade_args_push(L, "o",
        l_ExecutionContext().wrap_value(
            execution_context_h{std::shared_ptr<executor::IExecutionContext>(token, nullptr)}));
    // One reference is the local token and three are held by the values in Lua: 1 + 3 = 4. The
    // temporaries used for pushing are gone by now and must not have left a reference behind.
    EXPECT_EQ(token.use_count(), 4);

    bytearray_h bytes;
    // This value and the two after it hold no token. They carry a buffer, a long name and a list
    // instead, whose release shows up as a leak or a double free only in a build that checks
    // memory.
    bytes.data.assign(4096, 0x5a);
    ade_args_push(L, "o", l_Bytearray().wrap_value(bytes));
    ade_args_push(L, "o", l_TracingCategory().wrap_value(tracing_category(QRT_string(200, 'c'), true)));
    scoring_stats_h stats;
    stats.stats.medal_counts.assign(64, 1);
    stats.valid = true;
    ade_args_push(L, "o", l_ScoringStats().wrap_value(stats));

    // The stack holds the only references to the values. Without emptying it the collection would
    // find them still in use and release nothing.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Back to the local token alone, so each of the three payloads has given up its reference.
    EXPECT_EQ(token.use_count(), 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // A destructor run twice on the same payload would try to release the token again, which is
    // why the count is read once more after another full collection.
    EXPECT_EQ(token.use_count(), 1) << "a second collection releases nothing more";
    lua_close(L);
}
