// What the model module's own files share: the file reader, the submodel
// property rules it applies, and the texture set-up of a texture map.
#pragma once

#include "model/model.h"

#include <vector>

// ---- Submodels by their names (after the read) ----

// Each submodel's replacement, the submodel named like it plus "-destroyed"
// (without regard to case; the last such), and that one's `replaces`.
void model_find_replacements(polygon_model* pm);
// Each submodel's live debris pieces, the submodels whose names hold
// "debris-" and its name; they leave the tree. False, after a warning, when a
// submodel has more than MAX_LIVE_DEBRIS.
bool model_find_live_debris(polygon_model* pm);
// Each submodel's lower-detail versions, the submodels whose names differ
// from its own in one letter, the letter giving the level; marks the debris
// objects damaged on the way.
void model_find_detail_versions(polygon_model* pm);
// The same by a search of every submodel for each one, as the reference the
// tests compare them with.
void model_find_replacements_reference(polygon_model* pm);
bool model_find_live_debris_reference(polygon_model* pm);
void model_find_detail_versions_reference(polygon_model* pm);

// Capacity of a property text read from a model file (terminator included).
constexpr int MAX_PROP_LEN = 256;

// Reads a model file into the record the load has just placed in its slot.
// 1 read, 0 a version this reader does not accept, -1 the file cannot be
// opened or is refused (reported); the record is then to be destroyed.
int read_model_file(polygon_model* pm, const char* filename, int n_subsystems, subsystem_definition* subsystems,
    int error_mode);

// Applies a submodel's name and property text (the submodel as read so far)
// to its movement, orientation, collision and detail settings and matches it
// with the ship class's subsystems. False when the model is to be refused
// (reported).
bool model_apply_submodel_properties(polygon_model* pm, int n, const char* props, int n_subsystems,
    subsystem_definition* subsystems);

// Sets up texture map i from the file's texture name: its slots, flags and
// the shader variants it will need.
void model_texture_map_set_up(polygon_model* pm, int i, const char* name);

// A still image (or with animation, an animation) named by a model file;
// -1 when it cannot be loaded or the name is not a bare file name.
int model_bitmap_load(const char* name, bool animation);

// Releases every texture and glow point bitmap the model holds.
void model_release_textures(polygon_model* pm);

// ---- Render buffers ----

// Builds every submodel's buffers, the detail levels' merged buffers and the
// shield mesh's buffer, and places the vertices and indices in the renderer's
// GPU heaps (the model keeps its own copies while no heaps exist).
void model_build_render_buffers(polygon_model* pm);
// Releases what model_build_render_buffers took.
void model_free_render_buffers(polygon_model* pm);

// VB_FLAG_LARGE_INDEX for a texture group of that many indices whose
// largest is that value, else 0.
uint model_index_flags(std::size_t count, uint largest);

// The steps of model_build_render_buffers.
void model_build_submodel_buffer(polygon_model* pm, int mn);
void model_build_transparent_buffer(polygon_model* pm, int mn);
void model_build_detail_buffer(polygon_model* pm, int detail_level, const std::vector<int>& members);
// Places the buffer's vertices (unless indices_only) and index groups in the
// source's data; false for a buffer without positions.
bool model_configure_buffer(indexed_vertex_source* source, vertex_buffer* vb, bool indices_only);
bool model_fill_buffer(indexed_vertex_source* source, const vertex_buffer* vb);
void model_pack_submodel_buffers(polygon_model* pm, int mn);
void model_upload_vertex_source(indexed_vertex_source* source, std::size_t stride);
void model_build_shield_buffer(polygon_model* pm);
