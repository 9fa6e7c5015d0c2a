/*
 * Tests the two trace writers and the bounded queue. Events are built by hand and passed to a
 * writer over a string stream; the text is then compared as it stands or parsed back with jansson,
 * which also proves it is valid JSON. Events point to their category and scope, so both must live
 * until the writer has processed them. The queue tests block a real thread and use wait_until to
 * know that it is waiting before they free it.
 */
#include "tracing/FrameTimeWriter.h"
#include "tracing/TraceEventWriter.h"
#include "tracing/categories.h"
#include "tracing/sync_bounded_queue.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"
#include "trace_json.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using tracing::TraceEventWriter;

using trace_testing::json_ptr;

// Parses a whole trace; fails the test when it is not valid JSON.
json_ptr parse_trace(const std::string& text)
{
    json_error_t error;
    json_ptr root(json_loads(text.c_str(), 0, &error));
    // Not fatal, because a fatal check cannot be used in a function that returns a value. The
    // result is null after a parse error, so a caller that looks into it has to check it first.
    EXPECT_TRUE(root) << "line " << error.line << ": " << error.text << "\n" << text;
    return root;
}

// An event with a start and a duration, both in nanoseconds. It keeps the address of category,
// which must outlive it.
trace_event complete_event(const tracing_category& category, std::uint64_t ts, std::uint64_t duration)
{
    trace_event evt;
    evt.category = &category;
    evt.type = EventType::Complete;
    evt.timestamp = ts;
    evt.duration = duration;
    evt.tid = 77;
    evt.pid = 4242;
    return evt;
}

std::string write_events(const std::vector<trace_event>& events)
{
    std::ostringstream out;
    TraceEventWriter writer(out);
    for (const auto& evt : events) {
        writer.processEvent(&evt);
    }
    writer.finish();
    // A second finish must add nothing; the tests that compare the exact text would show a second
    // closing bracket.
    writer.finish();
    return out.str();
}

} // namespace

TEST(TraceEventWriter, WritesTheEventObjectsExactly)
{
    tracing_category frame("Render frame", true);
    tracing_category counter("NumShips", false);

    // The GPU has no real process or thread: its identifiers are special values, and the process
    // must come out as the text "GPU" where others give a number.
    trace_event gpu;
    gpu.category = &frame;
    gpu.type = EventType::Begin;
    gpu.timestamp = 1234567;
    gpu.tid = TRACE_GPU_THREAD_ID;
    gpu.pid = TRACE_GPU_PROCESS_ID;

    trace_event count;
    count.category = &counter;
    count.type = EventType::Counter;
    count.timestamp = 5000;
    count.tid = 3;
    count.pid = 9;
    count.value = 12.5f;

    // The first two events differ only in duration. The one of 999 ns is left out and the one of
    // 1000 ns is kept, so four events give three objects.
    auto text = write_events({complete_event(frame, 1234567, 999), complete_event(frame, 1234567, 1000), gpu, count});
    // Times are written in microseconds with three decimals: 1234567 ns becomes 1234.567. Commas
    // stand between objects only, as JSON allows none after the last.
    EXPECT_EQ(text, "["
                    "\n{\"tid\": 77,\"ts\":1234.567,\"pid\":4242,\"name\":\"Render frame\",\"ph\":\"X\",\"dur\":1.000},"
                    "\n{\"tid\": 1,\"ts\":1234.567,\"pid\":\"GPU\",\"name\":\"Render frame\",\"ph\":\"B\"},"
                    "\n{\"tid\": 3,\"ts\":5.000,\"pid\":9,\"name\":\"NumShips\",\"ph\":\"C\",\"args\": {\"value\": 12.500}}"
                    "]\n");
    parse_trace(text);
}

TEST(TraceEventWriter, AsynchronousEventsNameTheirScope)
{
    std::vector<trace_event> events;
    // Begin, step and end of one asynchronous event; a viewer can join them because they share
    // category, scope and identifier.
    for (auto type : {EventType::AsyncBegin, EventType::AsyncStep, EventType::AsyncEnd}) {
        trace_event evt;
        evt.category = &tracing::MainFrame;
        evt.scope = trace_main_frame_scope();
        evt.type = type;
        evt.timestamp = 2000;
        evt.tid = 5;
        evt.pid = 6;
        events.push_back(evt);
    }

    auto root = parse_trace(write_events(events));
    ASSERT_TRUE(json_is_array(root.get()));
    ASSERT_EQ(json_array_size(root.get()), 3u);

    // The identifier is the scope's address as a stream prints it, so the expected text is made at
    // run time in the same way.
    std::ostringstream address;
    address << static_cast<const void*>(trace_main_frame_scope());
    const char* phases[] = {"b", "n", "e"};
    for (size_t i = 0; i < 3; ++i) {
        json_t* evt = json_array_get(root.get(), i);
        EXPECT_STREQ(json_string_value(json_object_get(evt, "cat")), "main_frame");
        EXPECT_EQ(json_string_value(json_object_get(evt, "id")), address.str());
        EXPECT_STREQ(json_string_value(json_object_get(evt, "name")), "Main Frame");
        EXPECT_STREQ(json_string_value(json_object_get(evt, "ph")), phases[i]);
        // Asynchronous events carry no duration; their length follows from the begin and the end.
        EXPECT_EQ(json_object_get(evt, "dur"), nullptr);
    }
}

TEST(TraceEventWriter, EmptyTraceIsAnEmptyArray)
{
    auto text = write_events({});
    // The brackets are written even though no event ever came, so an empty trace still parses.
    EXPECT_EQ(text, "[]\n");
    auto root = parse_trace(text);
    EXPECT_EQ(json_array_size(root.get()), 0u);
}

// Scripts name their own categories; whatever they choose, the trace must stay
// valid JSON and give the name back.
TEST(TraceEventWriter, EscapesCategoryNames)
{
    struct Case {
        std::string name;
        std::string parsed; // as a JSON reader returns it (UTF-8)
    };
    // Where a string holds a zero byte its length is given, or it would end there. A byte outside
    // valid UTF-8 becomes the character of that number: 0xE9 is read as U+00E9, which is C3 A9 in
    // UTF-8. The last name tries to close its object and add a field.
    const Case cases[] = {
        {"say \"hi\"", "say \"hi\""},
        {"back\\slash", "back\\slash"},
        {"two\nlines\r\tand\b\f", "two\nlines\r\tand\b\f"},
        {std::string("ctl\x01\x1f", 5), std::string("ctl\x01\x1f", 5)},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
        // Bytes that are no UTF-8 are read as Latin-1.
        {"caf\xe9", "caf\xc3\xa9"},
        {"\xff\xc3", "\xc3\xbf\xc3\x83"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"}, // an encoded surrogate
        {"}]\",\"ph\":\"X", "}]\",\"ph\":\"X"},
    };

    // Each category is allocated by itself, so its address stays the same when the vector grows;
    // the events already made point to it.
    std::vector<std::unique_ptr<tracing_category>> categories;
    std::vector<trace_event> events;
    for (const auto& c : cases) {
        categories.push_back(std::make_unique<tracing_category>(c.name, false));
        events.push_back(complete_event(*categories.back(), 1000, 5000));
    }
    // A scope's name is written to the trace as well, so it needs the same escaping as a
    // category's.
    trace_event scoped = complete_event(*categories[0], 1000, 5000);
    static const tracing_scope quoted_scope{"scope \"q\"\n"};
    scoped.scope = &quoted_scope;
    events.push_back(scoped);

    auto text = write_events(events);
    json_error_t error;
    // jansson refuses an escaped zero character unless told otherwise, which is why parse_trace is
    // not used here.
    json_ptr root(json_loads(text.c_str(), JSON_ALLOW_NUL, &error));
    ASSERT_TRUE(root) << "line " << error.line << ": " << error.text << "\n" << text;
    // The exact count shows that no name broke out of its string and made or swallowed an event.
    ASSERT_EQ(json_array_size(root.get()), std::size(cases) + 1);

    for (size_t i = 0; i < std::size(cases); ++i) {
        json_t* name = json_object_get(json_array_get(root.get(), i), "name");
        ASSERT_TRUE(json_is_string(name)) << i;
        // Built with the length, since a plain C string would stop at the zero byte in
        // "nul\0inside".
        EXPECT_EQ(std::string(json_string_value(name), json_string_length(name)), cases[i].parsed) << i;
        EXPECT_STREQ(json_string_value(json_object_get(json_array_get(root.get(), i), "ph")), "X");
    }
    json_t* last = json_array_get(root.get(), std::size(cases));
    EXPECT_STREQ(json_string_value(json_object_get(last, "cat")), "scope \"q\"\n");
}

TEST(TraceEventWriter, InvalidEventTypeIsAnError)
{
    kest::testing::ScopedExceptionMode exceptions;
    tracing_category category("Physics", false);
    auto evt = complete_event(category, 0, 5000);
    // No enumerator has this value; the writer must report it instead of writing an event without
    // a valid phase.
    evt.type = static_cast<EventType>(42);

    std::ostringstream out;
    TraceEventWriter writer(out);
    // Caught by hand and not with EXPECT_THROW, because the message is checked too.
    try {
        writer.processEvent(&evt);
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid enum value!"), std::string::npos);
    }
}

TEST(FrameTimeWriter, WritesOneLinePerMainFrame)
{
    tracing_category other("Render frame", true);
    // Scopes are told apart by address, not by name: an event in this one must not count as a main
    // frame.
    static const tracing_scope other_scope{"main_frame"}; // same name, other scope

    auto frame_event = [](const tracing_category& category, const tracing_scope* scope, EventType type,
                           std::uint64_t ts) {
        trace_event evt;
        evt.category = &category;
        evt.scope = scope;
        evt.type = type;
        evt.timestamp = ts;
        return evt;
    };
    // Only the main frame's begin and end in its own scope may count. The begins at 1100 and 1200
    // must not move the start from 1000, and the end at 20500, which has no scope, must not close
    // the second frame early.
    const trace_event events[] = {
        frame_event(tracing::MainFrame, trace_main_frame_scope(), EventType::AsyncBegin, 1000),
        frame_event(other, trace_main_frame_scope(), EventType::AsyncBegin, 1100),
        frame_event(tracing::MainFrame, &other_scope, EventType::AsyncBegin, 1200),
        frame_event(tracing::MainFrame, trace_main_frame_scope(), EventType::AsyncStep, 1300),
        frame_event(tracing::MainFrame, trace_main_frame_scope(), EventType::AsyncEnd, 17000),
        frame_event(tracing::MainFrame, trace_main_frame_scope(), EventType::AsyncBegin, 20000),
        frame_event(tracing::MainFrame, nullptr, EventType::AsyncEnd, 20500),
        frame_event(tracing::MainFrame, trace_main_frame_scope(), EventType::AsyncEnd, 36000),
    };

    std::ostringstream out;
    tracing::FrameTimeWriter writer(out);
    for (const auto& evt : events) {
        writer.processEvent(&evt);
    }
    writer.finish();
    // Each line holds the end time and the length: 17000 - 1000 = 16000, then 36000 - 20000 =
    // 16000.
    EXPECT_EQ(out.str(), "17000;16000\n36000;16000\n");
}

TEST(SyncBoundedQueue, HoldsOneLessThanItsCapacityInOrder)
{
    // Room for three values, one less than the capacity given.
    tracing::sync_bounded_queue<int> queue(4);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(queue.push(i), tracing::queue_op_status::success);
    }
    // A fourth push would block; pull one first.
    int value = -1;
    ASSERT_EQ(queue.pull(value), tracing::queue_op_status::success);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(queue.push(3), tracing::queue_op_status::success);

    queue.close();
    // A push that starts after the close is told so by its result; the exception is for a producer
    // that was already waiting.
    EXPECT_EQ(queue.push(4), tracing::queue_op_status::closed);
    // What was queued before the close is still handed out.
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(queue.pull(value), tracing::queue_op_status::success);
        EXPECT_EQ(value, expected);
    }
    // Closed is reported only once the queue has run empty, so a consumer can loop until then and
    // lose nothing.
    EXPECT_EQ(queue.pull(value), tracing::queue_op_status::closed);
}

TEST(SyncBoundedQueue, ClosingWakesABlockedProducerWithAnException)
{
    // Capacity 2 holds one value, so the producer's push finds the queue full and waits.
    tracing::sync_bounded_queue<int> queue(2);
    ASSERT_EQ(queue.push(1), tracing::queue_op_status::success);

    // Written by the producer and read after join(), which orders the two, so it needs no lock.
    bool thrown = false;
    std::thread producer([&]() {
        // Caught inside the thread, since an exception that leaves a thread's function ends the
        // whole program.
        try {
            queue.push(2);
        } catch (const tracing::sync_queue_is_closed& e) {
            thrown = std::string(e.what()) == "Sync Bounded Queue is closed";
        }
    });
    // Without the wait the producer is freed all the same: the thread ends either way.
    EXPECT_TRUE(kest::testing::wait_until([&] { return queue.waiting_producers() > 0; }));
    // Has to come before join(): the producer waits for this, and joining first would never
    // return.
    queue.close();
    producer.join();
    EXPECT_TRUE(thrown);
}

TEST(SyncBoundedQueue, BlockedProducerResumesWhenSpaceFrees)
{
    tracing::sync_bounded_queue<int> queue(2);
    ASSERT_EQ(queue.push(1), tracing::queue_op_status::success);

    std::thread producer([&]() { queue.push(2); });
    EXPECT_TRUE(kest::testing::wait_until([&] { return queue.waiting_producers() > 0; }));
    int value = 0;
    // Takes the 1 and so frees the one place the producer is waiting for.
    ASSERT_EQ(queue.pull(value), tracing::queue_op_status::success);
    EXPECT_EQ(value, 1);
    // Once the producer has ended, its 2 is certain to be in the queue for the next pull.
    producer.join();
    ASSERT_EQ(queue.pull(value), tracing::queue_op_status::success);
    EXPECT_EQ(value, 2);
}
