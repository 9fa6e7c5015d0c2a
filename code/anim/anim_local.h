// Shared by the ANI loader and the frame decoder.
#pragma once

#include "anim/packunpack.h"

// Identity palette translation, stamped with the current screen signature.
void anim_reset_translation(anim* ptr);
