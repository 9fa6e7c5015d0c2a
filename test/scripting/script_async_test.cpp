// Asynchronous scripts on the fixture mission, frame by frame: promises and
// their chains, functions run as coroutines on and off the frame executor
// under game states the tests push, scheduled functions and the execution
// contexts scripts make.
#include "script_frames_fixture.h"

#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/async.h"

#include "executor/Executor.h"
#include "gamesequence/gamesequence.h"

#include <string>
#include <vector>

namespace {

using scripting::api::LuaPromise;

// Reported both when getValue is called on a pending promise and when getErrorValue is called on a
// resolved one.
const char* const Not_resolved = "Tried to get the value of a promise that was not resolved!";
const char* const Invalid_promise = "Invalid promise detected. This should not happen. Please contact a developer.";
// Unlike the two texts above, this one is not shown as a report: it is the error value of a run
// whose context has become invalid.
const char* const Context_invalid = "Coroutine context became invalid.";

class ScriptAsync : public scripting_test::ScriptFrames {
protected:
    // One chunk with everything it must produce. An empty results string means that the chunk
    // returned no values at all, which differs from "nil"; an empty report list means that nothing
    // may be reported.
    struct Case {
        const char* chunk;
        const char* results; // all results, joined by ", "
        std::vector<std::string> reports;
    };

    // The chunk runs first and its reports are collected right after it, so a report is charged to
    // the case that caused it. The cases share one Lua state, so they keep to locals unless a
    // global is wanted.
    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.chunk);
            EXPECT_EQ(all(c.chunk), c.results);
            EXPECT_EQ(reports(), c.reports);
        }
    }
};

// ---- Promises ----

TEST_F(ScriptAsync, PromisesSettleAndChainInOrder)
{
    // Each chunk reads its outcome right after settling, so these cases also show that
    // continuations run inside the settling call, or inside continueWith when the promise is
    // already settled. In the first, 1 and 2 reach the function as a and b, and its two results, 3
    // and x, become the values of the chained promise.
    check({
        {"local got local p = async.resolved(1, 2):continueWith(function(a, b) got = a .. ',' .. b "
         "return a + b, 'x' end) return got, p:isResolved(), p:getValue()",
            "1,2, true, 3, x", {}},
        {"local got local called = false local e = async.errored('e') "
         "local c = e:catch(function(v) got = v return 'handled' end) "
         "local n = e:continueWith(function() called = true end) "
         "return got, c:getValue(), called, n:isErrored(), n:getErrorValue()",
            "e, handled, false, true, e", {}},
        // The side not handled passes the values through.
        {"local called = false local p = async.resolved(3):catch(function() called = true end) "
         "return called, p:getValue()",
            "false, 3", {}},
        {"local order = {} local res local p = async.promise(function(resolve) res = resolve end) "
         "local a = p:continueWith(function(v) order[#order + 1] = 'a' .. v end) "
         "local b = p:continueWith(function(v) order[#order + 1] = 'b' .. v end) "
         "local c = p:continueWith(function(v) order[#order + 1] = 'c' .. v end) "
         "local before = #order res(7) "
         "return before, table.concat(order, ' '), a:isResolved(), b:isResolved(), c:isResolved()",
            "0, a7 b7 c7, true, true, true", {}},
        {"local ran = 0 local rej local p = async.promise(function(_, reject) rej = reject end) "
         "local chained = {} for i = 1, 3 do chained[i] = p:continueWith(function() ran = ran + 1 end) end "
         "rej('no', 4) local e1, e2 = chained[3]:getErrorValue() "
         "return ran, chained[1]:isErrored(), chained[2]:isErrored(), e1, e2",
            "0, true, true, no, 4", {}},
        // A chain whose links the script dropped still runs to its end.
        {"local res local got local p = async.promise(function(r) res = r end) "
         "p:continueWith(function(v) return v + 1 end):continueWith(function(v) got = v end) "
         "p = nil collectgarbage() res(1) return got",
            "2", {}},
        {"local p = async.resolved() return p:isResolved(), select('#', p:getValue())", "true, 0", {}},
        {"local p = async.errored() return p:isErrored(), select('#', p:getErrorValue())", "true, 0", {}},
        {"local p = async.promise(function() end) return p:isResolved(), p:isErrored(), p:getValue()",
            "false, false", {Not_resolved}},
        {"return async.resolved(1):getErrorValue()", "", {Not_resolved}},
        {"local res, rej local p = async.promise(function(a, b) res, rej = a, b end) "
         "res('first') rej('second') res('third') return p:isResolved(), p:getValue()",
            "true, first",
            {"Promise has already been resolved or rejected before!",
                "Promise has already been resolved or rejected before!"}},
        {"local p = async.promise(function(resolve) resolve(5, 6) end) return p:isResolved(), p:getValue()",
            "true, 5, 6", {}},
    });
}

TEST_F(ScriptAsync, BadArgumentsAndInvalidPromisesGiveNil)
{
    // A default-constructed promise is wrapped here from C++ to reach the branches for an invalid
    // one. It is kept as a global because the chunks below all use it.
    ade_args_push(L, "o", l_Promise().wrap_value(LuaPromise()));
    lua_setglobal(L, "invalid");

    // Assigning to a local first makes exactly one result of the call, nil if it gave none. The
    // cases in the table below return the call directly, so they show that nothing at all comes
    // back.
    const std::vector<std::string> results = run("local p = async.promise(5) return p");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "nil");
    // The wording belongs to the argument reader, so the test counts the report and does not fix
    // its text. Reading the reports also empties them for the checks that follow.
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";

    check({
        {"return invalid:isResolved()", "", {Invalid_promise}},
        {"return invalid:getValue()", "", {Invalid_promise}},
        {"return invalid:continueWith(function() end)", "", {Invalid_promise}},
    });
    EXPECT_EQ(one("local p = async.resolved(1):continueWith(5) return p"), "nil");
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";
}

TEST_F(ScriptAsync, ALuaErrorInAChainOrABodyErrorsThatPromiseOnly)
{
    // The failing continuation's promise errors with the message; the
    // settlement goes on to the next continuation.
    const std::vector<std::string> results =
        run("local res local p = async.promise(function(r) res = r end) "
            "local bad = p:continueWith(function() error('broken') end) "
            "local good = p:continueWith(function(v) return v * 2 end) "
            "res(4) return bad:isErrored(), good:getValue(), bad:getErrorValue()");
    // Calls in the middle of a Lua return list are cut to one value, so there is one result per
    // call here, with the error message last.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], "true");
    // 4 * 2: the second continuation gets the value p was settled with, untouched by the failure
    // before it.
    EXPECT_EQ(results[1], "8");
    // Lua's error() puts the chunk's position before the message, so the test searches for the
    // word and does not compare the whole text.
    EXPECT_NE(results[2].find("broken"), std::string::npos) << results[2];
    std::vector<std::string> reported = reports();
    // One failure shows up twice, as the error value of the chained promise and as a single
    // report.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("broken"), std::string::npos) << reported[0];

    // Here the promise is already resolved, so the function fails inside continueWith itself. The
    // error must not escape into the calling chunk, which goes on to return true.
    EXPECT_EQ(all("local p = async.resolved(1):continueWith(function() error('now') end) return p:isErrored()"),
        "true");
    EXPECT_EQ(reports().size(), 1u);

    EXPECT_EQ(all("local p = async.promise(function() error('in body') end) return p:isErrored()"), "true");
    EXPECT_EQ(reports().size(), 1u);
    // A body that settled before it failed keeps its settlement.
    EXPECT_EQ(all("local p = async.promise(function(r) r(1) error('late') end) return p:getValue()"), "1");
    // The late error cannot change the settlement, but it is still reported.
    EXPECT_EQ(reports().size(), 1u);
}

// Continuations run depth first: a chained promise's continuations before the
// next continuation of the promise it hangs on. A settlement asked for inside
// a continuation runs when that continuation has returned, before the chained
// promise of that continuation settles.
TEST_F(ScriptAsync, ContinuationsRunDepthFirst)
{
    // In the first case a is followed down through a1 and a11 before a2, and b comes after that
    // whole branch; b resolves, so its catch is skipped and passes on to b1. In the second,
    // res_r() marks r as resolved at once, hence "true", while r1 waits until the running function
    // has returned and still comes before a1.
    check({
        {"local order = {} local function note(name) return function() order[#order + 1] = name end end "
         "local res local p = async.promise(function(r) res = r end) "
         "local a = p:continueWith(note('a')) "
         "local b = p:continueWith(note('b')) "
         "local a1 = a:continueWith(note('a1')) "
         "a:continueWith(note('a2')) "
         "a1:continueWith(note('a11')) "
         "b:catch(note('not run')):continueWith(note('b1')) "
         "res() return table.concat(order, ' ')",
            "a a1 a11 a2 b b1", {}},
        {"local order = {} local res_r local r = async.promise(function(x) res_r = x end) "
         "r:continueWith(function() order[#order + 1] = 'r1' end) "
         "local res local p = async.promise(function(x) res = x end) "
         "p:continueWith(function() order[#order + 1] = 'a' res_r() order[#order + 1] = 'a end' "
         "order[#order + 1] = tostring(r:isResolved()) end)"
         ":continueWith(function() order[#order + 1] = 'a1' end) "
         "p:continueWith(function() order[#order + 1] = 'b' end) "
         "res() return table.concat(order, ' ')",
            "a a end true r1 a1 b", {}},
    });
}

// A chain of any length settles in a loop, not one native call inside the
// other.
TEST_F(ScriptAsync, LongChainsSettleWithoutNativeRecursion)
{
    // Text, since it is spliced into the chunks as the loop bound. The length is chosen so that
    // one nested native call per link would risk running out of stack.
    const std::string links = "100000";
    // In the first case link i receives i - 1 and raises n to i, so v equals n - 1 as long as the
    // order holds, and the last value is 100000. The rejection passes all links without running
    // one and is caught at the end. The last two chains are never settled: dropping them must free
    // every link without nesting either.
    const struct {
        std::string chunk;
        const char* results;
    } cases[] = {
        {"local res local head = async.promise(function(r) res = r end) local q = head "
         "local n = 0 local out_of_order = false for i = 1, " + links +
             " do q = q:continueWith(function(v) n = n + 1 if v ~= n - 1 then out_of_order = true end "
             "return v + 1 end) end "
             "res(0) return q:getValue(), n, out_of_order",
            "100000, 100000, false"},
        {"local rej local head = async.promise(function(_, r) rej = r end) local q = head local ran = 0 "
         "for i = 1, " + links + " do q = q:continueWith(function() ran = ran + 1 end) end "
             "local last = q:catch(function(e) return 'caught ' .. e end) "
             "rej('no') return ran, q:getErrorValue(), last:getValue()",
            "0, no, caught no"},
        {"local res local head = async.promise(function(r) res = r end) local p = head "
         "for i = 1, " + links + " do local before = p p = async.run(function() return async.await(before) + 1 end) end "
             "res(0) return p:getValue()",
            "100000"},
        {"do local head = async.promise(function() end) local q = head for i = 1, " + links +
             " do q = q:continueWith(function() end) end end collectgarbage() return 'dropped'",
            "dropped"},
        {"do local head = async.promise(function() end) local p = head for i = 1, " + links +
             " do local before = p p = async.run(function() return async.await(before) end) end end "
             "collectgarbage() return 'dropped'",
            "dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(all(c.chunk), c.results);
        // Inside the loop, so a report is shown with the trace of the chunk that caused it.
        EXPECT_TRUE(reports().empty());
    }
}

// ---- The coroutine runner ----

TEST_F(ScriptAsync, RunsWithoutAnExecutorStepInsideTheSettlingCall)
{
    // Without an executor the coroutine starts inside async.run, so a body that never waits is
    // settled when the call returns. Where it awaits a pending promise, res(21) resumes it and 42
    // is there on the next read. After an awaited error or async.error the body does not go on, so
    // "after" stays nil. In the last case the failed async.yield gives no values, and the run
    // resolves with none.
    check({
        {"local p = async.run(function() return 5 end) return p:isResolved(), p:getValue()", "true, 5", {}},
        {"local p = async.run(function() local a, b = async.await(async.resolved(1, 2)) return a + b end) "
         "return p:getValue()",
            "3", {}},
        // A promise settled later continues the coroutine inside the settling
        // call.
        {"local res local later = async.promise(function(r) res = r end) "
         "local p = async.run(function() local v = async.await(later) return v * 2 end) "
         "local before = p:isResolved() res(21) return before, p:getValue()",
            "false, 42", {}},
        {"local after local p = async.run(function() async.await(async.errored('bad', 2)) after = true end) "
         "return p:isErrored(), after, p:getErrorValue()",
            "true, nil, bad, 2", {}},
        {"local after local p = async.run(function() async.error('x', 'y') after = true end) "
         "return p:isErrored(), after, p:getErrorValue()",
            "true, nil, x, y", {}},
        // The four misuses outside a run or an executor's pass.
        {"return async.await(async.promise(function() end))", "",
            {"Tried to await something on the main thread! That is not supported."}},
        {"return async.error('e')", "", {"Tried to cause a coroutine error on the main thread! That is not supported."}},
        {"return async.yield()", "",
            {"There is no running executor at the moment. This function needs to be called from a executor callback."}},
        {"async.OnFrameExecutor = 1 return async.OnFrameExecutor:isValid()", "true", {"This property is read only!"}},
        {"local p = async.run(function() return async.yield() end) return p:isResolved(), p:getValue()", "true",
            {"There is no running executor at the moment. This function needs to be called from a executor callback."}},
    });
}

TEST_F(ScriptAsync, ARunThatFailsOrYieldsWronglyIsReported)
{
    std::vector<std::string> results = run("local p = async.run(function() error('boom') end) "
                                           "return p:isResolved(), select('#', p:getValue())");
    // A Lua error in a run resolves its promise with no values, whereas an error in the body given
    // to async.promise rejects that promise. Code that waits on a run cannot tell this failure
    // from an empty return.
    EXPECT_EQ(results, (std::vector<std::string>{"true", "0"}));
    std::vector<std::string> reported = reports();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("boom"), std::string::npos) << reported[0];

    // The runner expects exactly one yielded value, the promise to wait for. Any other count ends
    // the run with an error.
    const struct {
        const char* chunk;
        const char* text;
    } wrong_counts[] = {
        {"coroutine.yield()", "Wrong number of yielded values. Should be 1 but is 0"},
        {"coroutine.yield(async.resolved(), 2)", "Wrong number of yielded values. Should be 1 but is 2"},
    };
    for (const auto& c : wrong_counts) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(all(std::string("local p = async.run(function() ") + c.chunk + " end) return p:getErrorValue()"),
            c.text);
        // The same text appears as the promise's error value and as the report.
        EXPECT_EQ(reports(), (std::vector<std::string>{c.text}));
    }

    // Something else than a promise: the reader's report, then the runner's,
    // and the run stays pending.
    EXPECT_EQ(all("local p = async.run(function() coroutine.yield(5) end) return p:isResolved(), p:isErrored()"),
        "false, false");
    reported = reports();
    // The first report is the reader's, about the value 5, and its wording is left open; the
    // second is the runner's and is compared in full.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1],
        "Failed to get promise after coroutine yielded. Make sure you only use async.await in async coroutines.");

    // Many already settled promises yielded in a row step in one loop.
    EXPECT_EQ(all("local p = async.run(function() for i = 1, 100000 do coroutine.yield(async.resolved(i)) end "
                  "return 'end' end) return p:getValue()"),
        "end");
}

TEST_F(ScriptAsync, RunsOnTheFrameExecutorStepOncePerFrame)
{
    // ran and p are globals because later chunks must read them. The false in the context's place
    // leaves the run ungated; when it is left out, the current game state is captured.
    run("ran = 0 p = async.run(function() ran = ran + 1 return 'done' end, async.OnFrameExecutor, false)");
    EXPECT_EQ(all("return ran, p:isResolved()"), "0, false");
    // A step of the game alone does not run the frame executor; presenting the frame does. The two
    // are called apart here to show which one moves the run.
    m_game.step();
    EXPECT_EQ(all("return ran, p:isResolved()"), "0, false") << "nothing runs before the frame end";
    gr_present_frame();
    EXPECT_EQ(all("return ran, p:getValue()"), "1, done");

    // Each awaited yield hands the rest of the body to the next pass, so three frames give steps
    // 1, 2 and 3, and the return value arrives with the third.
    run("steps = 0 p = async.run(function() steps = 1 async.await(async.yield()) steps = 2 "
        "async.await(async.yield()) steps = 3 return 'end' end, async.OnFrameExecutor, false)");
    EXPECT_EQ(one("return steps"), "0");
    frame();
    EXPECT_EQ(one("return steps"), "1");
    frame();
    EXPECT_EQ(one("return steps"), "2");
    frame();
    EXPECT_EQ(all("return steps, p:getValue()"), "3, end");

    // Started inside a pass of the frame executor, the first step runs at once.
    run("async.OnFrameExecutor:schedule(function() inner = async.run(function() step = 'first' end, "
        "async.OnFrameExecutor, false) seen = step end)");
    // seen copies step directly after async.run returns, so it would be nil if the first step had
    // waited for a later pass. The scheduled function returns nothing and is therefore not run
    // again.
    frame();
    EXPECT_EQ(all("return seen, inner:isResolved()"), "first, true");
    EXPECT_TRUE(reports().empty());
}

TEST_F(ScriptAsync, TheCapturedGameStateGatesEachStep)
{
    // No context is given, so the run captures the game state that is current when it starts.
    // steps tells how far the body got before the gate stopped it.
    const char* const body = "steps = 0 p = async.run(function() steps = 1 async.await(async.yield()) steps = 2 "
                             "return 'end' end, async.OnFrameExecutor)";

    // Left before the second step: the run errors.
    gameseq_push_state(GS_STATE_MAIN_MENU);
    gameseq_push_state(GS_STATE_GAME_PLAY);
    run(body);
    frame();
    EXPECT_EQ(one("return steps"), "1");
    // This takes the captured state off the stack altogether. The main menu below it does not
    // count as a match, so the second step is refused and steps stays at 1.
    gameseq_leave_state();
    frame();
    EXPECT_EQ(all("return steps, p:isErrored(), p:getErrorValue()"), std::string("1, true, ") + Context_invalid);

    // Another state on top: the run waits until it is the top again.
    gameseq_push_state(GS_STATE_GAME_PLAY);
    // The earlier run has ended with its error; this one captures the gameplay state pushed just
    // above.
    run(body);
    frame();
    gameseq_push_state(GS_STATE_OPTIONS_MENU);
    // The captured state is still on the stack but covered. Several frames pass to show that the
    // run neither advances nor errors while it waits.
    frame(3);
    EXPECT_EQ(all("return steps, p:isResolved(), p:isErrored()"), "1, false, false");
    gameseq_leave_state();
    // A single frame is enough, because the waiting run was kept on the executor and needs no new
    // start.
    frame();
    EXPECT_EQ(all("return steps, p:getValue()"), "2, end");

    // With no state at all (as in the editor) the first step already fails.
    gs_current_stack = -1;
    run(body);
    frame();
    EXPECT_EQ(all("return steps, p:getErrorValue()"), std::string("0, ") + Context_invalid);
    // An invalid context is an ordinary way for a run to end: it rejects the promise and shows no
    // report.
    EXPECT_TRUE(reports().empty());
}

// ---- Executors and contexts ----

TEST_F(ScriptAsync, ScheduledFunctionsRunUntilTheyStopAskingForMore)
{
    EXPECT_EQ(one("count = 0 return async.OnFrameExecutor:schedule(function() count = count + 1 "
                  "if count < 4 then return true end end)"),
        "true");
    // The function returns true on calls 1 to 3 and nothing on the fourth, which removes it. Six
    // frames leave two in which a function wrongly kept would push the count past 4.
    frame(6);
    EXPECT_EQ(one("return count"), "4");

    // The result of schedule tells whether the function was accepted, so a wrong argument gives
    // false.
    EXPECT_EQ(one("return async.OnFrameExecutor:schedule(5)"), "false");
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";

    // A Lua error removes the function after its report.
    run("failures = 0 async.OnFrameExecutor:schedule(function() failures = failures + 1 error('again?') end)");
    // Three frames, yet one failure and one report: without the removal a broken script would
    // report on every frame.
    frame(3);
    EXPECT_EQ(one("return failures"), "1");
    EXPECT_EQ(reports().size(), 1u);

    // Work on the simulation executor never runs here.
    run("simulated = false async.OnSimulationExecutor:schedule(function() simulated = true end)");
    frame(2);
    // The executor still counts as valid although its functions do not run, so isValid says
    // nothing about whether work on it will advance.
    EXPECT_EQ(all("return simulated, async.OnSimulationExecutor:isValid()"), "false, true");
}

TEST_F(ScriptAsync, LuaContextsAnswerWithTheirFunctionsEnumeration)
{
    // The function must return exactly one value, and that value must be one of the context
    // states: PARTICLE_DEBUG is an enumeration but of another kind, so it is reported and counts
    // as invalid. In a combination invalid outweighs suspended, and suspended outweighs valid,
    // whatever the order of the arguments. With no arguments nothing objects, so the answer is
    // valid.
    check({
        {"return async.context.createLuaState(function() return CONTEXT_SUSPENDED end):determineState()",
            "CONTEXT_SUSPENDED", {}},
        {"return async.context.createLuaState(function() return CONTEXT_VALID end):determineState()",
            "CONTEXT_VALID", {}},
        {"return async.context.createLuaState(function() return CONTEXT_VALID, 2 end):determineState()",
            "CONTEXT_INVALID", {"Need exactly one return value for Lua execution context function!"}},
        {"return async.context.createLuaState(function() return PARTICLE_DEBUG end):determineState()",
            "CONTEXT_INVALID", {"Got invalid enum value PARTICLE_DEBUG from Lua context function."}},
        {"return async.context.combineContexts():determineState()", "CONTEXT_VALID", {}},
        {"local s = async.context.createLuaState(function() return CONTEXT_SUSPENDED end) "
         "local v = async.context.createLuaState(function() return CONTEXT_VALID end) "
         "local i = async.context.createLuaState(function() return CONTEXT_INVALID end) "
         "return async.context.combineContexts(v, s):determineState(), "
         "async.context.combineContexts(s, i, v):determineState()",
            "CONTEXT_SUSPENDED, CONTEXT_INVALID", {}},
    });

    // A value of another type counts as invalid after the reader's report; a
    // Lua error after its own.
    EXPECT_EQ(one("return async.context.createLuaState(function() return 5 end):determineState()"),
        "CONTEXT_INVALID");
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(one("return async.context.createLuaState(function() error('no state') end):determineState()"),
        "CONTEXT_INVALID");
    EXPECT_EQ(reports().size(), 1u);

    // An empty handle: not valid, invalid state; a combination leaves it out.
    EXPECT_EQ(all("empty = async.context.createLuaState(5) return empty:isValid(), empty:determineState(), "
                  "async.context.combineContexts(empty):determineState()"),
        "false, CONTEXT_INVALID, CONTEXT_VALID");
    // The one report is for the 5 given to createLuaState. Asking the empty handle for its state
    // and combining it add none, and the combination is valid like one made of no contexts.
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";
    // An empty context handle is tolerated, but an argument that is no context at all makes the
    // whole combination an empty handle.
    EXPECT_EQ(all("local c = async.context.combineContexts(empty, 5) return c:isValid()"), "false");
    EXPECT_EQ(reports().size(), 1u) << "the reader's report";
}

TEST_F(ScriptAsync, CapturedGameStatesAndLuaContextsGateRuns)
{
    gameseq_push_state(GS_STATE_MAIN_MENU);
    // The capture is taken while the main menu is on top, and the same handle is then asked under
    // three different stacks.
    run("captured = async.context.captureGameState()");
    EXPECT_EQ(one("return captured:determineState()"), "CONTEXT_VALID");
    gameseq_push_state(GS_STATE_GAME_PLAY);
    // The main menu is still on the stack beneath the gameplay state, so the answer is suspended
    // and not invalid.
    EXPECT_EQ(one("return captured:determineState()"), "CONTEXT_SUSPENDED");
    // With the stack emptied the captured state is nowhere on it, and the answer turns to invalid.
    gs_current_stack = -1;
    EXPECT_EQ(one("return captured:determineState()"), "CONTEXT_INVALID");

    // The Lua context is asked before each step on the executor.
    run("asked = 0 ctx = async.context.createLuaState(function() asked = asked + 1 return CONTEXT_VALID end) "
        "p = async.run(function() async.await(async.yield()) return 1 end, async.OnFrameExecutor, ctx)");
    // Starting the run does not ask the context, since no step is due before the next frame.
    EXPECT_EQ(one("return asked"), "0");
    frame();
    // The first pass asks once and runs the body up to its yield; the second asks again before the
    // body returns 1, which makes two.
    EXPECT_EQ(all("return asked, p:isResolved()"), "1, false");
    frame();
    EXPECT_EQ(all("return asked, p:getValue()"), "2, 1");

    // Without an executor the context is never asked.
    EXPECT_EQ(all("local q = async.run(function() return 'now' end, nil, ctx) return asked, q:getValue()"), "2, now");
    // A context that answers Invalid ends the run at its next step.
    EXPECT_EQ(all("p = async.run(function() return 1 end, async.OnFrameExecutor, "
                  "async.context.createLuaState(function() return CONTEXT_INVALID end)) return p:isErrored()"),
        "false");
    // The run was still pending when async.run returned. The context's answer takes effect in this
    // pass, before any of the body runs.
    frame();
    EXPECT_EQ(one("return p:getErrorValue()"), Context_invalid);
    EXPECT_TRUE(reports().empty());
}

} // namespace
