// The recording back end with what drawing text needs on top: the bitmap
// manager on the screen record and the fonts of the game folder (started
// before) loaded. The fonts and the bitmap manager close, in that order,
// before graphics shuts down.
#pragma once

#include "gr_recorder.h"

namespace kest {
namespace testing {

class GrRecorderWithFonts : public GrRecorder {
public:
    explicit GrRecorderWithFonts(int width = 1024, int height = 768);
    ~GrRecorderWithFonts();
};

} // namespace testing
} // namespace kest
