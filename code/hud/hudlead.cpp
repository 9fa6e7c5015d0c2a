#include "hud/hudlead.h"

#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/view_vertex.h"

int hud_lead_frame(float dist, float primary_range, float secondary_range)
{
    const bool primary = dist < primary_range;
    const bool secondary = dist < secondary_range;
    if (primary && secondary) {
        return 1;
    }
    if (primary) {
        return 2;
    }
    if (secondary) {
        return 0;
    }
    return -1;
}

namespace {

// The frames of a HUD animation: the first frame, or -1 with the warning.
int load_hud_frames(const char* fname, int* num_frames)
{
    const int first = bm_load_animation(fname, num_frames);
    if (first < 0) {
        report_warning(LOCATION, "Cannot load hud ani: %s\n", fname);
        *num_frames = 0;
        return -1;
    }
    return first;
}

// Projects a world point; false when it is off screen or overflows.
bool project(const vec3d* point, float* x, float* y)
{
    view_vertex v = {};
    g3_vertex_from_world(&v, point);
    g3_vertex_to_screen(&v);
    if (v.codes != 0 || (v.flags & PF_OVERFLOW) != 0) {
        return false;
    }
    *x = v.screen_x;
    *y = v.screen_y;
    return true;
}

} // namespace

HudGaugeLeadIndicator::HudGaugeLeadIndicator()
    : HudGauge(34, HUD_LEAD_INDICATOR, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeLeadIndicator::setCenterOffsets(float x, float y)
{
    m_center_x = x;
    m_center_y = y;
}

void HudGaugeLeadIndicator::setBitmaps(const char* fname)
{
    m_first_frame = load_hud_frames(fname, &m_num_frames);
}

void HudGaugeLeadIndicator::pageIn()
{
    if (m_first_frame >= 0) {
        bm_page_in_frames(m_first_frame, m_num_frames);
    }
}

void HudGaugeLeadIndicator::drawLeadFrame(int frame, const object* objp, const vec3d* lead_point)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!project(lead_point, &x, &y)) {
        return;
    }
    if (objp != nullptr) {
        hud_set_iff_color(objp, flashState() != 1);
    }
    if (m_first_frame < 0 || m_first_frame + frame < 0) {
        return;
    }
    fromScreen(&x, &y);
    drawBitmap(m_first_frame + frame, static_cast<int>(x - m_center_x), static_cast<int>(y - m_center_y));
}

HudGaugeLeadSight::HudGaugeLeadSight()
    : HudGauge(35, HUD_LEAD_INDICATOR, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeLeadSight::setBitmaps(const char* fname)
{
    m_first_frame = load_hud_frames(fname, &m_num_frames);
    if (m_first_frame < 0) {
        return;
    }
    int w = 0;
    int h = 0;
    bm_get_info(m_first_frame, &w, &h);
    m_half_w = w / 2;
    m_half_h = h / 2;
}

void HudGaugeLeadSight::pageIn()
{
    if (m_first_frame >= 0) {
        bm_page_in_frames(m_first_frame, m_num_frames);
    }
}

void HudGaugeLeadSight::drawSight(int frame_offset, const vec3d* target_point, const vec3d* lead_point)
{
    float tx = 0.0f;
    float ty = 0.0f;
    float lx = 0.0f;
    float ly = 0.0f;
    if (!project(target_point, &tx, &ty) || !project(lead_point, &lx, &ly) || m_first_frame < 0) {
        return;
    }
    fromScreen(&tx, &ty);
    fromScreen(&lx, &ly);
    setGaugeColor(HUD_C_OWN_STATE);
    const int x = static_cast<int>(HUD_offset_x) +
                  static_cast<int>(tx - static_cast<float>(m_half_w) - lx + static_cast<float>(m_position_x) + 0.5f);
    const int y = static_cast<int>(HUD_offset_y) +
                  static_cast<int>(ty - static_cast<float>(m_half_h) - ly + static_cast<float>(m_position_y) + 0.5f);
    drawBitmap(m_first_frame + frame_offset, x, y);
}
