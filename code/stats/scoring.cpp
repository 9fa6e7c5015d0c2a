#include "stats/scoring.h"

#include "network/multi.h"
#include "object/object.h"
#include "ship/ship_instance.h"

float Kill_damage_fraction = 0.30f;
float Assist_damage_fraction = 0.15f;

namespace {

// Only a single-player game or the host of a network game keeps scores.
bool scoring_allowed()
{
    return !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
}

// Empties the records whose attacker no longer lives.
void scoring_clear_vanished(ship* shipp)
{
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        if (shipp->damage_attacker_signature[i] >= 0 &&
            obj_by_signature(shipp->damage_attacker_signature[i]) < 0) {
            shipp->damage_attacker_signature[i] = -1;
            shipp->damage_by_attacker[i] = 0.0f;
        }
    }
}

} // namespace

void scoring_record_damage(object* ship_objp, object* attacker, float damage)
{
    if (ship_objp == nullptr || attacker == nullptr || !scoring_allowed()) {
        return;
    }
    if (attacker->parent >= 0 && attacker->parent < MAX_OBJECTS) {
        attacker = &Objects[attacker->parent];
    }
    if (attacker == ship_objp || ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 ||
        ship_objp->instance >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];

    // The part of the damage that went below a hull of zero does not count.
    if (ship_objp->hull_strength < 0.0f) {
        damage += ship_objp->hull_strength;
        if (damage < 0.0f) {
            damage = 0.0f;
        }
    }
    shipp->total_damage_received += damage;

    scoring_clear_vanished(shipp);
    if (attacker->type != OBJ_SHIP) {
        return;
    }
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        if (shipp->damage_attacker_signature[i] < 0 || shipp->damage_attacker_signature[i] == attacker->signature) {
            shipp->damage_attacker_signature[i] = attacker->signature;
            shipp->damage_by_attacker[i] += damage;
            return;
        }
    }
    // Every record holds another live attacker: the least damage gives way.
    int least = 0;
    for (int i = 1; i < MAX_DAMAGE_SLOTS; ++i) {
        if (shipp->damage_by_attacker[i] < shipp->damage_by_attacker[least]) {
            least = i;
        }
    }
    shipp->damage_attacker_signature[least] = attacker->signature;
    shipp->damage_by_attacker[least] = damage;
}

int scoring_evaluate_kill(object* dead_objp)
{
    if (dead_objp == nullptr || dead_objp->type != OBJ_SHIP || dead_objp->instance < 0 ||
        dead_objp->instance >= MAX_SHIPS || !scoring_allowed()) {
        return -1;
    }
    ship* shipp = &Ships[dead_objp->instance];
    scoring_clear_vanished(shipp);
    int killer = -1;
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        if (shipp->damage_attacker_signature[i] < 0) {
            continue;
        }
        if (killer < 0 || shipp->damage_by_attacker[i] > shipp->damage_by_attacker[killer]) {
            killer = i;
        }
    }
    return killer;
}

void scoring_record_weapon_hit(object* hit_objp, object* weapon_objp, bool from_blast)
{
    (void)hit_objp;
    (void)weapon_objp;
    (void)from_blast;
}

void scoring_record_bomb_kill(object* bomb_objp, object* other_weapon_objp)
{
    (void)bomb_objp;
    (void)other_weapon_objp;
}
