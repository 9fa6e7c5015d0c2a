// Drawing the cockpit displays of the player's ship into their render targets.
#include "ship/ship_cockpit.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "playerman/player.h"
#include "tracing/tracing.h"

std::vector<cockpit_display> Cockpit_displays;
bool Cockpit_displays_ready = false;

namespace {

tracing_category Cockpit_display_trace("Render cockpit display", true);

// The display, or null when the player's class has no cockpit model, the
// displays are not set up or there is no such display.
cockpit_display* usable_display(std::size_t index)
{
    // The class is looked up only when there is a player ship. The index test comes last, and an
    // index equal to the number of displays is already out of range.
    const ship_info* sip = Player_ship != nullptr ? ship_class_of(Player_ship) : nullptr;
    if (sip == nullptr || sip->cockpit_model_num < 0 || !Cockpit_displays_ready || index >= Cockpit_displays.size()) {
        return nullptr;
    }
    return &Cockpit_displays[index];
}

struct clip_state {
    int left, top, width, height;
};

clip_state clip_save()
{
    return {gr_screen.offset_x, gr_screen.offset_y, gr_screen.clip_width, gr_screen.clip_height};
}

void clip_restore(const clip_state& state)
{
    gr_set_clip_area(state.left, state.top, state.width, state.height, RESIZE_NONE);
}

void draw_scaled(int bitmap, const cockpit_display& display)
{
    gr_set_current_bitmap(bitmap, ALPHABLEND_NONE, 1.0f);
    gr_draw_bitmap_uv(display.offset[0], display.offset[1], display.size[0], display.size[1], 0.0f, 0.0f, 1.0f,
        1.0f);
}

} // namespace

void ship_cockpit_displays_reset()
{
    Cockpit_displays.clear();
    Cockpit_displays_ready = false;
}

// Returns the render target, or -1 when nothing was begun. After success the target stays bound,
// so the caller draws its contents and then calls ship_end_render_cockpit_display with the same
// index.
int ship_start_render_cockpit_display(std::size_t index)
{
    cockpit_display* display = usable_display(index);
    if (display == nullptr || display->target < 0 || !bm_switch_render_target(display->target)) {
        return -1;
    }

    trace_scope_guard trace(Cockpit_display_trace);
    // Saved after the switch, so this is the clip area in force for the target. The background
    // goes in unscaled at the corner, while the overlay is stretched to the display's offset and
    // size.
    const clip_state saved = clip_save();
    gr_screen.op_clear();
    if (display->background >= 0) {
        gr_set_current_bitmap(display->background, ALPHABLEND_NONE, 1.0f);
        gr_draw_bitmap(0, 0, RESIZE_NONE);
    }
    if (display->overlay >= 0) {
        draw_scaled(display->overlay, *display);
    }
    clip_restore(saved);
    return display->target;
}

// Expects the target bound by the start call, since the foreground is drawn into whatever target
// is current.
void ship_end_render_cockpit_display(std::size_t index)
{
    cockpit_display* display = usable_display(index);
    if (display == nullptr) {
        return;
    }
    const clip_state saved = clip_save();
    if (display->foreground >= 0) {
        draw_scaled(display->foreground, *display);
    }
    clip_restore(saved);
    // The foreground has to be drawn before this switch, or it would land outside the display's
    // target. The clip reset follows the switch so that it applies to the target now current.
    bm_switch_render_target(-1, -1);
    gr_screen.op_reset_clip();
}
