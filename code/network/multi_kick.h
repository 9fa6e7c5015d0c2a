// Kicking participants: the kick itself, the address bans and the notice the
// others see. Main thread only.
#pragma once

#include <cstddef>

class player;
struct net_address;

// Kicks the participant at the index for the reason, banning its address
// when asked.
void multi_kick_participant(int player_index, bool ban, int reason);
// Master, once per frame: removes the participants whose kick is due.
void multi_kick_do_frame();
// Whether the address and port are banned from this game.
bool multi_kick_is_banned(const net_address* address);
// The notice others see when the pilot is kicked for the reason; text_out
// holds at least MULTI_KICK_TEXT_LEN characters.
constexpr std::size_t MULTI_KICK_TEXT_LEN = 512;
void multi_kick_get_text(const player* pl, int reason, char* text_out);
// Empties the ban list (a new game).
void multi_kick_reset_bans();
