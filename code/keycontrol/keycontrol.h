// The in-flight command layer: pressed control actions collected as bits in
// an action_bits set, and the handlers that turn them into view changes,
// ship commands (weapons, energy, shields), targeting, orders and HUD
// switches. In this program the dispatcher runs only from game pop-ups and
// network code. Main thread only.
#pragma once

#include "io/controlsconfig.h"

#include <cstddef>
#include <vector>

struct net_player_record;

void action_bits_clear(action_bits& bits);
void action_bits_set(action_bits& bits, int action);
void action_bits_unset(action_bits& bits, int action);
bool action_bits_test(const action_bits& bits, int action);

// Sets, in the player's action bits, every action of the pop-up list bound to
// the key.
void action_bits_from_popup_key(int key);
// Hands every set action (0 to 123, in order) to handle_view_action, then
// handle_action; clears the bits either handled.
void dispatch_action_bits(action_bits& bits);

// 1 when handled. handle_action logs an action without a case and returns 0.
int handle_view_action(int n);
int handle_action(int n);
// A ship action (19 to 123) for the local player (pl null) or a network player.
int handle_ship_action(int n, net_player_record* pl);
// The actions that pick a target: 0-3, 5-9, 11-13, 50 and 67.
bool is_targeting_action(int n);

// The divisors of every n from 1 up, in ascending order: the firing rates a
// bank of n firing points cycles through.
class factor_table {
public:
    factor_table();
    // The divisor of n after current; 1 after the last. A current value that
    // is no divisor is reported and gives 1.
    std::size_t getNext(std::size_t n, std::size_t current);

private:
    void resize(std::size_t n);
    std::vector<std::vector<std::size_t>> _lut;
};
extern factor_table Factor_table;

// What the game loop and the camera code keep and the view actions read:
// the time compression, whether it may change, the time-compression cheat,
// whether the camera code locks the view, the external view's distance and
// the padlock view's two look angles.
extern float Game_time_compression;
extern bool Time_compression_locked;
extern bool Cheat_time_compression;
extern bool Viewer_view_locked;
extern float Viewer_external_distance;
extern float Viewer_padlock_heading;
extern float Viewer_padlock_pitch;
// The network information display (action 105).
extern bool Multi_netinfo_shown;
