// Help texts of the "Change" menu's "Nav Points" and "Cutscenes" submenus,
// retired ones included.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Each entry pairs an operator code with one string: name line, tab-indented description, blank
// line, then the arguments. Adjacent literals join into that string with nothing between them, so
// a sentence split over two source lines needs its space inside the quotes. Nothing here checks a
// text against its operator, so argument counts, order and defaults must be kept in step by hand.
// Argument layouts differ between related entries: show-subtitle puts the position first, on a
// 1024 by 768 screen, while show-subtitle-text puts the text first and uses percentages, so x 512
// in the former matches 50 in the latter.
constexpr sexp_help_source Texts[] = {
    {OP_ADD_NAV_WAYPOINT,
     "add-nav-waypoint\r\n"
     "\tAdds a nav point for the autopilot on a waypoint. A mission has at most 8 nav points.\r\n"
     "\tThe nav point may be made visible only to one ship, wing or team; it is hidden from other players.\r\n"
     "\r\n"
     "Takes 3 or 4 arguments...\r\n"
     "\t1:\tName of the new nav point.\r\n"
     "\t2:\tName of the waypoint path.\r\n"
     "\t3:\tNumber of the waypoint on the path, counting from 1.\r\n"
     "\t4:\t(optional) Ship, wing or team that sees the nav point; when omitted, everyone sees it."},
    {OP_ADD_NAV_SHIP,
     "add-nav-ship\r\n"
     "\tAdds a nav point for the autopilot that follows a ship.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the new nav point.\r\n"
     "\t2:\tName of the ship."},
    {OP_DEL_NAV,
     "del-nav\r\n"
     "\tDeletes a nav point.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_HIDE_NAV,
     "hide-nav\r\n"
     "\tHides a nav point from the player; it cannot be selected while hidden.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_RESTRICT_NAV,
     "restrict-nav\r\n"
     "\tRestricts a nav point: it stays shown but cannot be selected.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_UNHIDE_NAV,
     "unhide-nav\r\n"
     "\tShows a nav point hidden with hide-nav again.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_UNRESTRICT_NAV,
     "unrestrict-nav\r\n"
     "\tLifts the restriction of restrict-nav: the nav point can be selected again.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_SET_NAV_VISITED,
     "set-nav-visited\r\n"
     "\tMarks a nav point as visited.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_UNSET_NAV_VISITED,
     "unset-nav-visited\r\n"
     "\tMarks a nav point as not visited.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_SET_NAV_CARRY,
     "set-nav-carry\r\n"
     "\tMakes ships and wings travel along with the player when the autopilot is engaged.\r\n"
     "\tWings that have not arrived yet are marked as well.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of ships or wings."},
    {OP_UNSET_NAV_CARRY,
     "unset-nav-carry\r\n"
     "\tMakes ships and wings no longer travel along with the player when the autopilot is engaged.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of ships or wings."},
    {OP_SET_NAV_NEEDSLINK,
     "set-nav-needslink\r\n"
     "\tMakes ships need to link up with the player before the autopilot can be engaged.\r\n"
     "\tTheir mark for travelling along with the player (see set-nav-carry) is removed.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_UNSET_NAV_NEEDSLINK,
     "unset-nav-needslink\r\n"
     "\tMakes ships no longer need to link up with the player before the autopilot can be engaged.\r\n"
     "\r\n"
     "Takes 1 or more arguments...\r\n"
     "\tAll:\tNames of the ships."},
    {OP_USE_NAV_CINEMATICS,
     "use-nav-cinematics\r\n"
     "\tSwitches the cinematic camera of the autopilot on or off.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tTrue to use the cinematic camera, false not to."},
    {OP_USE_AUTOPILOT,
     "use-autopilot\r\n"
     "\tAllows the player's autopilot, or switches it off.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tTrue to allow the autopilot, false to switch it off."},
    {OP_SELECT_NAV,
     "select-nav\r\n"
     "\tSelects a nav point as the destination of the autopilot.\r\n"
     "\tHidden and restricted nav points cannot be selected.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the nav point."},
    {OP_UNSELECT_NAV,
     "unselect-nav\r\n"
     "\tResets the nav point selection of the autopilot.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_SET_CUTSCENE_BARS,
     "set-cutscene-bars\r\n"
     "\tShows the cutscene bars (letterbox) on the screen, at once or sliding in over a time.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Time in milliseconds for the bars to slide in; default 0, at once."},
    {OP_UNSET_CUTSCENE_BARS,
     "unset-cutscene-bars\r\n"
     "\tRemoves the cutscene bars from the screen, at once or sliding out over a time.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Time in milliseconds for the bars to slide out; default 0, at once."},
    {OP_FADE_IN,
     "fade-in\r\n"
     "\tFades the screen in from a colour, at once or over a time.\r\n"
     "\tWithout a colour, the screen fades in from the colour of the last fade-out.\r\n"
     "\r\n"
     "Takes 0 to 4 arguments...\r\n"
     "\t1:\t(optional) Fade time in milliseconds; default 0, at once.\r\n"
     "\t2:\t(optional) Red component, 0 to 255; without green and blue, 1 stands for white and 2 for red.\r\n"
     "\t3:\t(optional) Green component, 0 to 255.\r\n"
     "\t4:\t(optional) Blue component, 0 to 255."},
    {OP_FADE_OUT,
     "fade-out\r\n"
     "\tFades the screen out to a colour, at once or over a time.\r\n"
     "\tWithout a colour, the screen fades out to black.\r\n"
     "\r\n"
     "Takes 0 to 4 arguments...\r\n"
     "\t1:\t(optional) Fade time in milliseconds; default 0, at once.\r\n"
     "\t2:\t(optional) Red component, 0 to 255; without green and blue, 1 stands for white and 2 for red.\r\n"
     "\t3:\t(optional) Green component, 0 to 255.\r\n"
     "\t4:\t(optional) Blue component, 0 to 255."},
    {OP_SET_CAMERA,
     "set-camera\r\n"
     "\tSwitches the view to a cutscene camera.\r\n"
     "\tWithout a name the standard cutscene camera is used; with a name, the camera of that name, which is created "
     "when it does not exist yet.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) Name of the camera."},
    {OP_SET_CAMERA_POSITION,
     "set-camera-position\r\n"
     "\tMoves the cutscene camera to a position, at once or over a time.\r\n"
     "\r\n"
     "Takes 3 to 6 arguments...\r\n"
     "\t1:\tX coordinate.\r\n"
     "\t2:\tY coordinate.\r\n"
     "\t3:\tZ coordinate.\r\n"
     "\t4:\t(optional) Time in milliseconds for the move; default 0, at once.\r\n"
     "\t5:\t(optional) Time in milliseconds during which the camera speeds up at the start; default 0.\r\n"
     "\t6:\t(optional) Time in milliseconds during which the camera slows down at the end; when omitted, the same as "
     "the speed-up time."},
    {OP_SET_CAMERA_FACING,
     "set-camera-facing\r\n"
     "\tTurns the cutscene camera to face a point, at once or over a time.\r\n"
     "\r\n"
     "Takes 3 to 6 arguments...\r\n"
     "\t1:\tX coordinate of the point to face.\r\n"
     "\t2:\tY coordinate of the point to face.\r\n"
     "\t3:\tZ coordinate of the point to face.\r\n"
     "\t4:\t(optional) Time in milliseconds for the turn; default 0, at once.\r\n"
     "\t5:\t(optional) Time in milliseconds during which the camera speeds up at the start; default 0.\r\n"
     "\t6:\t(optional) Time in milliseconds during which the camera slows down at the end; when omitted, the same as "
     "the speed-up time."},
    {OP_SET_CAMERA_FACING_OBJECT,
     "set-camera-facing-object\r\n"
     "\tTurns the cutscene camera to face a ship, a wing or a waypoint, at once or over a time.\r\n"
     "\r\n"
     "Takes 1 to 4 arguments...\r\n"
     "\t1:\tShip, wing, waypoint or coordinates to face.\r\n"
     "\t2:\t(optional) Time in milliseconds for the turn; default 0, at once.\r\n"
     "\t3:\t(optional) Time in milliseconds during which the camera speeds up at the start; default 0.\r\n"
     "\t4:\t(optional) Time in milliseconds during which the camera slows down at the end; when omitted, the same as "
     "the speed-up time."},
    {OP_SET_CAMERA_ROTATION,
     "set-camera-rotation\r\n"
     "\tTurns the cutscene camera to the given angles, at once or over a time.\r\n"
     "\r\n"
     "Takes 3 to 6 arguments...\r\n"
     "\t1:\tPitch in degrees.\r\n"
     "\t2:\tBank in degrees.\r\n"
     "\t3:\tHeading in degrees.\r\n"
     "\t4:\t(optional) Time in milliseconds for the turn; default 0, at once.\r\n"
     "\t5:\t(optional) Time in milliseconds during which the camera speeds up at the start; default 0.\r\n"
     "\t6:\t(optional) Time in milliseconds during which the camera slows down at the end; when omitted, the same as "
     "the speed-up time."},
    {OP_SET_CAMERA_HOST,
     "set-camera-host\r\n"
     "\tMounts the cutscene camera on an object, so that it moves with it.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tShip, wing or waypoint to mount the camera on, or \"<none>\".\r\n"
     "\t2:\t(optional) Name of a subsystem of that ship to mount the camera on, or \"<none>\"; default \"<none>\"."},
    {OP_SET_CAMERA_TARGET,
     "set-camera-target\r\n"
     "\tMakes the cutscene camera keep looking at an object.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tShip, wing or waypoint to look at, or \"<none>\" to stop.\r\n"
     "\t2:\t(optional) Name of a subsystem of that ship to look at, or \"<none>\"; default \"<none>\"."},
    {OP_SET_CAMERA_FOV,
     "set-camera-fov\r\n"
     "\tZooms the cutscene camera to a field of view, at once or over a time.\r\n"
     "\r\n"
     "Takes 1 to 5 arguments...\r\n"
     "\t1:\tField of view in degrees.\r\n"
     "\t2:\t(optional) Time in milliseconds for the zoom; default 0, at once.\r\n"
     "\t3:\t(optional) Time in milliseconds during which the zoom speeds up at the start; default 0.\r\n"
     "\t4:\t(optional) Time in milliseconds during which the zoom slows down at the end; when omitted, the same as the "
     "speed-up time.\r\n"
     "\t5:\t(optional) Not used."},
    {OP_SET_FOV,
     "set-fov\r\n"
     "\tOverrides the field of view of the player's view.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tField of view in degrees."},
    {OP_GET_FOV,
     "get-fov\r\n"
     "\tReturns the current field of view in whole degrees: the override set with set-fov, or else the field of view "
     "of the main camera.\r\n"
     "\tReturns -1 when there is no main camera.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_RESET_FOV,
     "reset-fov\r\n"
     "\tRemoves the field of view override set with set-fov.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_RESET_CAMERA,
     "reset-camera\r\n"
     "\tGives the view back to the player's normal camera after a cutscene.\r\n"
     "\r\n"
     "Takes 0 or 1 arguments...\r\n"
     "\t1:\t(optional) True to also reset the position, facing and zoom of the cutscene camera; default false."},
    {OP_SHOW_SUBTITLE,
     "show-subtitle (deprecated in favor of show-subtitle-text and show-subtitle-image)\r\n"
     "\tShows a text, an image or both on the screen for a time. Positions are given for a screen of 1024 by 768 and "
     "scaled to the real screen.\r\n"
     "\r\n"
     "Takes 4 to 13 arguments...\r\n"
     "\t1:\tX position (negative values count from the right edge).\r\n"
     "\t2:\tY position (negative values count from the bottom edge).\r\n"
     "\t3:\tText to show.\r\n"
     "\t4:\tDisplay time in milliseconds.\r\n"
     "\t5:\t(optional) Name of an image file to show.\r\n"
     "\t6:\t(optional) Fade time in milliseconds; default 0.\r\n"
     "\t7:\t(optional) True to center horizontally, instead of the X position; default false.\r\n"
     "\t8:\t(optional) True to center vertically, instead of the Y position; default false.\r\n"
     "\t9:\t(optional) Red component of the text colour, 0 to 255; default 255.\r\n"
     "\t10:\t(optional) Green component, 0 to 255; default 255.\r\n"
     "\t11:\t(optional) Blue component, 0 to 255; default 255.\r\n"
     "\t12:\t(optional) True to draw after the screen's shading effects; default false.\r\n"
     "\t13:\t(optional) Not used."},
    {OP_SHOW_SUBTITLE_TEXT,
     "show-subtitle-text\r\n"
     "\tShows a text on the screen for a time, for example in a cutscene.\r\n"
     "\tPositions and width are percentages of the screen, so the text is placed alike at any resolution.\r\n"
     "\r\n"
     "Takes 6 to 13 arguments...\r\n"
     "\t1:\tText to show, or the name of a mission message whose text is shown.\r\n"
     "\t2:\tX position in percent of the screen width, -100 to 100 (negative values count from the right edge).\r\n"
     "\t3:\tY position in percent of the screen height, -100 to 100 (negative values count from the bottom edge).\r\n"
     "\t4:\tTrue to center the text horizontally, instead of the X position.\r\n"
     "\t5:\tTrue to center the text vertically, instead of the Y position.\r\n"
     "\t6:\tDisplay time in milliseconds.\r\n"
     "\t7:\t(optional) Fade time in milliseconds; default 0.\r\n"
     "\t8:\t(optional) Width of the text in percent of the screen width; default 0, a standard width.\r\n"
     "\t9:\t(optional) Red component of the text colour, 0 to 255; default 255.\r\n"
     "\t10:\t(optional) Green component, 0 to 255; default 255.\r\n"
     "\t11:\t(optional) Blue component, 0 to 255; default 255.\r\n"
     "\t12:\t(optional) Name of the font; default the standard font.\r\n"
     "\t13:\t(optional) True to draw the text after the screen's shading effects; default false."},
    {OP_SHOW_SUBTITLE_IMAGE,
     "show-subtitle-image\r\n"
     "\tShows an image on the screen for a time, for example in a cutscene.\r\n"
     "\tPositions and size are percentages of the screen, so the image is placed alike at any resolution.\r\n"
     "\r\n"
     "Takes 8 to 10 arguments...\r\n"
     "\t1:\tName of the image file.\r\n"
     "\t2:\tX position in percent of the screen width, -100 to 100 (negative values count from the right edge).\r\n"
     "\t3:\tY position in percent of the screen height, -100 to 100 (negative values count from the bottom edge).\r\n"
     "\t4:\tTrue to center the image horizontally, instead of the X position.\r\n"
     "\t5:\tTrue to center the image vertically, instead of the Y position.\r\n"
     "\t6:\tWidth in percent of the screen width; 0 keeps the image's own width.\r\n"
     "\t7:\tHeight in percent of the screen height; 0 keeps the image's own height.\r\n"
     "\t8:\tDisplay time in milliseconds.\r\n"
     "\t9:\t(optional) Fade time in milliseconds; default 0.\r\n"
     "\t10:\t(optional) True to draw the image after the screen's shading effects; default false."},
    {OP_CLEAR_SUBTITLES,
     "clear-subtitles\r\n"
     "\tRemoves every subtitle from the screen.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_LOCK_PERSPECTIVE,
     "lock-perspective\r\n"
     "\tLocks the player's view so that it cannot be changed, or unlocks it; can also switch to another view.\r\n"
     "\r\n"
     "Takes 1 or 2 arguments...\r\n"
     "\t1:\tTrue to lock the view, false to unlock it.\r\n"
     "\t2:\t(optional) View to switch to: 0 cockpit, 1 chase, 2 external, 3 top-down; other numbers leave the view as "
     "it is."},
    {OP_SET_CAMERA_SHUDDER,
     "set-camera-shudder\r\n"
     "\tMakes the camera shudder for a time.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tTime in milliseconds.\r\n"
     "\t2:\tIntensity in percent."},
    {OP_SUPERNOVA_START,
     "supernova-start\r\n"
     "\tStarts the supernova countdown. Not in multiplayer.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tCountdown in seconds; at least 5."},
    {OP_SUPERNOVA_STOP,
     "supernova-stop\r\n"
     "\tStops a running supernova countdown, as long as at least 5 seconds are left. Not in multiplayer.\r\n"
     "\r\n"
     "Takes no arguments."},
    {OP_SET_MOTION_DEBRIS_OVERRIDE,
     "set-motion-debris-override\r\n"
     "\tSets the motion debris override: while it is true, the motion debris (the small specks that show movement "
     "through space) is not shown.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tTrue to hide the motion debris, false to show it again."},
};

} // namespace

// A namespace-scope constexpr object has internal linkage by default; extern makes this one
// visible to other source files, while Texts stays private in the unnamed namespace. The block
// refers to the table by pointer, which stays valid because Texts has static storage duration. The
// length is taken from the array itself, so a new entry is counted without another edit: the 42
// entries now present give indexes 0 to 41. Being constexpr, the block is filled in before any
// run-time initialisation, so start-up code elsewhere can read it regardless of initialisation
// order.
extern constexpr sexp_help_block Help_change_nav_cutscenes = {Texts, array_size(Texts)};
