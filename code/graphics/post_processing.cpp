/*
 * Holds the post-processing state shared across the program and keeps the light-shaft callbacks in
 * a function-local static, which is constructed on first use.
 */
#include "graphics/post_processing.h"

#include <utility>

std::unique_ptr<post_processing_manager> Post_processing_manager;
std::vector<ship_effect> Ship_effects;
float Sun_visibility_factor = 1.0f;

namespace {

post_lightshaft_hooks& post_hooks()
{
    static post_lightshaft_hooks hooks;
    return hooks;
}

} // namespace

void post_set_lightshaft_hooks(post_lightshaft_hooks hooks)
{
    post_hooks() = std::move(hooks);
}

const post_lightshaft_hooks& post_lightshaft_hooks_get()
{
    return post_hooks();
}
