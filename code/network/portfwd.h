// Port mapping: the game port mapped on the router and kept mapped.
// Main thread only.
#pragma once

// Once per frame on the master: renews the mapping when due.
void portfwd_do_frame();
// Releases the mapping.
void portfwd_close();
// Maps the game port on the router; nothing when already done.
void portfwd_init();
