// Jump nodes: named points in space, shown by a model, through which ships
// leave or enter a mission. Each node owns an object of kind OBJ_JUMP_NODE
// for picking, targeting and drawing. Names are unique without case.
// Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

#include <list>

class object;
class model_draw_params;
class model_draw_queue;

class jump_node
{
public:
    // Bits of get_flags().
    static constexpr int Use_display_color = 1 << 0; // drawn in its own colour
    static constexpr int Show_polys = 1 << 1;        // polygons rather than an outline
    static constexpr int Hidden = 1 << 2;
    static constexpr int Special_model = 1 << 3; // a model other than the default

    // Loads the default model and creates the node's object at position. A
    // full object table leaves the node without an object (warned).
    explicit jump_node(const vec3d* position);
    // A moved-from node owns nothing.
    jump_node(jump_node&& other) noexcept;
    jump_node& operator=(jump_node&&) = delete;
    jump_node(const jump_node&) = delete;
    jump_node& operator=(const jump_node&) = delete;
    // Unloads the model and deletes the object while it is still in use.
    ~jump_node();

    const char* get_name() const { return m_name; }
    int get_model_num() const { return m_modelnum; }
    int get_polymodel_instance_num() const { return m_polymodel_instance_num; }
    int get_objnum() const { return m_objnum; }
    object* get_obj() const;
    int get_flags() const { return m_flags; }
    const gr_color& get_color() const { return m_display_color; }
    float get_radius() const { return m_radius; }
    const vec3d* get_pos() const { return &m_pos; }

    bool is_special_model() const { return (m_flags & Special_model) != 0; }
    bool is_colored() const { return (m_flags & Use_display_color) != 0; }
    bool is_hidden() const { return (m_flags & Hidden) != 0; }

private:
    friend void jump_node_rename(jump_node* node, const char* new_name);
    friend void jump_node_set_model(jump_node* node, const char* model_name, bool show_polys);
    friend void jump_node_set_color(jump_node* node, int r, int g, int b, int alpha);
    friend // Hiding the node the player targets clears the player's target.
        void
        jump_node_show(jump_node* node, bool show);

    void release();

    char m_name[NAME_LENGTH];
    float m_radius;
    int m_modelnum;
    int m_objnum;
    int m_objsig; // the object's signature, so a reused slot is never deleted
    int m_polymodel_instance_num;
    int m_flags;
    gr_color m_display_color;
    vec3d m_pos;
};

// In creation order; owns the nodes.
extern std::list<jump_node> Jump_nodes;

// Creates a node at position and appends it to Jump_nodes.
jump_node* jump_node_create(const vec3d* position);
// Null when none has that name (without case).
jump_node* jump_node_by_name(const char* name);
jump_node* jump_node_by_object(int objnum);
// The first node with a model whose object lies within the model's radius of
// objp's position.
jump_node* jump_node_containing(const object* objp);
// A name that another node holds is warned about and taken all the same.
void jump_node_rename(jump_node* node, const char* new_name);
// A model that cannot be loaded is warned about and changes nothing.
void jump_node_set_model(jump_node* node, const char* model_name, bool show_polys = false);
// Each component is clamped to 0..255.
void jump_node_set_color(jump_node* node, int r, int g, int b, int alpha = 255);
// Hiding the node the player targets clears the player's target.
void jump_node_show(jump_node* node, bool show);

// The parameters the node's model is drawn with: its flags and colour.
void jump_node_get_draw_params(const jump_node* node, model_draw_params* params);
// Queues the node's model into the scene at position (nothing when hidden or
// without a model).
void jump_node_queue_render(jump_node* node, model_draw_queue* scene, const vec3d* position);
// Draws one node at once through a queue of its own.
void jump_node_render(jump_node* node, const vec3d* position);
// Every node with an object, at its object's position.
void jump_node_render_all();
void jump_node_clear_all();

// What the jump nodes ask of other modules; empty entries do nothing.
struct jump_node_hooks {
    // The HUD colour nodes are drawn in when they have no colour of their own.
    bool (*hud_color)(gr_color* out);
};
extern jump_node_hooks Jump_node_hooks;
