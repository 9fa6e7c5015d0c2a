// Whether a ship may jump out where it flies: the way ahead must be clear of
// large ships (and, for small ships, of asteroids). Main thread only.
#pragma once

class object;

// True when the ship, flying `distance` straight ahead, would hit a big or
// huge ship other than one docked directly to it, or, when it is not big or
// huge itself, an asteroid.
bool warp_path_collision_predicted(const object* ship_obj, float distance);
