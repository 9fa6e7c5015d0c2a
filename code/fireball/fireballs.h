// Fireballs: explosions and warp effects drawn from the fireball types. So far
// only the lookup by name that other tables use; no fireball table is read
// yet, so no name resolves.
#pragma once

// Index of the fireball type of that name (without regard to case), -1 none.
int fireball_type_lookup(const char* name);
