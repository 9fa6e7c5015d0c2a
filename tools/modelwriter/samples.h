// The sample game's models and their textures, written by the same code the
// tests use: a small ship with and without weapons, a cargo box and the
// default jump-node model, each with a single-colour opaque texture.
#pragma once

#include "modelwriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modelwriter {

// A closed shield mesh: the octahedron with the given half extents, its
// triangles facing out.
ShieldMesh octahedron_shield(float x, float y, float z);

// wedge.pof: a wedge-shaped hull (submodel 0, texture "wedge") with a "radar"
// subsystem on top (submodel 1), the dock "topdock" on its back, a box-shaped
// shield mesh close around it and one eye point. It carries no weapons, so
// that any class may use it and fixtures give it the banks they need.
Model sample_wedge();
// fighter.pof: the wedge of the sample fighter classes, with two primary
// banks of two guns each on its nose and two secondary banks of two missile
// points each under its hull.
Model sample_fighter();
// box.pof: a 20-unit cube (six quads of texture "box") with the dock
// "cargo bay" on its top face.
Model sample_box();
// subspacenode.pof: a ring of 50 units (texture "subspacenode").
Model sample_subspacenode();

// The colour of each sample texture, which fills the whole image.
std::array<uint8_t, 3> sample_texture_colour(const std::string& name);
// An opaque 32-bit PNG of one colour.
std::string solid_png(const std::array<uint8_t, 3>& colour, int size = 8);

struct SampleFile {
    std::string path; // below the data folder ("models/wedge.pof")
    std::string bytes;
};
// Every sample model and texture.
std::vector<SampleFile> sample_files();

} // namespace modelwriter
