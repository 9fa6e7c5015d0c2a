#include "network/multi_respawn.h"

#include "network/multi.h"

#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_lookup.h"

ai_respawn Ai_respawns[MAX_AI_RESPAWNS];

namespace {

constexpr int AI_RESPAWN_DELAY_MS = 7000;
// How long a due respawn waits again while a ship of its name is present.
constexpr int AI_RESPAWN_RETRY_MS = 1000;

// The pilot's object of a connected record, null when it has none.
object* pilot_object(const net_player_record& np)
{
    if (np.m_player == nullptr || np.m_player->objnum < 0 || np.m_player->objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    object* objp = &Objects[np.m_player->objnum];
    return objp->type != OBJ_NONE ? objp : nullptr;
}

// A respawned ship is protected until its stamp is due or it fires.
void clear_respawn_protection()
{
    for (net_player_record& np : Net_players) {
        object* objp = MULTI_CONNECTED(np) ? pilot_object(np) : nullptr;
        if (objp == nullptr || !objp->flags[Object::Object_Flags::Invulnerable]) {
            continue;
        }
        const scoring_struct& stats = np.m_player->stats;
        const bool fired = stats.m_p_shots_fired > 0 || stats.m_s_shots_fired > 0;
        if (np.invul_timestamp == -1 || stamp_passed(np.invul_timestamp) || fired) {
            object_flags flags = objp->flags;
            flags.remove(Object::Object_Flags::Invulnerable);
            obj_set_flags(objp, flags);
        }
    }
}

void run_ai_respawns()
{
    for (ai_respawn& entry : Ai_respawns) {
        if (entry.pobjp == nullptr || entry.timestamp == -1 || !stamp_passed(entry.timestamp)) {
            continue;
        }
        if (ship_name_lookup(entry.pobjp->name) >= 0) {
            entry.timestamp = stamp_from_now(AI_RESPAWN_RETRY_MS);
            continue;
        }
        const int objnum = multi_respawn_create_ship(entry.pobjp);
        if (objnum >= 0 && objnum < MAX_OBJECTS) {
            object* objp = &Objects[objnum];
            object_flags flags = objp->flags;
            flags.set(Object::Object_Flags::Could_be_player);
            flags.remove(Object::Object_Flags::Player_ship);
            obj_set_flags(objp, flags);
            Assertion(Net_player->flags & NETINFO_FLAG_AM_MASTER, "Net_player->flags & NETINFO_FLAG_AM_MASTER");
            multi_respawn_send_ai_notice(entry.pobjp->net_signature);
        } else {
            log_printf_category("Network", "Could not re-create %s as an AI ship\n", entry.pobjp->name);
        }
        entry = ai_respawn();
    }
}

} // namespace

void multi_respawn_ai_clear()
{
    for (ai_respawn& entry : Ai_respawns) {
        entry = ai_respawn();
    }
}

void multi_respawn_queue_leaver(const net_player_record* pl)
{
    if (!MULTIPLAYER_MASTER || pl == nullptr || (pl->flags & NETINFO_FLAG_OBSERVER) || pl->p_info.p_objp == nullptr ||
        (Netgame.type_flags & NG_TYPE_DOGFIGHT)) {
        return;
    }
    parse_object* pobjp = pl->p_info.p_objp;
    if (!pobjp->flags[Mission::Parse_Object_Flags::SF_Player_start] ||
        pobjp->respawn_count >= static_cast<uint>(Netgame.respawn)) {
        return;
    }
    for (ai_respawn& entry : Ai_respawns) {
        if (entry.pobjp == nullptr) {
            entry.pobjp = pobjp;
            entry.timestamp = stamp_from_now(AI_RESPAWN_DELAY_MS);
            return;
        }
    }
}

void multi_respawn_frame_server()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    clear_respawn_protection();
    run_ai_respawns();
}

// The respawn code fills this; until then no ship is created.
int multi_respawn_create_ship(parse_object* /*pobjp*/)
{
    return -1;
}

// The respawn code fills this.
void multi_respawn_send_ai_notice(ushort /*net_signature*/) {}
