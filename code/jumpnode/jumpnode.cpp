/*
 * Builds the jump nodes, keeps them in the list Jump_nodes and draws them. A node holds three
 * outside resources: a loaded model, an optional model instance and a slot in Objects. The
 * constructor acquires them, the move constructor hands them on, and release() gives them back
 * when the node is destroyed. Lookups by name, by object or by position walk the list from the
 * front and return the first match. Drawing takes flags and colour from the node but the position
 * from its object.
 */
#include "jumpnode/jumpnode.h"

#include "ai/ai.h"
#include "globalincs/switches.h"
#include "graphics/gr_aliases.h"
#include "graphics/light/light.h"
#include "localization/localize.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "playerman/player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

std::list<jump_node> Jump_nodes;
// Starts with a null hud_color, so nodes are drawn in their own colour until another module fills
// the entry in.
jump_node_hooks Jump_node_hooks = {};

namespace
{

const char* const Default_jump_node_model = "subspacenode.pof";

// Installed in Object_kind_hooks to answer for objects of kind OBJ_JUMP_NODE. The answer comes
// from a search of Jump_nodes, so a node still under construction, which is not yet in the list,
// gives -1.
int jump_node_model_instance(const object* objp)
{
    const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
    return node != nullptr ? node->get_polymodel_instance_num() : -1;
}

int jump_node_model_number(const object* objp)
{
    const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
    return node != nullptr ? node->get_model_num() : -1;
}

bool name_taken(const char* name, const jump_node* except)
{
    // Only the first holder of the name is compared with except. Passing nullptr as except makes
    // any holder count as taken.
    const jump_node* other = jump_node_by_name(name);
    return other != nullptr && other != except;
}

// The default name: "Jump Node n" (as translated) with the first n from the
// node count up that no node holds, so that a deletion never repeats a name.
void jump_node_default_name(char* dest)
{
    const char* format = XSTR("Jump Node %d", 632);
    // After nodes 0, 1 and 2 are made and node 1 is deleted, the size is 2: "Jump Node 2" is still
    // held, so the new node becomes "Jump Node 3".
    for (int n = static_cast<int>(Jump_nodes.size());; ++n) {
        std::snprintf(dest, NAME_LENGTH, format, n);
        if (!name_taken(dest, nullptr)) {
            return;
        }
    }
}

// A model whose submodels turn by themselves needs an instance to turn them.
// Whether the instance still exists (unloading every model deletes them all).
bool jump_node_instance_alive(int instance)
{
    // A number can outlast its instance, so the range and the slot's pointer are both checked
    // before anyone deletes by that number.
    return instance >= 0 && instance < static_cast<int>(Polygon_model_instances.size()) &&
           Polygon_model_instances[static_cast<std::size_t>(instance)] != nullptr;
}

int jump_node_model_instance_for(int model_num)
{
    const polygon_model* pm = model_get_by_id(model_num);
    // -1 is the normal result for a model without intrinsic rotation, not an error. The other
    // methods treat it as "no instance".
    if (pm == nullptr || !(pm->flags & PM_FLAG_HAS_INTRINSIC_ROTATE)) {
        return -1;
    }
    return model_instance_create(false, model_num);
}

} // namespace

// ---- The node ----

jump_node::jump_node(const vec3d* position)
    : m_radius(0.0f), m_modelnum(-1), m_objnum(-1), m_objsig(0), m_polymodel_instance_num(-1), m_flags(0)
{
    Assertion(position != nullptr, "position != NULL");
    std::memset(m_name, 0, sizeof(m_name));
    gr_color_init_alpha(&m_display_color, 0, 255, 0, 255, 0);
    jump_node_default_name(m_name);

    // Every construction writes the same two pointers again, so repeating it does no harm. They
    // are in place before obj_create makes the first object of this kind.
    Object_kind_hooks[OBJ_JUMP_NODE].model_number = jump_node_model_number;
    Object_kind_hooks[OBJ_JUMP_NODE].model_instance = jump_node_model_instance;

    m_modelnum = model_load_file(Default_jump_node_model);
    // A failed load is not fatal: the node keeps model -1, radius 0 and no instance, and still
    // gets its object. Drawing and jump_node_containing skip it until a model is set.
    if (m_modelnum < 0) {
        report_warning(LOCATION, "Could not load default model for %s", m_name);
    } else {
        m_radius = model_get_radius(m_modelnum);
        m_polymodel_instance_num = jump_node_model_instance_for(m_modelnum);
    }

    m_pos = *position;

    object_flags flags;
    flags.set(Object::Object_Flags::Renders);
    m_objnum = obj_create(OBJ_JUMP_NODE, -1, -1, nullptr, &m_pos, m_radius, flags);
    if (m_objnum >= 0) {
        // The signature is kept with the slot number so that release() can tell this object from a
        // later one in the same slot.
        m_objsig = Objects[m_objnum].signature;
    } else {
        // A node without an object is neither drawn nor found by its object.
        report_warning(LOCATION, "No object could be made for jump node %s: the object table is full.", m_name);
    }
}

jump_node::jump_node(jump_node&& other) noexcept
{
    std::memcpy(m_name, other.m_name, sizeof(m_name));
    m_radius = other.m_radius;
    m_modelnum = other.m_modelnum;
    m_objnum = other.m_objnum;
    m_objsig = other.m_objsig;
    m_polymodel_instance_num = other.m_polymodel_instance_num;
    m_flags = other.m_flags;
    m_display_color = other.m_display_color;
    m_pos = other.m_pos;

    // The source's destructor still runs. With its numbers set to -1, release() finds nothing to
    // give back there and the resources stay with the new node.
    std::memset(other.m_name, 0, sizeof(other.m_name));
    other.m_modelnum = -1;
    other.m_objnum = -1;
    other.m_objsig = 0;
    other.m_polymodel_instance_num = -1;
}

jump_node::~jump_node()
{
    release();
}

void jump_node::release()
{
    // The instance goes before the model it was made from. Each number is reset afterwards, so a
    // second call does nothing.
    if (jump_node_instance_alive(m_polymodel_instance_num)) {
        model_instance_delete(m_polymodel_instance_num);
    }
    if (m_modelnum >= 0) {
        model_unload_slot(m_modelnum);
        m_modelnum = -1;
    }
    // The object may have been deleted elsewhere and its slot reused. Kind and signature must both
    // match before the slot is deleted.
    if (m_objnum >= 0 && Objects[m_objnum].type == OBJ_JUMP_NODE && Objects[m_objnum].signature == m_objsig) {
        obj_delete(m_objnum);
    }
    m_objnum = -1;
    m_objsig = 0;
    m_polymodel_instance_num = -1;
}

object* jump_node::get_obj() const
{
    Assertion(m_objnum != -1, "m_objnum != -1");
    // A node that got no object from a full table yields null here, so callers must be ready for
    // it.
    return m_objnum >= 0 ? &Objects[m_objnum] : nullptr;
}

// ---- The list ----

jump_node* jump_node_create(const vec3d* position)
{
    // The local node is emptied by the move, so its destruction at the end releases nothing.
    // std::list does not relocate its elements, which keeps the returned pointer valid until this
    // node is removed.
    jump_node node(position);
    Jump_nodes.push_back(std::move(node));
    return &Jump_nodes.back();
}

jump_node* jump_node_by_name(const char* name)
{
    Assertion(name != nullptr, "name != NULL");
    if (name == nullptr) {
        return nullptr;
    }
    for (jump_node& node : Jump_nodes) {
        if (strcasecmp(node.get_name(), name) == 0) {
            return &node;
        }
    }
    return nullptr;
}

jump_node* jump_node_by_object(int objnum)
{
    Assertion(objnum > -1, "objnum > -1");
    for (jump_node& node : Jump_nodes) {
        if (node.get_objnum() == objnum) {
            return &node;
        }
    }
    return nullptr;
}

jump_node* jump_node_containing(const object* objp)
{
    Assertion(objp != nullptr, "objp != NULL");
    if (objp == nullptr) {
        return nullptr;
    }
    for (jump_node& node : Jump_nodes) {
        // Both numbers are used as indices below, so a node lacking either is passed over.
        if (node.get_model_num() < 0 || node.get_objnum() < 0) {
            continue;
        }
        const float radius = model_get_radius(node.get_model_num());
        // The border counts as inside: with a radius of 100, a distance of exactly 100 matches.
        // Where nodes overlap, the earlier one in the list wins, not the nearer one.
        if (vm_vec_dist(&objp->pos, &Objects[node.get_objnum()].pos) <= radius) {
            return &node;
        }
    }
    return nullptr;
}

void jump_node_rename(jump_node* node, const char* new_name)
{
    Assertion(new_name != nullptr, "new_name != NULL");
    if (node == nullptr || new_name == nullptr) {
        return;
    }
    // Mission data may repeat a name: it is reported, and taken all the same.
    if (name_taken(new_name, node)) {
        report_warning(
            LOCATION,
            "Jumpnode %s is being renamed to %s, but a jump node with that name already exists in the mission!\n",
            node->m_name, new_name);
    }
    // A name longer than the buffer is cut to NAME_LENGTH - 1 characters and stays terminated.
    std::snprintf(node->m_name, sizeof(node->m_name), "%s", new_name);
}

void jump_node_set_model(jump_node* node, const char* model_name, bool show_polys)
{
    Assertion(model_name != nullptr, "model_name != NULL");
    if (node == nullptr || model_name == nullptr) {
        return;
    }
    // The new model is loaded before the old one is given up, so the failure path can return with
    // the node unchanged.
    const int model = model_load_file(model_name);
    if (model < 0) {
        report_warning(LOCATION, "Couldn't load model file %s for jump node %s", model_name, node->m_name);
        return;
    }

    if (jump_node_instance_alive(node->m_polymodel_instance_num)) {
        model_instance_delete(node->m_polymodel_instance_num);
    }
    node->m_polymodel_instance_num = -1;
    if (node->m_modelnum >= 0) {
        model_unload_slot(node->m_modelnum);
    }
    node->m_flags |= jump_node::Special_model;
    node->m_modelnum = model;
    node->m_radius = model_get_radius(model);
    if (show_polys) {
        node->m_flags |= jump_node::Show_polys;
    } else {
        node->m_flags &= ~jump_node::Show_polys;
    }
    // The object is picked and targeted by its radius, and the instance turns
    // the model's submodels: both follow the new model.
    if (node->m_objnum >= 0) {
        Objects[node->m_objnum].radius = node->m_radius;
    }
    node->m_polymodel_instance_num = jump_node_model_instance_for(model);
}

void jump_node_set_color(jump_node* node, int r, int g, int b, int alpha)
{
    if (node == nullptr) {
        return;
    }
    auto clamp = [](int v) { return std::min(255, std::max(0, v)); };
    gr_color_init_alpha(&node->m_display_color, clamp(r), clamp(g), clamp(b), clamp(alpha), 0);
    // This flag makes jump_node_get_draw_params prefer the node's colour to the HUD colour.
    // Nothing here clears it again.
    node->m_flags |= jump_node::Use_display_color;
}

void jump_node_show(jump_node* node, bool show)
{
    if (node == nullptr) {
        return;
    }
    // Showing a node again does not bring back a target that hiding it cleared.
    if (show) {
        node->m_flags &= ~jump_node::Hidden;
        return;
    }
    node->m_flags |= jump_node::Hidden;
    if (node->m_objnum >= 0 && Player_ai != nullptr && Player_ai->target_objnum == node->m_objnum) {
        Player_ai->target_objnum = -1;
        Player_ai->targeted_subsys = nullptr;
    }
}

// ---- Drawing ----

void jump_node_get_draw_params(const jump_node* node, model_draw_params* params)
{
    if (node->get_flags() & jump_node::Show_polys) {
        params->set_flags(MR_NO_LIGHTING | MR_NO_BATCH);
    } else {
        params->set_flags(MR_SHOW_OUTLINE | MR_NO_POLYGONS | MR_NO_LIGHTING | MR_NO_TEXTURING | MR_NO_CULL |
                          MR_NO_BATCH | MR_COLORED_WIREFRAME);
    }

    gr_color hud_color;
    // The node's own colour wins while Kest_running is set or once the node has been given a
    // colour. Otherwise the hook is asked, and a missing hook or a false result falls back to the
    // node's colour, which the constructor sets to opaque green.
    if (Kest_running || node->is_colored() || Jump_node_hooks.hud_color == nullptr ||
        !Jump_node_hooks.hud_color(&hud_color)) {
        params->set_color(node->get_color());
    } else {
        params->set_color(hud_color);
    }
}

void jump_node_queue_render(jump_node* node, model_draw_queue* scene, const vec3d* position)
{
    if (node == nullptr || node->is_hidden() || node->get_model_num() < 0) {
        return;
    }
    model_draw_params params;
    jump_node_get_draw_params(node, &params);
    // The identity matrix draws the model unrotated, whatever the orientation of the node's
    // object.
    model_queue(&params, scene, node->get_model_num(), -1, &vmd_identity_matrix, position);
}

void jump_node_render(jump_node* node, const vec3d* position)
{
    model_draw_queue scene;
    scene.init();
    // A hidden node adds nothing to the queue, yet the passes below still run on it. The resets at
    // the end keep this draw's render states and lights from carrying over into later drawing.
    jump_node_queue_render(node, &scene, position);
    scene.init_render(true);
    scene.render_all(4);
    scene.render_outlines();
    gr_reset_render_states();
    gr_reset_renderer_lights();
}

void jump_node_render_all()
{
    for (jump_node& node : Jump_nodes) {
        // A node left without an object (full table) is not drawn.
        if (node.get_objnum() < 0) {
            continue;
        }
        // The position is read from the object rather than from the node's m_pos, so a moved
        // object is drawn where it now is.
        jump_node_render(&node, &Objects[node.get_objnum()].pos);
    }
}

void jump_node_clear_all()
{
    // Destroying the elements runs release() on each, which frees models, instances and objects.
    // Pointers to nodes are invalid afterwards.
    Jump_nodes.clear();
}
