/*
 * Keeps each ship's three allocation indexes and the pending moves between weapon energy and
 * shield strength, and draws the player's split as bars. Ship operations start with ship_of, which
 * rejects unusable objects, and system_mask, which tells what the ship has. Raising and lowering
 * rewrite the indexes in the ship at once, while the direct transfers only add to its pending
 * deltas. The level functions work on a caller's array and store nothing in the ship. Shifting
 * relies on the indexes of the present systems adding up to twelve, as the default split leaves
 * them. The gauges read the indexes again at each render.
 */
#include "hud/hudets.h"

#include "hud/hudets_local.h"

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"

#include <algorithm>
#include <utility>

// Entry n is about n/12, rounded. ets_max_speed_at compares against the literal 0.333f, which is
// entry 4, so changing that entry alone would break the exact match there.
const float Ets_energy_levels[MAX_ENERGY_INDEX + 1] = {
    0.0f, 0.0833f, 0.167f, 0.25f, 0.333f, 0.417f, 0.5f, 0.583f, 0.667f, 0.75f, 0.833f, 0.9167f, 1.0f};

namespace {

// The HUD message source of the transfer refusals.
constexpr int Hud_message_source = 2;

// The systems as bits of a mask.
constexpr int Has_weapons = 4;
// The bit values also form the row number of the splits table in ets_set_default_allocation, so
// changing them means reordering that table.
constexpr int Has_shields = 2;
constexpr int Has_engines = 1;

constexpr int Game_sound_transferred = 11;
constexpr int Game_sound_transfer_failed = 12;

// Gives the ship behind an object, or null when the object is null, is no ship, or has an instance
// or class index out of range. A non-null result therefore lets callers index Ship_info without
// another check.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    ship* shipp = &Ships[objp->instance];
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return shipp;
}

// Works out which systems exist from class data and, for shields, from the object's own flag, so
// the answer can differ between two ships of one class. A ship with weapon energy and forward
// speed but No_shields gives 4 + 1 = 5. The class index must already be valid, as it is not
// checked here.
int system_mask(const object* objp, const ship* shipp)
{
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    int mask = 0;
    if (sip.max_weapon_energy > 0.01f) {
        mask |= Has_weapons;
    }
    if (!objp->flags[Object::Object_Flags::No_shields]) {
        mask |= Has_shields;
    }
    if (sip.max_velocity.z > 0.0f) {
        mask |= Has_engines;
    }
    return mask;
}

// The allocation index of system 0 weapons, 1 shields, 2 engines, with its bit.
int* system_index(ship* shipp, int system)
{
    switch (system) {
    case 0:
        return &shipp->ets_weapon_index;
    case 1:
        return &shipp->ets_shield_index;
    default:
        return &shipp->ets_engine_index;
    }
}

// Follows the numbering of system_index: 0 weapons, 1 shields, and any other value engines.
// Callers must reject bad numbers first.
int system_bit(int system)
{
    return system == 0 ? Has_weapons : system == 1 ? Has_shields : Has_engines;
}

// Other ships run through the same shift and transfer code, so the test against Player_obj keeps
// them silent.
void play_for_player(const object* objp, int number)
{
    if (objp != Player_obj) {
        return;
    }
    const gamesnd_id sound = gamesnd_get_by_number(number);
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_2d(gamesnd_entry_for_handle(sound), 0.0f, 1.0f);
    }
}

// The other two systems, each only when the ship has it (null otherwise).
std::pair<int*, int*> other_systems(ship* shipp, int system, int mask)
{
    // Row n lists the two systems other than n. There is no range check on the row, so system must
    // be 0 to 2, which ets_shift_system ensures before calling.
    static const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    int* first = (mask & system_bit(others[system][0])) ? system_index(shipp, others[system][0]) : nullptr;
    int* second = (mask & system_bit(others[system][1])) ? system_index(shipp, others[system][1]) : nullptr;
    return {first, second};
}

// Moves up to two steps between the system and the others. raise: the
// system gains, the other holding more pays first; lower: the system pays,
// the other holding less gains first.
void ets_shift_system(object* objp, int system, bool raise)
{
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || shipp->flags[Ship::Ship_Flags::No_ets] || system < 0 || system > 2) {
        return;
    }
    const int mask = system_mask(objp, shipp);
    if (!(mask & system_bit(system))) {
        return;
    }
    auto [first, second] = other_systems(shipp, system, mask);
    // With no other system present there is nothing to trade with, so the call ends without a
    // sound.
    if (first == nullptr && second == nullptr) {
        return;
    }
    // Makes first the non-null one, so that only second has to be tested below.
    if (first == nullptr) {
        std::swap(first, second);
    }
    int* own = system_index(shipp, system);
    // The move is cut to the room left: raising from 11 moves one step, and from 12 none, which
    // plays the failure sound. The system's own index changes before the others settle up. That
    // balances because, with a total of twelve, the others hold exactly what this one lacks.
    int count = std::min(raise ? MAX_ENERGY_INDEX - *own : *own, 2);
    if (count <= 0) {
        play_for_player(objp, Game_sound_transfer_failed);
        return;
    }
    *own += raise ? count : -count;
    // Picks who goes first; on a tie the order of the others table stands. Raising weapons from
    // weapons 2, shields 3, engines 7 takes one step from engines and then one from shields,
    // giving 4, 2, 6.
    if (second != nullptr && (raise ? *first < *second : *first > *second)) {
        std::swap(first, second);
    }
    const auto move_step = [&](int* other) {
        if (other == nullptr || count <= 0) {
            return;
        }
        // A system that cannot pay or take a step is passed over without using up count, so the
        // other one covers it on this pass or the next.
        if (raise ? *other > 0 : *other < MAX_ENERGY_INDEX) {
            *other += raise ? -1 : 1;
            --count;
        }
    };
    // Alternates between the two, one step each per pass. The pass limit ends the loop even if
    // neither can move any further.
    for (int pass = 0; pass < MAX_ENERGY_INDEX && count > 0; ++pass) {
        move_step(first);
        move_step(second);
    }
    play_for_player(objp, Game_sound_transferred);
}

} // namespace

void ets_init_ship(object* objp)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "obj->type == OBJ_SHIP");
    if (Kest_running) {
        return;
    }
    ship* shipp = ship_of(objp);
    if (shipp == nullptr) {
        return;
    }
    shipp->weapon_energy = Ship_info[shipp->ship_info_index].max_weapon_energy;
    // A ship with No_ets gets -1 in place of a stamp, but the default split is still stored for
    // it, since the call below does not look at that flag.
    shipp->ets_management_stamp = shipp->flags[Ship::Ship_Flags::No_ets] ? -1 : stamp_from_now(500);
    ets_set_default_allocation(objp);
}

void ets_set_default_allocation(object* objp)
{
    ship* shipp = ship_of(objp);
    // Exactly zero power output leaves the three indexes as they were.
    if (shipp == nullptr || Ship_info[shipp->ship_info_index].power_output == 0.0f) {
        return;
    }
    // (shield, weapon, engine) by the systems present.
    static const int splits[8][3] = {
        {-1, -1, -1}, {0, 0, 12}, {12, 0, 0}, {6, 0, 6}, {0, 12, 0}, {0, 6, 6}, {6, 6, 0}, {4, 4, 4}};
    // The mask picks the row: weapons and shields give 4 + 2 = 6, the row {6, 6, 0}. The columns
    // start with shields, unlike the weapons-first order of the ETS_ constants.
    const int* split = splits[system_mask(objp, shipp)];
    // The row for a ship with no system holds -1 as a marker, which must not reach the indexes.
    if (split[0] < 0) {
        return;
    }
    shipp->ets_shield_index = split[0];
    shipp->ets_weapon_index = split[1];
    shipp->ets_engine_index = split[2];
}

// Adjusts the array in place. {2, 5, 1} lacks four steps: engines rise to 2 and join weapons, then
// the remaining three are shared as two for engines and one for weapons, giving {3, 5, 4}.
void ets_distribute_steps(int levels[3])
{
    // The steps go (or come) as one at a time to the lowest (from the highest)
    // entry would, the later entry first among equals, but a run of equal
    // entries at a time: the work does not grow with the difference, which
    // levels from outside may make as large as the int range allows. Taking
    // steps is giving them to the negated levels.
    long long delta = MAX_ENERGY_INDEX - (static_cast<long long>(levels[0]) + levels[1] + levels[2]);
    if (delta == 0) {
        return;
    }
    // Too large a total is handled by flipping signs, so the highest level becomes the lowest
    // value. {7, 5, 3} becomes -7, -5, -3 with three steps to give, and ends as {5, 4, 3}.
    const long long sign = delta > 0 ? 1 : -1;
    long long value[3];
    for (int i = 0; i < 3; ++i) {
        value[i] = sign * levels[i];
    }
    delta *= sign;
    while (delta > 0) {
        const long long lowest = std::min({value[0], value[1], value[2]});
        bool at_lowest[3];
        long long count = 0;
        long long next = lowest;
        for (int i = 0; i < 3; ++i) {
            at_lowest[i] = value[i] == lowest;
            count += at_lowest[i] ? 1 : 0;
            // While next still equals lowest, no higher entry has been found, so the first one met
            // is taken whatever its value. If all three are equal, next stays at lowest and the
            // code goes straight to the whole rounds.
            if (!at_lowest[i] && (next == lowest || value[i] < next)) {
                next = value[i];
            }
        }
        // Lifting the whole run to the next entry costs count steps per level. Each pass through
        // here adds at least one entry to the run, so it happens at most twice before the rest is
        // shared out.
        if (next != lowest && delta >= count * (next - lowest)) {
            // The run reaches the next entry and joins it.
            for (int i = 0; i < 3; ++i) {
                value[i] = at_lowest[i] ? next : value[i];
            }
            delta -= count * (next - lowest);
            continue;
        }
        // Whole rounds over the run, then one more step each to the last
        // entries of the run.
        long long rest = delta % count;
        // Runs backwards so that the remainder goes to later entries first. With 5 steps over
        // three equal entries each gets 1, and engines and shields get one more.
        for (int i = 2; i >= 0; --i) {
            if (at_lowest[i]) {
                value[i] += delta / count + (rest > 0 ? 1 : 0);
                rest -= rest > 0 ? 1 : 0;
            }
        }
        delta = 0;
    }
    // The result lies between the levels given: it fits where they came from.
    for (int i = 0; i < 3; ++i) {
        levels[i] = static_cast<int>(sign * value[i]);
    }
}

// Reaches the same levels as ets_distribute_steps by moving a single step per turn, so its running
// time grows with the distance from twelve.
void ets_distribute_steps_reference(int levels[3])
{
    long long delta = MAX_ENERGY_INDEX - (static_cast<long long>(levels[0]) + levels[1] + levels[2]);
    while (delta > 0) {
        int lowest = 0;
        int value = MAX_ENERGY_INDEX;
        for (int i = 0; i < 3; ++i) {
            // The <= lets a later entry win a tie. Starting from MAX_ENERGY_INDEX is enough,
            // because a total below twelve means at least one entry lies under it.
            if (levels[i] <= value) {
                value = levels[i];
                lowest = i;
            }
        }
        ++levels[lowest];
        --delta;
    }
    while (delta < 0) {
        int highest = 0;
        int value = 0;
        for (int i = 0; i < 3; ++i) {
            // The mirror case: a total above twelve guarantees an entry above the starting value
            // 0, and >= again prefers the later one.
            if (levels[i] >= value) {
                value = levels[i];
                highest = i;
            }
        }
        --levels[highest];
        ++delta;
    }
}

// May change the caller's array even though it reads as a check. It tests each level's range but
// not their sum; bringing the sum to twelve is the work of ets_distribute_steps.
bool ets_validate_levels(const int& ship_index, int levels[3])
{
    if (ship_index < 0 || ship_index >= MAX_SHIPS) {
        return false;
    }
    ship* shipp = &Ships[ship_index];
    // The object number is checked because system_mask below reads the ship's object for its
    // shield flag.
    if (shipp->objnum < 0 || shipp->objnum >= MAX_OBJECTS || shipp->flags[Ship::Ship_Flags::No_ets] ||
        shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return false;
    }
    // Ranges are checked before any steps move, since ets_empty_system expects its counts to start
    // between 0 and 12.
    for (int i = 0; i < 3; ++i) {
        if (levels[i] < 0 || levels[i] > MAX_ENERGY_INDEX) {
            report_warning(LOCATION, "Energy levels (%d, %d, %d) for ship %s are outside 0 to %d; they are ignored",
                levels[0], levels[1], levels[2], shipp->ship_name, MAX_ENERGY_INDEX);
            return false;
        }
    }
    switch (system_mask(&Objects[shipp->objnum], shipp)) {
    case Has_weapons | Has_shields | Has_engines:
        return true;
    // Weapons are missing here, so their steps move over: {4, 4, 4} becomes {0, 6, 6}. The engines
    // are passed first and so win a tie with the shields; the two cases below likewise name the
    // tie winner second.
    case Has_shields | Has_engines:
        ets_empty_system(&levels[ETS_WEAPONS], &levels[ETS_ENGINES], &levels[ETS_SHIELDS]);
        return true;
    case Has_weapons | Has_engines:
        ets_empty_system(&levels[ETS_SHIELDS], &levels[ETS_ENGINES], &levels[ETS_WEAPONS]);
        return true;
    case Has_weapons | Has_shields:
        ets_empty_system(&levels[ETS_ENGINES], &levels[ETS_SHIELDS], &levels[ETS_WEAPONS]);
        return true;
    case 0:
        report_warning(LOCATION, "Encountered a ship (%s) with a broken ETS", shipp->ship_name);
        return false;
    // Ships with a single system end here: refused without a warning, and with the levels
    // untouched.
    default:
        return false;
    }
}

// The order of the receivers is settled once, at the start, and then they take turns. Emptying 5
// into 2 and 5 gives 5 and 7. A receiver stops at twelve, and steps that neither can take stay in
// from.
void ets_empty_system(int* from, int* to1, int* to2)
{
    if (*to2 < *to1) {
        std::swap(to1, to2);
    }
    // The passes are bounded: a receiver never takes more than twelve steps.
    for (int pass = 0; *from > 0 && pass <= 2 * MAX_ENERGY_INDEX; ++pass) {
        if (*to1 < MAX_ENERGY_INDEX) {
            --*from;
            ++*to1;
        }
        // With an odd number of steps the first receiver may take the last one, and without this
        // check the second would push the source below zero.
        if (*from <= 0) {
            break;
        }
        if (*to2 < MAX_ENERGY_INDEX) {
            --*from;
            ++*to2;
        }
    }
}

void ets_raise_system(object* objp, int system)
{
    ets_shift_system(objp, system, true);
}

void ets_lower_system(object* objp, int system)
{
    ets_shift_system(objp, system, false);
}

namespace {

// Moves energy between two pools: the source gives up to its class's
// share, the receiver takes it at the efficiency up to its maximum.
void ets_transfer_common(object* objp, float source_level, float receiver_level, float* source_pending,
    float* receiver_pending, float source_max, float receiver_max, float quantity, float efficiency)
{
    // The quantity is a share of the source's maximum, not of what it currently holds.
    float delta = source_max * quantity;
    // Shrinks the move so that the receiver, counting what is already pending for it, ends at its
    // maximum. With 20 to move at efficiency 0.8 into a pool at 90 of 100, the full move would
    // reach 106, so delta becomes 10 / 0.8 = 12.5. The efficiency test also prevents a division by
    // zero.
    if (receiver_level + *receiver_pending + efficiency * delta > receiver_max && efficiency > 0.0f) {
        delta = (receiver_max - receiver_level - *receiver_pending) / efficiency;
    }
    if (delta > 0.0f) {
        play_for_player(objp, Game_sound_transferred);
        delta = std::min(delta, source_level);
        *receiver_pending += efficiency * delta;
        *source_pending -= delta;
    } else {
        // Reached when the receiver is already full with its pending energy included, or when the
        // quantity is zero.
        play_for_player(objp, Game_sound_transfer_failed);
    }
}

// The ship that may transfer between weapons and shields, or null.
ship* transfer_ship(object* objp)
{
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || shipp->flags[Ship::Ship_Flags::Dying]) {
        return nullptr;
    }
    const int mask = system_mask(objp, shipp);
    // Both pools must exist, as one is the source and the other the receiver; engines play no
    // part.
    if (!(mask & Has_weapons) || !(mask & Has_shields)) {
        return nullptr;
    }
    return shipp;
}

// True (with the message and the failure sound) when the player's class
// moves nothing this way.
bool refuse_zero_quantity(object* objp, float quantity, const char* message)
{
    // Only the player gets the message. For another ship a zero quantity goes on to
    // ets_transfer_common, where nothing is left to move and no sound is played.
    if (quantity != 0.0f || objp != Player_obj) {
        return false;
    }
    HUD_sourced_printf(Hud_message_source, "%s", xstr_text_for_index(message, -1));
    play_for_player(objp, Game_sound_transfer_failed);
    return true;
}

} // namespace

void ets_transfer_weapons_to_shields(object* objp)
{
    ship* shipp = transfer_ship(objp);
    if (shipp == nullptr) {
        return;
    }
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    if (refuse_zero_quantity(objp, sip.weapon_to_shield_quantity, "Ship does not support weapon->shield transfer.")) {
        return;
    }
    ets_transfer_common(objp, shipp->weapon_energy, shield_total_strength(objp), &shipp->target_weapon_energy_delta,
        &shipp->target_shields_delta, sip.max_weapon_energy, shield_get_max_strength(objp),
        sip.weapon_to_shield_quantity, sip.weapon_to_shield_efficiency);
}

void ets_transfer_shields_to_weapons(object* objp)
{
    ship* shipp = transfer_ship(objp);
    if (shipp == nullptr) {
        return;
    }
    // Each direction has its own quantity and efficiency, so a class can allow one direction and
    // refuse the other.
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    if (refuse_zero_quantity(objp, sip.shield_to_weapon_quantity, "Ship does not support shield->weapon transfer.")) {
        return;
    }
    ets_transfer_common(objp, shield_total_strength(objp), shipp->weapon_energy, &shipp->target_shields_delta,
        &shipp->target_weapon_energy_delta, shield_get_max_strength(objp), sip.max_weapon_energy,
        sip.shield_to_weapon_quantity, sip.shield_to_weapon_efficiency);
}

float ets_max_speed_at(const object* objp, float fraction)
{
    Assertion(objp != nullptr, "Invalid object pointer passed!");
    Assertion(objp == nullptr || objp->type == OBJ_SHIP, "Object needs to be a ship object!");
    Assertion(fraction >= 0.0f && fraction <= 1.0f, "Invalid float passed, needs to be in [0, 1], was %f!",
        static_cast<double>(fraction));
    // The const_cast is needed only because ship_of takes a non-const pointer; nothing is written
    // through the result.
    const ship* shipp = ship_of(const_cast<object*>(objp));
    if (shipp == nullptr) {
        return 0.0f;
    }
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    const float max_speed = sip.max_velocity.z;
    const float overclock = sip.max_overclock_speed;
    // The three fixed points are returned exactly, without rounding from the formulas below.
    // Between them the speed follows two straight lines. With a top speed of 60 and an overclock
    // speed of 90, a fraction of 0.167 gives about 45 and 0.667 about 75.
    if (fraction == 0.333f) {
        return max_speed;
    }
    if (fraction == 0.0f) {
        return 0.5f * max_speed;
    }
    if (fraction == 1.0f) {
        return overclock;
    }
    if (fraction < 0.333f) {
        return 0.5f * max_speed + 0.5f * max_speed * fraction / 0.333f;
    }
    return max_speed + (overclock - max_speed) * (fraction - 0.333f) / 0.667f;
}

// ---- The bars ----

HudGaugeEts::HudGaugeEts(int gauge_object, int system)
    : HudGauge(gauge_object, HUD_ETS_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255),
      m_system(system)
{
}

// The base gauge draws nothing by itself; the derived gauges override this.
void HudGaugeEts::render(float /*frametime*/) {}

void HudGaugeEts::pageIn()
{
    if (m_first_frame >= 0) {
        bm_page_in_frames(m_first_frame, m_num_frames);
    }
}

void HudGaugeEts::setBarBitmap(const char* fname)
{
    m_first_frame = bm_load_animation(fname, &m_num_frames);
    if (m_first_frame < 0) {
        report_warning(LOCATION, "Cannot load hud ani: %s\n", fname);
        // A failed load is stored as -1 with no frames, which the render functions and pageIn test
        // before using the bitmap.
        m_first_frame = -1;
        m_num_frames = 0;
    }
}

void HudGaugeEts::setLetterOffsets(int x, int y)
{
    m_letter_x = x;
    m_letter_y = y;
}

void HudGaugeEts::setTopOffsets(int x, int y)
{
    m_top_x = x;
    m_top_y = y;
}

void HudGaugeEts::setBottomOffsets(int x, int y)
{
    m_bottom_x = x;
    m_bottom_y = y;
}

// Expects a loaded bitmap; the render functions test m_first_frame before they call this.
void HudGaugeEts::drawBar(int index)
{
    // Levels come from operators and scripts too: keep the table read in range.
    index = std::clamp(index, 0, MAX_ENERGY_INDEX);
    int x = 0;
    int y = 0;
    getPosition(&x, &y);
    // The clip is the unlit height of each piece. At index 3 and a bar height of 40 it is 0.75 *
    // 40 = 30, so the top piece lights its lowest 10 rows and the bottom piece its highest 10: the
    // light grows outwards from where the two pieces face each other.
    const int clip = static_cast<int>((1.0f - Ets_energy_levels[index]) * static_cast<float>(m_bar_height));
    int w = 0;
    bm_get_info(m_first_frame, &w);
    if (index < MAX_ENERGY_INDEX) {
        setGaugeColor(HUD_C_OWN_STATE);
        drawBitmapRegion(m_first_frame, x + m_top_x, y + m_top_y, w, clip, 0, 0);
        // The dark rows of the bottom piece start below its lit ones, so the same offset applies
        // to the screen position and to the source row.
        drawBitmapRegion(m_first_frame, x + m_bottom_x, y + m_bottom_y + (m_bar_height - clip), w, clip, 0,
            m_bar_height - clip);
    }
    if (index > 0) {
        setGaugeColor(flashState() == 1 ? HUD_C_DIM : HUD_C_BRIGHT);
        drawBitmapRegion(m_first_frame + 1, x + m_top_x, y + m_top_y + clip, w, m_bar_height - clip, 0, clip);
        drawBitmapRegion(m_first_frame + 2, x + m_bottom_x, y + m_bottom_y, w, m_bar_height - clip, 0, 0);
    }
}

// Without a usable player ship playerHas is false for all three, so this returns 3 and the gauges'
// test for two or more covers that case as well.
int HudGaugeEts::missingSystems()
{
    int missing = 0;
    for (int system = 0; system < 3; ++system) {
        if (!playerHas(system)) {
            ++missing;
        }
    }
    return missing;
}

bool HudGaugeEts::playerHas(int system)
{
    if (Player_obj == nullptr || Player_ship == nullptr || Player_ship->ship_info_index < 0 ||
        Player_ship->ship_info_index >= ship_info_size()) {
        return false;
    }
    return (system_mask(Player_obj, Player_ship) & system_bit(system)) != 0;
}

// Reads through Player_ship without a test, so call it only after playerHas has returned true for
// the system.
int HudGaugeEts::playerIndex(int system)
{
    return *system_index(Player_ship, system);
}

void HudGaugeEts::drawLetter()
{
    int x = 0;
    int y = 0;
    getPosition(&x, &y);
    drawPrintf(x + m_letter_x, y + m_letter_y, "%c", m_letter);
}

void HudGaugeEts::renderSingle()
{
    // With two systems missing there is nothing to split, so even the one present gets no bar.
    if (m_first_frame < 0 || missingSystems() >= 2 || !playerHas(m_system)) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    drawLetter();
    drawBar(playerIndex(m_system));
}

HudGaugeEtsWeapons::HudGaugeEtsWeapons() : HudGaugeEts(20, ETS_WEAPONS) {}

void HudGaugeEtsWeapons::render(float /*frametime*/)
{
    renderSingle();
}

HudGaugeEtsShields::HudGaugeEtsShields() : HudGaugeEts(21, ETS_SHIELDS) {}

void HudGaugeEtsShields::render(float /*frametime*/)
{
    renderSingle();
}

HudGaugeEtsEngines::HudGaugeEtsEngines() : HudGaugeEts(22, ETS_ENGINES) {}

void HudGaugeEtsEngines::render(float /*frametime*/)
{
    renderSingle();
}

// The weapons value only fills the base constructor's parameter; this gauge's render goes over all
// three systems and does not read m_system.
HudGaugeEtsRetail::HudGaugeEtsRetail() : HudGaugeEts(50, ETS_WEAPONS) {}

void HudGaugeEtsRetail::setLetters(char weapons, char shields, char engines)
{
    m_letters[0] = weapons;
    m_letters[1] = shields;
    m_letters[2] = engines;
}

// The positions are filled in order of the systems present, whatever the parameter names say. On a
// ship without shields, the engines are drawn at shields_x and engines_x stays unused.
void HudGaugeEtsRetail::setGaugePositions(int weapons_x, int shields_x, int engines_x)
{
    m_slot_x[0] = weapons_x;
    m_slot_x[1] = shields_x;
    m_slot_x[2] = engines_x;
}

void HudGaugeEtsRetail::render(float /*frametime*/)
{
    if (m_first_frame < 0 || missingSystems() >= 2) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    int x = 0;
    int y = 0;
    getPosition(&x, &y);
    int slot = 0;
    // All letters are drawn before any bar because drawBar changes the current colour, which would
    // otherwise carry over to the next letter.
    for (int system = 0; system < 3; ++system) {
        if (!playerHas(system)) {
            continue;
        }
        setLetter(m_letters[system]);
        // Moves the gauge itself, since drawLetter and drawBar both start from its position. Only
        // y is kept from the original; after rendering, the gauge stays at the last slot used.
        setPosition(m_slot_x[slot++], y);
        drawLetter();
    }
    // Counting restarts so that each bar lands in the same slot as its letter.
    slot = 0;
    for (int system = 0; system < 3; ++system) {
        if (!playerHas(system)) {
            continue;
        }
        setPosition(m_slot_x[slot++], y);
        drawBar(playerIndex(system));
    }
}
