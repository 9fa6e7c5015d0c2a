// What the device layer's files share and nothing else sees.
#pragma once

// Appends the 26 standard reverb presets when the table holds none: the table
// is filled from program start, so a device start never adds them twice.
void ds_eax_add_builtin_presets();
