#include "graphics/startup/frame.h"

#include "alphacolors/alphacolors.h"
#include "cmdline/cmdline.h"
#include "executor/Executor.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/software/font.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/mouse.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "tracing/categories.h"

bool Popup_in_progress = false;

namespace {

const std::shared_ptr<scripting::Hook> Gr_on_frame_hook = scripting::Hook::create_shared("On Frame",
    "Called every frame as the last action before showing the frame result to the user.", 1);

void gr_draw_uniform_buffer_usage()
{
    gr_set_current_color(&Color_normal);
    const int x = gr_screen.center_x + 20;
    const int y = gr_screen.center_y + 160;
    const std::size_t size = uniform_buffer_manager ? uniform_buffer_manager->getBufferSize() : 0;
    const std::size_t used = uniform_buffer_manager ? uniform_buffer_manager->getUsedSize() : 0;
    gr_string_formatted(x, y, "Uniform buffer size: %zu", size);
    gr_string_formatted(x, y + 1 + gr_font_height(), "Currently used data: %zu", used);
}

} // namespace

void gr_present_frame()
{
    executor::OnFrameExecutor->process();

    if (!Popup_in_progress) {
        trace_scope_guard scope(tracing::LUAOnFrame);
        Gr_on_frame_hook->fire();
        Script_frame_value = 0;
    }

    if (gr_immediate_buffer_handle.isValid()) {
        gr_reset_immediate_buffer();
    }

    gr_invalidate_matrix_uniforms();
    gr_screen.op_reset_clip();

    mouse_clear_motion();

    if (Cmdline_gr_debug) {
        gr_draw_uniform_buffer_usage();
    }

    if (uniform_buffer_manager) {
        uniform_buffer_manager->onFrameEnd();
    }

    trace_scope_guard flip(tracing::PageFlip);
    gr_screen.op_present_frame();
}
