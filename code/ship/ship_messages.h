// The built-in radio messages that ships send on their own, with the rules of
// when they may: last words as a ship dies, a wingman's lament for the dead
// player, calls for help, AWACS damage reports, a wingman praising its own
// kill, and the praise the player earns for a kill. The messages go out
// through builtin_message_send. Main thread only.
#pragma once

class ship;

// A dying ship's last words: never with "no-death-scream", always with
// "always-death-scream", else by the chance, limit and delay of the message
// for ships of the player's wings on the player's team.
void ship_maybe_praise_player(ship* shipp);
// Sends those last words (unless the ship sends no built-in messages or
// cannot talk), counts them for the player, marks the ship, and keeps calls
// for help quiet for 15 seconds at least.
void ship_send_praise(ship* shipp);
// After the player's death, one time in four outside multiplayer, a ship of
// the player's wings laments it.
void ship_maybe_send_random_message();
// A damaged ship of the player's team calls for help (or, an AWACS ship of
// the one data set that has them, reports its damage).
void ship_maybe_ask_for_help(ship* sp);
// A ship of the player's starting wings that destroyed the attacker praises
// its own kill.
void ship_maybe_warn_player_of_threat(const ship* attacker, ship* victim);
// The player destroyed the ship: praise for it is scheduled 1 to 2 seconds
// ahead, by the chance and limits of the message.
void ship_maybe_schedule_ambient_message(const ship* shipp);

// Whether the class's ship type (none counts) praises the destruction of its
// ships.
bool ship_destruction_praised(const ship* shipp);
// Whether the ship's communications can carry a message: working, not jammed
// and not badly damaged.
bool ship_communications_usable(const ship* shipp);
