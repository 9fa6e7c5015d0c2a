#include "mission/EditorViewport.h"

#include "mission/KestRenderer.h"

#include "iff_defs/iff_defs.h"

static_assert(sizeof(view_settings_t::show_team) / sizeof(bool) == MAX_IFFS, "one switch per possible team");

bool Waypoints_box_selectable = false;

EditorViewport::EditorViewport(mvo::kest::Editor* editor_, std::unique_ptr<mvo::kest::KestRenderer>&& renderer_)
    : renderer(std::move(renderer_)), editor(editor_)
{
    physics_info_defaults(&camera_physics);
    if (renderer) {
        renderer->setViewport(this);
    }
    resetCameraAndGrid();
}

EditorViewport::~EditorViewport() = default;

void EditorViewport::idleUpdate(int /*currentObject*/) {}

void EditorViewport::resetCameraAndGrid()
{
    physics_info_defaults(&camera_physics);
    camera_physics.max_vel.z = 5.0f;
    camera_physics.max_rotvel.x = 1.5f;
    controls = control_info{};

    camera_pos = vec3d{{{0.0f, 150.0f, -200.0f}}};
    const vec3d forward{{{0.0f, -0.5f, 0.8660254f}}};
    const vec3d up{{{0.0f, 0.8660254f, 0.5f}}};
    const vec3d right{{{1.0f, 0.0f, 0.0f}}};
    vm_vector_2_matrix(&camera_orient, &forward, &up, &right);
}

void EditorViewport::applyMovementSpeed()
{
    physics_info_defaults(&camera_physics);
    camera_physics.flags |= 1u | 8u;
    const float move = static_cast<float>(move_speed) / 3.0f;
    camera_physics.max_vel.x *= move;
    camera_physics.max_vel.y *= move;
    camera_physics.max_vel.z *= move;
    camera_physics.max_rear_vel *= move;
    const float rotate = static_cast<float>(rotate_speed) / 30.0f;
    camera_physics.max_rotvel.x *= rotate;
    camera_physics.max_rotvel.y *= rotate;
    camera_physics.max_rotvel.z *= rotate;
}
