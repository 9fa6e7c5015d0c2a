// Decals: marks left on objects where weapons hit them. A weapon class keeps a
// creation record naming the decal definition, its size and how long it
// stays; the decal table gives the definitions and their images, and a hit
// adds an active decal to the hit object. Expiring and drawing decals are not
// done here. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "utils/RandomRange.h"

#include <vector>

class object;

// How a weapon's impact decal is made.
struct decal_creation_info {
    int definition_handle = -1; // decal definition, -1 no decals
    float radius = -1.0f;       // scale on all three axes
    util::uniform_float_range lifetime{-1.0f}; // seconds; the constant -1 means for ever
};

// One entry of the decal table: up to three images, loaded on demand.
struct DecalDefinition {
    DecalDefinition() = default;
    explicit DecalDefinition(QRT_string def_name) : name(std::move(def_name)) {}
    ~DecalDefinition();
    DecalDefinition(const DecalDefinition&) = delete;
    DecalDefinition& operator=(const DecalDefinition&) = delete;
    DecalDefinition(DecalDefinition&& other) noexcept;
    DecalDefinition& operator=(DecalDefinition&& other) noexcept;

    // Reads "+Diffuse:", "+Glow:" and "+Normal:", each with an optional
    // "+Loop:"; an image that does not load warns and is cleared.
    void parse();
    // Loads the images not loaded yet; one that fails warns and stays -1.
    void loadBitmaps();

    QRT_string name;
    QRT_string diffuse_filename;
    bool diffuse_loop = true;
    QRT_string glow_filename;
    bool glow_loop = true;
    QRT_string normal_filename;
    bool normal_loop = true;
    int diffuse_bitmap = -1; // owned: released with the definition
    int glow_bitmap = -1;
    int normal_bitmap = -1;
};

// One decal on an object, in the host's frame.
struct Decal {
    int definition = -1;
    const object* host = nullptr; // not owned; checked by host_signature
    int host_signature = -1;
    int host_type = -1;
    int submodel = -1;
    float creation_time = 0.0f; // mission seconds
    float lifetime = -1.0f;     // seconds, -1 for ever
    vec3d position = vmd_zero_vector;
    vec3d scale = vmd_zero_vector;
    matrix orientation = vmd_identity_matrix;
};

// The definitions of the decal table; empty until one is read.
extern std::vector<DecalDefinition> decalDefinitions;
// The decals made so far.
extern std::vector<Decal> activeDecals;

// False for good once the graphics back end lacks what decals need.
extern bool Decals_enabled;

// Reads one decal table file; a file that fails to parse is logged and the
// definitions read before the failure stay.
void decals_read_table(const char* filename);

// Reads the decal table "decals.tbl" when it exists; at start-up, before
// the weapon tables that name its definitions.
void decals_init();
// Drops the decals and the definitions (releasing their images) and turns the
// decal switch back on, as at program start.
void decals_close();

// Index of the first definition of that name (without regard to case), -1 none.
int decals_find_definition(const char* name);

// Loads the images of the record's definition when decals are on and it
// names one (which must exist).
void decals_load_bitmaps(const decal_creation_info& info);
// Marks the loaded images of the record's definition for page-in.
void decals_page_in(const decal_creation_info& info);

// Reads a decal reference at the parse position into info: a definition name,
// then "+Radius:" and "+Lifetime:", required when required is set.
void decal_creation_info_parse(decal_creation_info& info, bool required);

// Puts a decal of the record on the host at a position and orientation of
// the host's frame (the submodel's); nothing while decals are off or the
// record names no definition.
void decals_add(const decal_creation_info& info, const object* host, int submodel, const vec3d& local_pos,
    const matrix& local_orient);
