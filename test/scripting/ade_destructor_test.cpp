// Values whose payload owns something release it when Lua collects them; a
// plain payload gets no destructor.
#include "ade_test_types.h"

#include "scripting/ade_args.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace scripting_test {
namespace {

// A payload that shares a token: the token's use count tells how many
// payloads still hold it.
struct owning_payload {
    std::shared_ptr<int> token;
    std::string text;
};

// A type without members: its destructor alone gives it a metatable.
const ade_obj<owning_payload>& l_TestOwner()
{
    static const ade_obj<owning_payload> type("testowner", "A handle whose payload owns a token");
    return type;
}

struct owner_registration {
    owner_registration() { l_TestOwner(); }
} Owner_registration;

class AdeDestructors : public AdeState {
protected:
    void push_owner(const std::shared_ptr<int>& token)
    {
        ade_args_push(L, "o", l_TestOwner().wrap_value(owning_payload{token, std::string(64, 'x')}));
    }

    // Pushes the "__gc" of the type's metatable (nil when it has none).
    void push_gc(const char* type)
    {
        lua_getfield(L, LUA_REGISTRYINDEX, type);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "__gc");
            lua_remove(L, -2);
        }
    }
};

TEST_F(AdeDestructors, ACollectedValueReleasesItsPayloadOnce)
{
    const auto token = std::make_shared<int>(1);
    push_owner(token);
    lua_setglobal(L, "kept");
    push_owner(token);
    lua_setglobal(L, "dropped");
    EXPECT_EQ(token.use_count(), 3);

    ASSERT_NO_FATAL_FAILURE(run("dropped = nil"));
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(token.use_count(), 2);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(token.use_count(), 2) << "a second collection releases nothing more";

    ASSERT_NO_FATAL_FAILURE(run("kept = nil"));
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(AdeDestructors, AValueOfAnotherTypeIsReportedAndLeftAlone)
{
    const auto token = std::make_shared<int>(1);
    push_owner(token);
    lua_setglobal(L, "owner");

    set_handle(7);
    push_gc("testowner");
    ASSERT_TRUE(lua_isfunction(L, -1));
    lua_getglobal(L, "h");
    ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0);
    const std::vector<std::string> reports = m_reports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Argument 1 is the wrong type of userdata; 'testobj' given, but 'testowner' expected");

    ASSERT_NO_FATAL_FAILURE(run("return h.Value"));
    EXPECT_EQ(lua_tointeger(L, 1), 7) << "the other value is untouched";
    EXPECT_EQ(token.use_count(), 2);
}

TEST_F(AdeDestructors, OnlyOwningPayloadsGetADestructor)
{
    push_gc("testowner");
    ASSERT_TRUE(lua_iscfunction(L, -1));
    ASSERT_NE(lua_getupvalue(L, -1, 1), nullptr);
    EXPECT_STREQ(lua_tostring(L, -1), "testowner Destructor");
    lua_settop(L, 0);

    // An int payload holds nothing: no "__gc", and without members no
    // metatable at all.
    push_gc("testobj");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    lua_getfield(L, LUA_REGISTRYINDEX, "testbare");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

} // namespace
} // namespace scripting_test
