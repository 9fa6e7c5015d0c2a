// Keyboard state: which of the 256 keys are held, how often and how long they
// were pressed, and a short queue of typed key codes with modifier bits. SDL key
// events and the editor's render widget feed it through keyboard_mark_key.
#pragma once

#include "globalincs/pstypes.h"

// A key code's low byte is the key number (scan-code set 1; keys that set 1
// sends behind an 0xE0 prefix are 0x80 + code); the high bits are modifiers.
constexpr int NUM_KEYS = 256;
constexpr int KEY_MASK = 0xFF;

constexpr int KEYMOD_SHIFT = 0x1000;
constexpr int KEYMOD_ALT = 0x2000;
constexpr int KEYMOD_CTRL = 0x4000;
constexpr int KEYMOD_DEBUG = 0x8000;

constexpr int KEY_ESC = 0x01;
constexpr int KEY_1 = 0x02;
constexpr int KEY_2 = 0x03;
constexpr int KEY_3 = 0x04;
constexpr int KEY_4 = 0x05;
constexpr int KEY_5 = 0x06;
constexpr int KEY_6 = 0x07;
constexpr int KEY_7 = 0x08;
constexpr int KEY_8 = 0x09;
constexpr int KEY_9 = 0x0A;
constexpr int KEY_0 = 0x0B;
constexpr int KEY_MINUS = 0x0C;
constexpr int KEY_EQUAL = 0x0D;
constexpr int KEY_BACKSP = 0x0E;
constexpr int KEY_TAB = 0x0F;
constexpr int KEY_Q = 0x10;
constexpr int KEY_W = 0x11;
constexpr int KEY_E = 0x12;
constexpr int KEY_R = 0x13;
constexpr int KEY_T = 0x14;
constexpr int KEY_Y = 0x15;
constexpr int KEY_U = 0x16;
constexpr int KEY_I = 0x17;
constexpr int KEY_O = 0x18;
constexpr int KEY_P = 0x19;
constexpr int KEY_LBRACKET = 0x1A;
constexpr int KEY_RBRACKET = 0x1B;
constexpr int KEY_ENTER = 0x1C;
constexpr int KEY_LCTRL = 0x1D;
constexpr int KEY_A = 0x1E;
constexpr int KEY_S = 0x1F;
constexpr int KEY_D = 0x20;
constexpr int KEY_F = 0x21;
constexpr int KEY_G = 0x22;
constexpr int KEY_H = 0x23;
constexpr int KEY_J = 0x24;
constexpr int KEY_K = 0x25;
constexpr int KEY_L = 0x26;
constexpr int KEY_SEMICOL = 0x27;
constexpr int KEY_RAPOSTRO = 0x28;
constexpr int KEY_LAPOSTRO = 0x29; // grave / tilde: the debug key
constexpr int KEY_DEBUG_KEY = KEY_LAPOSTRO;
constexpr int KEY_LSHIFT = 0x2A;
constexpr int KEY_SLASH = 0x2B; // backslash
constexpr int KEY_Z = 0x2C;
constexpr int KEY_X = 0x2D;
constexpr int KEY_C = 0x2E;
constexpr int KEY_V = 0x2F;
constexpr int KEY_B = 0x30;
constexpr int KEY_N = 0x31;
constexpr int KEY_M = 0x32;
constexpr int KEY_COMMA = 0x33;
constexpr int KEY_PERIOD = 0x34;
constexpr int KEY_DIVIDE = 0x35; // slash
constexpr int KEY_RSHIFT = 0x36;
constexpr int KEY_PADMULTIPLY = 0x37;
constexpr int KEY_LALT = 0x38;
constexpr int KEY_SPACEBAR = 0x39;
constexpr int KEY_CAPSLOCK = 0x3A;
constexpr int KEY_F1 = 0x3B;
constexpr int KEY_F2 = 0x3C;
constexpr int KEY_F3 = 0x3D;
constexpr int KEY_F4 = 0x3E;
constexpr int KEY_F5 = 0x3F;
constexpr int KEY_F6 = 0x40;
constexpr int KEY_F7 = 0x41;
constexpr int KEY_F8 = 0x42;
constexpr int KEY_F9 = 0x43;
constexpr int KEY_F10 = 0x44;
constexpr int KEY_PAUSE = 0x45; // Num Lock gives the same number
constexpr int KEY_NUMLOCK = 0x45;
constexpr int KEY_SCROLLOCK = 0x46;
constexpr int KEY_PAD7 = 0x47;
constexpr int KEY_PAD8 = 0x48;
constexpr int KEY_PAD9 = 0x49;
constexpr int KEY_PADMINUS = 0x4A;
constexpr int KEY_PAD4 = 0x4B;
constexpr int KEY_PAD5 = 0x4C;
constexpr int KEY_PAD6 = 0x4D;
constexpr int KEY_PADPLUS = 0x4E;
constexpr int KEY_PAD1 = 0x4F;
constexpr int KEY_PAD2 = 0x50;
constexpr int KEY_PAD3 = 0x51;
constexpr int KEY_PAD0 = 0x52;
constexpr int KEY_PADPERIOD = 0x53;
constexpr int KEY_NONUS_BACKSLASH = 0x56; // recorded as KEY_SLASH
constexpr int KEY_F11 = 0x57;
constexpr int KEY_F12 = 0x58;
constexpr int KEY_PADENTER = 0x9C;
constexpr int KEY_RCTRL = 0x9D;
constexpr int KEY_IGNORED = 0xAA; // never queued
constexpr int KEY_PADDIVIDE = 0xB5;
constexpr int KEY_PRINT_SCRN = 0xB7;
constexpr int KEY_RALT = 0xB8;
constexpr int KEY_BREAK = 0xC6;
constexpr int KEY_HOME = 0xC7;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_PAGEUP = 0xC9;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_END = 0xCF;
constexpr int KEY_DOWN = 0xD0;
constexpr int KEY_PAGEDOWN = 0xD1;
constexpr int KEY_INSERT = 0xD2;
constexpr int KEY_DELETE = 0xD3;

// The most recent press or release (key plus Shift/Alt/Ctrl bits), or the last
// code taken from the queue. Guarded by the keyboard lock like the rest of the
// state; the scripting hooks read it while the lock is held.
extern int keyboard_last_key;

// The scripting hooks give the pressed key to scripts as text. The game front
// end, which owns the key names, installs the function that names
// keyboard_last_key; while none is installed the hooks run without that text.
using keyboard_key_text_fn = const char* (*)();
void keyboard_set_key_text_source(keyboard_key_text_fn fn);

// Once only: map, lock, flush, SDL key listeners; keyboard_close runs at exit.
// Every other operation is a no-op returning 0 until this has run.
void keyboard_init();
void keyboard_close();

// One press (state != 0) or release (state 0) of a key number. Callable from
// any thread; runs the "On Key Pressed" / "On Key Released" hooks with the
// keyboard lock held.
void keyboard_mark_key(int code, int state);

// Oldest queued key code, 0 when the queue is empty.
int keyboard_pop_key();
bool keyboard_key_waiting();
// Pumps OS events until a key is queued; never times out.
int keyboard_wait_key();

void keyboard_flush();
void keyboard_focus_lost();
void keyboard_focus_gained();

// Presses since the last call for this key (the count is reset).
uint keyboard_down_count(int code);
// Part of the time since this key was last sampled during which it was held.
float keyboard_down_fraction(int code);
// KEYMOD_* bits of the modifier keys now held.
int keyboard_modifier_state();
// Whether the key (a key number, modifier bits ignored) is held now.
bool key_is_down(int code);

// Num Lock: SDL key events carry its state; key_numlock_on reads the last
// state seen (the keyboard's state when keyboard_init ran, before any event).
void keyboard_mark_numlock(bool on);
bool key_numlock_on();

// Character of the key under a US layout, 255 when it has none. The keypad's
// digits and point depend on Num Lock and are not in the table; its '-', '+'
// and '*' are.
int keycode_to_ascii(int code);

