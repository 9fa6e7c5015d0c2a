// The model box distance the targeting geometry uses, kept in a file of its
// own because the model renderer's declarations clash with the ship module's.
#pragma once

class object;
struct vec3d;

// Distance from the point to the box of the model placed at the object's
// position and orientation; 0 inside.
float hud_model_box_distance(int model_num, const object* objp, const vec3d* point);
