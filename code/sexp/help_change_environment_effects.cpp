// Help texts of the "Change" menu's "Backgrounds and Nebulae", "Jump Nodes"
// and "Special Effects" submenus.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Units and counting bases vary from row to row, so a text should not be brought into line with
// its neighbour. change-background counts from 1, but the bitmap and sun slots count from 0.
// warp-effect takes its duration in seconds and its opening and closing times in milliseconds.
// Argument totals must match the numbered lines: set-skybox-model allows 8, made of the model, the
// restart switch and six places for the six flags listed, so a further flag would affect both the
// list and the total. set-explosion-option takes a ship and then pairs, giving totals of 3, 5, 7
// and so on.
constexpr sexp_help_source Texts[] = {
    {OP_MISSION_SET_NEBULA,
     "mission-set-nebula\r\n"
     "\tTurns the mission's full nebula on or off.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tA number above 0 to turn the nebula on, 0 to turn it off."},
    {OP_MISSION_SET_SUBSPACE,
     "mission-set-subspace\r\n"
     "\tTurns the look of subspace on or off for the mission.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tA number above 0 to turn subspace on, 0 to turn it off."},
    {OP_CHANGE_BACKGROUND,
     "change-background\r\n"
     "\tSwitches the starfield background to another of the mission's backgrounds.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tNumber of the background, counting from 1."},
    {OP_ADD_BACKGROUND_BITMAP,
     "add-background-bitmap\r\n"
     "\tAdds a bitmap to the starfield background.\r\n"
     "\r\n"
     "Takes 8 or 9 arguments...\r\n"
     "\t1:\tName of the background bitmap.\r\n"
     "\t2:\tPitch in degrees.\r\n"
     "\t3:\tBank in degrees.\r\n"
     "\t4:\tHeading in degrees.\r\n"
     "\t5:\tHorizontal scale in percent (limited to 10 to 1800).\r\n"
     "\t6:\tVertical scale in percent (limited to 10 to 1800).\r\n"
     "\t7:\tHorizontal divisions, 1 to 5.\r\n"
     "\t8:\tVertical divisions, 1 to 5.\r\n"
     "\t9:\t(optional) Number variable that receives the slot number of the bitmap, for remove-background-bitmap."},
    {OP_REMOVE_BACKGROUND_BITMAP,
     "remove-background-bitmap\r\n"
     "\tRemoves a bitmap from the starfield background.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tSlot number of the bitmap, counting from 0."},
    {OP_ADD_SUN_BITMAP,
     "add-sun-bitmap\r\n"
     "\tAdds a sun to the starfield background.\r\n"
     "\r\n"
     "Takes 5 or 6 arguments...\r\n"
     "\t1:\tName of the sun bitmap.\r\n"
     "\t2:\tPitch in degrees.\r\n"
     "\t3:\tBank in degrees.\r\n"
     "\t4:\tHeading in degrees.\r\n"
     "\t5:\tScale in percent (limited to 10 to 5000).\r\n"
     "\t6:\t(optional) Number variable that receives the slot number of the sun, for remove-sun-bitmap."},
    {OP_REMOVE_SUN_BITMAP,
     "remove-sun-bitmap\r\n"
     "\tRemoves a sun from the starfield background.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tSlot number of the sun, counting from 0."},
    {OP_NEBULA_CHANGE_STORM,
     "nebula-change-storm\r\n"
     "\tChanges the storm of the full nebula. Only while the full nebula is on.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nebula storm."},
    {OP_NEBULA_TOGGLE_POOF,
     "nebula-toggle-poof\r\n"
     "\tShows or hides one kind of nebula poof.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the poof.\r\n"
     "\t2:\tTrue to show the poof, false to hide it."},
    {OP_NEBULA_CHANGE_PATTERN,
     "nebula-change-pattern\r\n"
     "\tChanges the pattern of the full nebula. Only while the full nebula is on.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nebula pattern."},
    {OP_SET_SKYBOX_MODEL,
     "set-skybox-model\r\n"
     "\tReplaces the skybox model, and sets how it is drawn.\r\n"
     "\r\n"
     "Takes 1 to 8 arguments...\r\n"
     "\t1:\tName of the model file, or \"default\" for the mission's own skybox.\r\n"
     "\t2:\t(optional) True to restart the skybox's animated textures; default true.\r\n"
     "\t3:\t(optional) Drawing flag: add-lighting, no-transparency, add-zbuffer, add-culling, no-glowmaps or "
     "force-clamp.\r\n"
     "\t4:\t(optional) Another drawing flag.\r\n"
     "\t5:\t(optional) Another drawing flag.\r\n"
     "\t6:\t(optional) Another drawing flag.\r\n"
     "\t7:\t(optional) Another drawing flag.\r\n"
     "\t8:\t(optional) Another drawing flag."},
    {OP_SET_SKYBOX_ORIENTATION,
     "set-skybox-orientation\r\n"
     "\tTurns the skybox to the given angles.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tPitch in degrees.\r\n"
     "\t2:\tBank in degrees.\r\n"
     "\t3:\tHeading in degrees."},
    {OP_SET_AMBIENT_LIGHT,
     "set-ambient-light\r\n"
     "\tSets the ambient light of the mission.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tRed component, 0 to 255.\r\n"
     "\t2:\tGreen component, 0 to 255.\r\n"
     "\t3:\tBlue component, 0 to 255."},
    {OP_SET_JUMPNODE_NAME,
     "set-jumpnode-name\r\n"
     "\tRenames a jump node.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the jump node.\r\n"
     "\t2:\tNew name."},
    {OP_SET_JUMPNODE_COLOR,
     "set-jumpnode-color\r\n"
     "\tSets the colour and transparency of a jump node.\r\n"
     "\r\n"
     "Takes 5 arguments...\r\n"
     "\t1:\tName of the jump node.\r\n"
     "\t2:\tRed component, 0 to 255.\r\n"
     "\t3:\tGreen component, 0 to 255.\r\n"
     "\t4:\tBlue component, 0 to 255.\r\n"
     "\t5:\tAlpha (opacity), 0 to 255."},
    {OP_SET_JUMPNODE_MODEL,
     "set-jumpnode-model\r\n"
     "\tGives a jump node another model.\r\n"
     "\r\n"
     "Takes 3 arguments...\r\n"
     "\t1:\tName of the jump node.\r\n"
     "\t2:\tName of the model file.\r\n"
     "\t3:\tTrue to draw the model as an ordinary model, false to draw it the way jump nodes are drawn."},
    {OP_SHOW_JUMPNODE,
     "show-jumpnode\r\n"
     "\tShows jump nodes that were hidden.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of jump nodes."},
    {OP_HIDE_JUMPNODE,
     "hide-jumpnode\r\n"
     "\tHides jump nodes. A hidden jump node that the player has targeted is no longer the target.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of jump nodes."},
    {OP_SET_POST_EFFECT,
     "set-post-effect\r\n"
     "\tSets a post-processing effect of the screen.\r\n"
     "\r\n"
     "Takes 2 to 5 arguments...\r\n"
     "\t1:\tName of the effect.\r\n"
     "\t2:\tIntensity, 0 to 100 (values outside count as 0).\r\n"
     "\t3:\t(optional) Red component of the effect's colour, 0 to 255; default 0.\r\n"
     "\t4:\t(optional) Green component, 0 to 255; default 0.\r\n"
     "\t5:\t(optional) Blue component, 0 to 255; default 0."},
    {OP_RESET_POST_EFFECTS,
     "reset-post-effects\r\n"
     "\tResets every post-processing effect to its default.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_SHIP_EFFECT,
     "ship-effect\r\n"
     "\tPlays a ship effect (a special way of drawing a ship) on ships or wings for a time.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship effect.\r\n"
     "\t2:\tDuration in milliseconds.\r\n"
     "\t3:\tName of a ship or wing.\r\n"
     "\tRest:\tMore ships or wings."},
    {OP_SHIP_CREATE,
     "ship-create\r\n"
     "\tCreates a new ship in the mission, at a position and facing a direction.\r\n"
     "\r\n"
     "Takes 5 to 9 arguments...\r\n"
     "\t1:\tName of the new ship, or \"<none>\" for a made-up name. Only the part before a # is shown.\r\n"
     "\t2:\tName of the ship class.\r\n"
     "\t3:\tX coordinate.\r\n"
     "\t4:\tY coordinate.\r\n"
     "\t5:\tZ coordinate.\r\n"
     "\t6:\t(optional) Pitch in degrees; default 0.\r\n"
     "\t7:\t(optional) Bank in degrees; default 0.\r\n"
     "\t8:\t(optional) Heading in degrees; default 0.\r\n"
     "\t9:\t(optional) Team of the new ship; when omitted, it keeps the team it is created with."},
    {OP_WEAPON_CREATE,
     "weapon-create\r\n"
     "\tCreates a weapon, such as a missile, in space; it can belong to a ship and home in on a target.\r\n"
     "\r\n"
     "Takes 5 to 10 arguments...\r\n"
     "\t1:\tName of the ship that fires the weapon, or \"<none>\".\r\n"
     "\t2:\tName of the weapon class.\r\n"
     "\t3:\tX coordinate.\r\n"
     "\t4:\tY coordinate.\r\n"
     "\t5:\tZ coordinate.\r\n"
     "\t6:\t(optional) Pitch in degrees; default 0.\r\n"
     "\t7:\t(optional) Bank in degrees; default 0.\r\n"
     "\t8:\t(optional) Heading in degrees; default 0.\r\n"
     "\t9:\t(optional) Name of a ship for the weapon to home in on; when omitted, it has no target.\r\n"
     "\t10:\t(optional) Name of a subsystem of that ship to home in on."},
    {OP_SHIP_VANISH,
     "ship-vanish\r\n"
     "\tRemoves ships from the mission without a trace, together with everything docked to them: no explosion, no "
     "departure.\r\n"
     "\tNot in multiplayer.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIP_VAPORIZE,
     "ship-vaporize\r\n"
     "\tMakes ships vaporize when they are destroyed.\r\n"
     "\tA ship that has not arrived yet arrives with this setting.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SHIP_NO_VAPORIZE,
     "ship-no-vaporize\r\n"
     "\tMakes ships no longer vaporize when they are destroyed, after ship-vaporize.\r\n"
     "\tThis also applies to ships that have not arrived yet.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_SET_EXPLOSION_OPTION,
     "set-explosion-option\r\n"
     "\tChanges how a ship explodes when it is destroyed. Options not given keep the values of the ship's class.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the ship.\r\n"
     "\t2:\tOption: damage, blast, inner radius, outer radius, shockwave speed or death roll time.\r\n"
     "\t3:\tValue of the option (death roll time in milliseconds).\r\n"
     "\tRest:\tMore pairs of option and value."},
    {OP_EXPLOSION_EFFECT,
     "explosion-effect\r\n"
     "\tMakes an explosion at a point in space, with a shockwave or an immediate blast, and optionally an "
     "electromagnetic pulse.\r\n"
     "\r\n"
     "Takes 11 to 14 arguments...\r\n"
     "\t1:\tX coordinate.\r\n"
     "\t2:\tY coordinate.\r\n"
     "\t3:\tZ coordinate.\r\n"
     "\t4:\tDamage of the explosion.\r\n"
     "\t5:\tBlast force of the explosion.\r\n"
     "\t6:\tSize of the visible fireball.\r\n"
     "\t7:\tInner radius: objects within it take the full damage.\r\n"
     "\t8:\tOuter radius: objects beyond it take no damage.\r\n"
     "\t9:\tSpeed of the shockwave; 0 deals the damage at once without a shockwave.\r\n"
     "\t10:\tFireball type, by name or number.\r\n"
     "\t11:\tSound to play, by name or number, or \"<none>\".\r\n"
     "\t12:\t(optional) Intensity of the electromagnetic pulse; default 0, no pulse.\r\n"
     "\t13:\t(optional) Duration of the pulse in seconds; default 0, no pulse.\r\n"
     "\t14:\t(optional) True to give the turrets of big ships the full pulse time; default false."},
    {OP_WARP_EFFECT,
     "warp-effect\r\n"
     "\tMakes a warp effect, the opening of a subspace portal, at a point in space.\r\n"
     "\r\n"
     "Takes 12 to 14 arguments...\r\n"
     "\t1:\tX coordinate of the effect.\r\n"
     "\t2:\tY coordinate of the effect.\r\n"
     "\t3:\tZ coordinate of the effect.\r\n"
     "\t4:\tX coordinate of the point the effect faces.\r\n"
     "\t5:\tY coordinate of the point the effect faces.\r\n"
     "\t6:\tZ coordinate of the point the effect faces.\r\n"
     "\t7:\tRadius.\r\n"
     "\t8:\tDuration in seconds (at least 4).\r\n"
     "\t9:\tOpening sound, by name or number.\r\n"
     "\t10:\tClosing sound, by name or number.\r\n"
     "\t11:\tFireball type, by name or number.\r\n"
     "\t12:\tShape: 0 flat, 1 three-dimensional.\r\n"
     "\t13:\t(optional) Opening time in milliseconds; default the effect's own.\r\n"
     "\t14:\t(optional) Closing time in milliseconds; default the opening time."},
    {OP_CLEAR_WEAPONS,
     "clear-weapons\r\n"
     "\tRemoves weapons in flight from the mission.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Weapon class to remove; when omitted, every weapon in flight."},
    {OP_CLEAR_DEBRIS,
     "clear-debris\r\n"
     "\tRemoves debris from the mission.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Ship class whose debris is removed; when omitted, all debris."},
    {OP_SET_TIME_COMPRESSION,
     "set-time-compression\r\n"
     "\tChanges the time compression of the game, at once or gradually.\r\n"
     "\r\n"
     "Takes 1 to 3 arguments...\r\n"
     "\t1:\tNew time compression in percent (100 is normal speed).\r\n"
     "\t2:\t(optional) Time in milliseconds over which the change happens.\r\n"
     "\t3:\t(optional) Time compression in percent at which the change starts."},
    {OP_RESET_TIME_COMPRESSION,
     "reset-time-compression\r\n"
     "\tSets the time compression back to normal speed.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_CALL_SSM_STRIKE,
     "call-ssm-strike\r\n"
     "\tCalls a subspace missile strike on ships.\r\n"
     "\r\n"
     "Takes 3 or more arguments...\r\n"
     "\t1:\tName of the strike type.\r\n"
     "\t2:\tTeam that calls the strike.\r\n"
     "\t3:\tName of a target ship.\r\n"
     "\tRest:\tMore target ships."},
};

} // namespace

// This block exposes the table under a name of its own, while Texts is visible in this file alone.
// Dropping extern would make the block local too, and a reference from another source file would
// then fail at link time. The definition has to follow the table, since array_size needs the
// complete array to yield its number of rows, which is one per operator text and not a count of
// characters or bytes.
extern constexpr sexp_help_block Help_change_environment_effects = {Texts, array_size(Texts)};
