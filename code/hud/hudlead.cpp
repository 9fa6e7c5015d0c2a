/*
 * Marks where the player should aim, in two gauges built on the same helpers. Both take the
 * current target, the primary bank to lead with and the distance, compare that distance with the
 * weapon ranges, then project the lead point to the screen and draw a bitmap frame there or offset
 * by it. The indicator also walks the target display list and marks the entries flagged for a
 * lead. Projection needs an open 3D frame, so both render methods hold a frame_scope while they
 * draw. Frames must have been loaded through setBitmaps, as a first frame of -1 stops the drawing.
 */
#include "hud/hudlead.h"

#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "ai/ai.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/view_vertex.h"

#include <algorithm>

// Both tests are strict, so a target exactly at a range counts as out of it. With dist 500,
// primary range 600 and secondary range 400 the result is 2. A range of 0 or -1 matches no
// distance of 0 or more, which lets a caller pass such a value for "no secondary to count".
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
        // The frame count is zeroed along with the failure, so no stale count survives next to a
        // first frame of -1.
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
    // Any clip code rejects the point, so a mark disappears at the screen edge instead of being
    // clamped to it. On false the outputs keep their old values, so callers must test the result
    // before using them.
    if (v.codes != 0 || (v.flags & PF_OVERFLOW) != 0) {
        return false;
    }
    *x = v.screen_x;
    *y = v.screen_y;
    return true;
}

// Whether the object is one the lead gauges mark: a ship, an asteroid or a
// weapon whose class is a bomb (or, when allowed, can be targeted).
bool leadable(const object* objp, bool targetable_weapons)
{
    if (objp->type == OBJ_SHIP || objp->type == OBJ_ASTEROID) {
        return true;
    }
    // The instance and then the class index are range checked before either is used as an array
    // index.
    if (objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
        return false;
    }
    const int wclass = Weapons[objp->instance].weapon_info_index;
    if (wclass < 0 || wclass >= weapon_info_size()) {
        return false;
    }
    const weapon_info& wi = Weapon_info[wclass];
    // The lead indicator passes true and the lead sight false, so a weapon that can be targeted
    // but is no bomb gets a mark from the indicator only.
    return wi.wi_flags[Weapon::Info_Flags::Bomb] ||
           (targetable_weapons && wi.wi_flags[Weapon::Info_Flags::Can_be_targeted]);
}

// The player's primary lead setup: the bank to lead with, its range and the
// first firing point of its gun mount in world orientation. False when the
// player has no primary to lead with.
struct primary_lead {
    int bank = -1;
    float range = 0.0f;
    const weapon_info* wip = nullptr;
    vec3d gun = vmd_zero_vector;
};

// Fills out step by step and may leave it partly written on false; callers use it only after true.
// On true, wip is set and bank is a valid primary bank.
bool player_primary_lead(primary_lead* out)
{
    if (Player_obj == nullptr || Player_ship == nullptr || Player_ship->weapons.num_primary_banks <= 0) {
        return false;
    }
    out->bank = hud_best_primary_bank_range(&out->range);
    if (out->bank < 0) {
        return false;
    }
    const int wclass = Player_ship->weapons.primary_bank_weapons[out->bank];
    if (wclass < 0 || wclass >= weapon_info_size()) {
        return false;
    }
    out->wip = &Weapon_info[wclass];
    // The gun offset stays zero when the ship has no usable model or the bank has no firing point;
    // the lead is still drawn in that case.
    out->gun = vmd_zero_vector;
    const int sclass = Player_ship->ship_info_index;
    if (sclass >= 0 && sclass < static_cast<int>(Ship_info.size())) {
        const polygon_model* pm = model_get_by_id(Ship_info[sclass].model_num);
        if (pm != nullptr && out->bank < static_cast<int>(pm->gun_banks.size()) &&
            pm->gun_banks[out->bank].num_slots > 0) {
            // The firing point is stored in the ship's own axes. The transposed rotation turns it
            // into world axes, but the ship's position is not added, so gun is an offset and not a
            // world point.
            vm_vec_rotate_transposed(&out->gun, &pm->gun_banks[out->bank].pnt[0], &Player_obj->orient);
        }
    }
    return true;
}

// The class in the player's current secondary bank, or null.
const weapon_info* player_secondary_class()
{
    if (Player_ship == nullptr) {
        return nullptr;
    }
    const ship_weapon_state& swp = Player_ship->weapons;
    if (swp.num_secondary_banks <= 0 || swp.current_secondary_bank < 0 ||
        swp.current_secondary_bank >= swp.num_secondary_banks) {
        return nullptr;
    }
    const int wclass = swp.secondary_bank_weapons[swp.current_secondary_bank];
    if (wclass < 0 || wclass >= weapon_info_size()) {
        return nullptr;
    }
    return &Weapon_info[wclass];
}

// The shorter of flight distance and range limit wins: a lifetime of 5 at speed 100 gives 500,
// which a weapon_range of 400 cuts to 400.
float weapon_reach(const weapon_info* wip)
{
    return std::min(wip->lifetime * wip->max_speed, wip->weapon_range);
}

// The current target and, when one is targeted, its subsystem's position.
object* current_target(vec3d* target_pos, bool* on_subsystem)
{
    // On null neither output is written, so callers must test the result before reading the
    // position.
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    object* targetp = &Objects[Player_ai->target_objnum];
    *on_subsystem = false;
    *target_pos = targetp->pos;
    // A targeted subsystem replaces the object's centre as the point to aim at, while the returned
    // object stays the whole target.
    if (Player_ai->targeted_subsys != nullptr) {
        hud_subsystem_world_position(Player_ai->targeted_subsys, targetp, target_pos);
        *on_subsystem = true;
    }
    return targetp;
}

// Opens a 3D frame for the render when none is open and closes it after.
class frame_scope {
public:
    // Remembers whether it opened the frame itself, so the destructor leaves a frame opened by a
    // caller alone. Early returns inside the scope still close what was opened.
    frame_scope() : m_opened(g3_open_frames() == 0)
    {
        if (m_opened) {
            g3_begin_frame(false);
        }
    }
    ~frame_scope()
    {
        if (m_opened) {
            g3_finish_frame();
        }
    }
    // A copy would carry m_opened along and finish the same frame twice.
    frame_scope(const frame_scope&) = delete;
    frame_scope& operator=(const frame_scope&) = delete;

private:
    bool m_opened;
};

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
        // The second argument is false only in flash phase 1; while the gauge is not flashing
        // flashState gives -1 and the argument is true.
        hud_set_iff_color(objp, flashState() != 1);
    }
    if (m_first_frame < 0 || m_first_frame + frame < 0) {
        return;
    }
    // The projected point is in screen pixels but the centre offsets and drawBitmap use base
    // coordinates, so the conversion comes first. A point at 320, 240 in base coordinates with
    // offsets of 8 puts the bitmap at 312, 232.
    fromScreen(&x, &y);
    drawBitmap(m_first_frame + frame, static_cast<int>(x - m_center_x), static_cast<int>(y - m_center_y));
}

void HudGaugeLeadIndicator::render(float /*frametime*/)
{
    if (Player != nullptr && Player->target_gauges_hidden) {
        return;
    }
    // Stays open for the current target and the whole list, since every mark projects a world
    // point.
    frame_scope frame;
    drawLeadForCurrentTarget();
    for (target_display_entry& entry : Target_display_list) {
        if (entry.objp != nullptr && (entry.flags & TARGET_DISPLAY_LEAD) != 0) {
            drawLeadForListed(entry.objp, &entry.target_pos);
        }
    }
}

void HudGaugeLeadIndicator::drawLeadForCurrentTarget()
{
    vec3d target_pos;
    bool on_subsystem = false;
    object* targetp = current_target(&target_pos, &on_subsystem);
    if (targetp == nullptr || !leadable(targetp, true) || m_first_frame < 0) {
        return;
    }
    primary_lead primary;
    if (!player_primary_lead(&primary)) {
        return;
    }
    // A subsystem is measured from the player's position to its own position, a whole object by
    // the distance to its surface.
    const float dist = on_subsystem ? vm_vec_dist(&Player_obj->pos, &target_pos)
                                    : hud_target_surface_distance(Player_obj, targetp);
    const weapon_info* secondary = player_secondary_class();
    // Three cases share this value: 0 means no secondary, -1 a dumb-fire secondary, and a positive
    // flight distance a homing one. Neither 0 nor -1 can bring a target into secondary range in
    // hud_lead_frame, so for those two the frame is 2 or -1.
    float secondary_range = 0.0f;
    if (secondary != nullptr) {
        secondary_range = weapon_info_is_homing(secondary) ? secondary->lifetime * secondary->max_speed : -1.0f;
    }

    const int frame = hud_lead_frame(dist, primary.range, secondary_range);
    // With a dumb-fire secondary the method goes on even when the primary is out of range, because
    // that weapon gets its own range test below.
    if (frame == -1 && secondary_range != -1.0f) {
        return;
    }
    vec3d lead_point;
    if (frame >= 0) {
        hud_lead_point_for_weapon(&lead_point, &target_pos, targetp, primary.wip, dist);
        drawLeadFrame(frame, targetp, &lead_point);
    }
    // The dumb-fire mark, led with the secondary when there is one.
    const weapon_info* dumb = primary.wip;
    // A homing secondary ends here, as its range is already part of the first mark. Say a
    // dumb-fire secondary reaches 400 and the primary 600: at 450 only frame 2 is drawn, at 300
    // frame 2 and then frame 0 led with the secondary. Without a secondary, frame 0 is led with
    // the primary.
    if (secondary != nullptr) {
        if (weapon_info_is_homing(secondary) || dist > weapon_reach(secondary)) {
            return;
        }
        dumb = secondary;
    }
    hud_lead_point_for_weapon(&lead_point, &target_pos, targetp, dumb, dist);
    drawLeadFrame(0, targetp, &lead_point);
}

// Listed targets are led with the primary only, from the position stored in the list entry, and
// the gun mount's offset is passed to the lead calculation.
void HudGaugeLeadIndicator::drawLeadForListed(object* targetp, const vec3d* target_pos)
{
    if (!leadable(targetp, true) || m_first_frame < 0) {
        return;
    }
    primary_lead primary;
    if (!player_primary_lead(&primary)) {
        return;
    }
    const float dist = hud_target_surface_distance(Player_obj, targetp);
    // Written as a negated test so that a NaN distance is turned away too.
    if (!(dist < primary.range)) {
        return;
    }
    vec3d lead_point;
    hud_lead_point_for_weapon(&lead_point, target_pos, targetp, primary.wip, dist, &primary.gun);
    drawLeadFrame(2, targetp, &lead_point);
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
    // Integer halves: a sight 25 wide gives 12.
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
    // Both points must be on screen, as the sight's place comes from the difference between them.
    if (!project(target_point, &tx, &ty) || !project(lead_point, &lx, &ly) || m_first_frame < 0) {
        return;
    }
    fromScreen(&tx, &ty);
    fromScreen(&lx, &ly);
    setGaugeColor(HUD_C_OWN_STATE);
    // With the gauge at 100, a half width of 12, the target at 330 and the lead at 320, the sum is
    // 98.5 and the cast gives 98. The sight's middle is then at 110, as far right of the gauge as
    // the target is of the lead. The added 0.5 makes the truncating cast round to nearest for
    // positive sums.
    const int x = static_cast<int>(HUD_offset_x) +
                  static_cast<int>(tx - static_cast<float>(m_half_w) - lx + static_cast<float>(m_position_x) + 0.5f);
    const int y = static_cast<int>(HUD_offset_y) +
                  static_cast<int>(ty - static_cast<float>(m_half_h) - ly + static_cast<float>(m_position_y) + 0.5f);
    drawBitmap(m_first_frame + frame_offset, x, y);
}

void HudGaugeLeadSight::render(float /*frametime*/)
{
    vec3d target_pos;
    bool on_subsystem = false;
    object* targetp = current_target(&target_pos, &on_subsystem);
    if (targetp == nullptr || !leadable(targetp, false) || m_first_frame < 0) {
        return;
    }
    primary_lead primary;
    if (!player_primary_lead(&primary)) {
        return;
    }
    const float dist = hud_target_surface_distance(Player_obj, targetp);
    frame_scope frame;
    vec3d lead_point;
    // The two marks are independent: frame 1 for the primary and frame 0 for a dumb-fire secondary
    // can both appear in one render. A homing secondary gets none.
    if (dist < primary.range) {
        hud_lead_point_for_weapon(&lead_point, &target_pos, targetp, primary.wip, dist);
        drawSight(1, &target_pos, &lead_point);
    }
    const weapon_info* secondary = player_secondary_class();
    if (secondary != nullptr && !weapon_info_is_homing(secondary) && dist <= weapon_reach(secondary)) {
        hud_lead_point_for_weapon(&lead_point, &target_pos, targetp, secondary, dist);
        drawSight(0, &target_pos, &lead_point);
    }
}
