// The subtitles on screen.
#include "camera/camera.h"

std::vector<subtitle> Subtitles;

void subtitles_clear()
{
    Subtitles.clear();
}
