// GPU time-stamp queries by small handles, and fences.
#include "graphics/opengl/gropengl_local.h"

#include "globalincs/pstypes.h"

#include <vector>

using namespace kgl;

namespace {

// Creation sets both fields and deletion clears both, so a free record holds query name 0.
struct opengl_query_object {
    bool in_use = false;
    GLuint query_name = 0;
};

// A handle is an index; records are reused, never removed.
std::vector<opengl_query_object> query_objects;

opengl_query_object& opengl_get_query_object(int handle)
{
    // Only the range is checked here; that the record is still in use is the caller's
    // responsibility.
    Assertion(handle >= 0 && handle < (int)query_objects.size(), "Query object index %d is invalid!", handle);
    return query_objects[static_cast<size_t>(handle)];
}

} // namespace

int gr_opengl_create_query_object()
{
    // The lowest free index wins: with records 0 and 2 in use and 1 free, the scan stops at 1.
    // With all three in use it stops at 3, the vector's size, and a record is appended. A deleted
    // handle's number can therefore come back for a new query.
    size_t index = 0;
    while (index < query_objects.size() && query_objects[index].in_use) {
        ++index;
    }
    if (index == query_objects.size()) {
        query_objects.emplace_back();
    }

    // Taken only after the possible append, because growing the vector may move its records.
    opengl_query_object& query = query_objects[index];
    query.in_use = true;
    glGenQueries(1, &query.query_name);
    return static_cast<int>(index);
}

void gr_opengl_query_value(int obj, QueryType type)
{
    opengl_query_object& query = opengl_get_query_object(obj);

#if KEST_EXTRA_CHECKS
    if (type != QueryType::Timestamp) {
        report_error(LOCATION, "Unhandled enum value!");
        return;
    }
#endif
    Assertion(GLAD_GL_ARB_timer_query,
        "Timestamp queries are not available! Availability must be checked before calling this function!");
    // The time is recorded once the GPU has finished the commands issued before this one, so the
    // result arrives later.
    glQueryCounter(query.query_name, GL_TIMESTAMP);
}

bool gr_opengl_query_value_available(int obj)
{
    opengl_query_object& query = opengl_get_query_object(obj);

    GLuint available = GL_FALSE;
    // This asks without waiting, so callers can poll it before fetching the value.
    glGetQueryObjectuiv(query.query_name, GL_QUERY_RESULT_AVAILABLE, &available);
    return available == GL_TRUE;
}

std::uint64_t gr_opengl_get_query_value(int obj)
{
    opengl_query_object& query = opengl_get_query_object(obj);

    GLuint64 value = 0;
    // Reading the result blocks until the GPU has produced it. The value is in nanoseconds.
    glGetQueryObjectui64v(query.query_name, GL_QUERY_RESULT, &value);
    return value;
}

void gr_opengl_delete_query_object(int obj)
{
    opengl_query_object& query = opengl_get_query_object(obj);

    glDeleteQueries(1, &query.query_name);
    query.in_use = false;
    query.query_name = 0;
}

void* gr_opengl_sync_fence()
{
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    Assertion(fence != nullptr, "Fence creation failed!");
    return fence;
}

bool gr_opengl_sync_wait(void* sync, std::uint64_t timeoutns)
{
    Assertion(sync != nullptr, "Invalid sync object specified!");
    Assertion(glIsSync((GLsync)sync), "Pointer was specified which is not a sync object");

    // A poll must not flush: it only asks whether the fence has been passed.
    const GLbitfield flags = timeoutns != 0 ? GL_SYNC_FLUSH_COMMANDS_BIT : 0;
    const GLenum result = glClientWaitSync(static_cast<GLsync>(sync), flags, timeoutns);
    // A timeout and a failed wait both come back as false.
    return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

void gr_opengl_sync_delete(void* sync)
{
    Assertion(sync != nullptr, "Invalid sync object specified!");
    Assertion(glIsSync((GLsync)sync), "Pointer was specified which is not a sync object");

    glDeleteSync(static_cast<GLsync>(sync));
}
