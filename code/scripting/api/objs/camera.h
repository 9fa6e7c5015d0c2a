// The "camera" handle: a scripted camera of the camera list by index and
// signature, valid while the list holds that camera there.
#pragma once

#include "scripting/ade.h"

#include "camera/camera.h"

const ade_obj<camera_handle>& l_Camera();
