// Ships made from the mission's parse objects: the ship the mission file
// describes, with its subsystems, weapons, damage, orders and flags, for the
// game and for the editor. Main thread only.
#pragma once

class object;
class parse_object;

// Creates the ship p describes and records it in p.ship_object. The object
// number, or -1 when the ship module could make no ship (400 ships present,
// or a class whose model does not load), which is reported.
int create_ship_from_parse_object(parse_object& p);

// ---- Support ships ----
// The support ship called in and not yet arrived (Support_ship_parse_object),
// or null; the mission's arrival processing creates it and clears this.
extern parse_object* Arriving_support_ship;
extern parse_object Support_ship_parse_object;
// Ships waiting for the arriving support ship, at most MAX_AI_GOALS.
constexpr int MAX_REPAIR_WAITING = 5; // MAX_AI_GOALS
extern char Repair_waiting_names[MAX_REPAIR_WAITING][32];
extern int Num_repair_waiting;

// A ship asks for rearming: it joins the waiting list when a support ship is
// on its way, else one is called in near it.
void support_ship_call_in(object* requester);
// 1 when the requester was added (or was already listed), 0 when the list is full.
int repair_wait_add(object* requester);
// 1 when the requester was listed and is removed.
int repair_schedule_remove(object* requester);
// The arriving support ship was made (its object number): every waiting ship
// gets its rearm goal towards it, and nobody waits for it any more.
void mission_support_ship_arrived(int objnum);
// 1 when a support ship is arriving and the requester waits for it.
int repair_wait_listed(const object* requester);
// The per-mission reset: no support ship arriving, nobody waiting.
void support_ships_reset();

// ---- After a mission is read ----
// Wing indices of the names the header gives (-1 not found).
constexpr int MAX_STARTING_WING_INDICES = 3;
constexpr int MAX_SQUADRON_WING_INDICES = 5;
constexpr int MAX_TVT_WING_INDICES = 2;
extern int Start_wing_indices[MAX_STARTING_WING_INDICES];
extern int Squadron_wing_indices[MAX_SQUADRON_WING_INDICES];
extern int Team_vs_team_wing_indices[MAX_TVT_WING_INDICES];

// The wing indices of the header's starting, squadron and team-versus-team
// wing names: every slot in the editor, the mission's wings in the game.
void mission_resolve_wing_names();

// ---- Mission-start creation and the arrival list ----
// The parse objects whose ships wait to arrive: a circular list through their
// next and prev links with this sentinel as head, appended at the tail.
extern parse_object Ship_arrival_list;
void arrival_list_reset();
void arrival_list_append(parse_object* p);
void arrival_list_remove(parse_object* p);
bool arrival_list_contains(const parse_object* p);

// Bay-path restrictions become path masks, each through the model of its own
// anchor's class; a restriction whose anchor is no parse object allows any
// path (warned).
void compute_path_masks();
void path_mask_from_restriction(int anchor, int& paths);
// Creates p's ship now, or lists p to arrive later.
void create_or_list_parse_object(parse_object& p);
void preload_parse_object_model(parse_object& p);
// p's ship (the object number), -1 when it could not be made.
int create_parse_object(parse_object& p);
// Every parse object registered and created or listed; in the editor the
// wings hold their members' ships. False, with the error reported, when the
// mission cannot be used: a ship that could not be made, or first starting
// and team-versus-team wing names that differ.
bool finish_ships_and_wings();

// ---- Arrival placement and arrival list queries ----
struct matrix;
struct vec3d;
// Places objnum at its arrival location relative to the anchor ship; the
// anchor's object number, or -1 when nothing was done (arrival in place, no
// anchor ship, no bay path). Position and orientation are copied out when
// asked for.
int mission_set_arrival_location(int anchor, int location, int distance, int objnum, int path_mask,
    vec3d* new_pos = nullptr, matrix* new_orient = nullptr);
// The ships and wings present at mission start, outside the editor.
void mission_place_initial_arrivals();
// The last n ships of the wing; hooks and warp-in only in a running mission.
int mission_place_wing_arrivals(int wingnum, int num_to_set);

// Starts the ship's departure: through its (or its wing's) departure bay
// when it has one, else, or when the goal is to warp and it can, by warping
// out. False when it can do neither; its departing marks are then cleared
// and it takes its default behaviour.
bool mission_do_departure(object* objp, bool goal_is_to_warp);

bool parse_object_in_arrival_list(const parse_object* p);
bool parse_object_yet_to_arrive(const char* name);
parse_object* arrival_list_by_name(const char* name);
parse_object* arrival_list_by_net_signature(unsigned short net_signature);
// Listed ships whose arrival cue is the constant false get SF_Cannot_arrive.
void mission_mark_cannot_arrive_all();
void mission_mark_wing_cannot_arrive(int wingnum);

// ---- Ships docked at mission start ----
// Links the initially docked pairs into groups and gives each group the one
// leader that arrives; the others' arrival cues become false.
void mission_setup_initial_docks();
void mission_clear_dock_handled();
// In the editor the node Locked_sexp_false itself; in the game a cue whose
// value is known false.
bool arrival_cue_is_false(int cue);
void formula_set_false(int& formula);
void parse_object_set_cue_false(parse_object& p, bool whole_wing);
// Docks the created ships of two initially docked parse objects at once; a
// docker whose place at the other's dock would be no finite number stays
// where it is, with a warning naming both.
void dock_created_pair(parse_object& a, parse_object& b);

// ---- Waves ----
struct wing;
// Creates the wing's next wave (or what of it may come now); the ships
// requested less those skipped, 0 when nothing was created.
int create_wing_wave(wing& w, int num_to_create, bool force);
// Ships of each type present or still to come (player's ship and ignored
// ships and wings left out), for the mission's statistics.
void mission_count_ship_types();
// Editor: anchors that index Anchor_names become the index of the ship of
// that name (-1 with a warning when there is none); special anchors stay.
void mission_resolve_anchor_names();
// Every player ship's AI goals cleared and its AI set up anew.
void fix_up_player_ships();
// The parse object of the player's start ship, null when there is none.
extern parse_object* Player_start_pobject;
// The ship named as the player's start gets the player-ship flag (and, in the
// game, becomes the player's). Without it the editor warns and goes on; the
// game reports the error and the mission cannot be used (false).
bool mission_set_player_start();
// Outside the editor: a ship made with its dock group (not its leader) joins
// its wing in the first wave.
void add_docked_ship_to_wing(parse_object& p, int wingnum, int shipnum);
// Every formula in use (in the editor not the copied one) checked against the
// operator table; each fault is warned with the formula's text. False at the
// first fault in the game; the editor reports them all and goes on.
bool mission_check_formulas();
