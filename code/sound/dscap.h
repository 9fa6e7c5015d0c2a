// Voice capture: whether a capture device exists, starting and stopping
// capture, and fetching what was captured, for multiplayer voice. This program
// never opens the capture device or its buffer, so the operations run against
// no device and yield no data. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <AL/alc.h>

extern bool Dscap_supported;
extern bool Dscap_recording;
// Never opened here: none, no buffer, 0 bytes per sample frame.
extern ALCdevice* Dscap_capture_device;
extern ubyte* Dscap_buffer;
extern int Dscap_buffer_size;
extern int Dscap_frame_size;

// 0 when a capture device is named (the device choice is asked when not yet
// supported), else -1.
int dscap_init();
bool dscap_supported();
// 0, or -1 when not supported, already recording or on an OpenAL error.
int dscap_start_record();
// 0, or -1 when not supported, not recording or on an OpenAL error.
int dscap_stop_capture();
// Stops a running capture.
void dscap_close();
// Bytes of captured sample frames waiting; -1 when not supported or on error.
int dscap_available_bytes();
// Reads the waiting frames into Dscap_buffer (as many as it holds); the bytes
// read, 0 when none or not supported.
int dscap_get_raw_data();
