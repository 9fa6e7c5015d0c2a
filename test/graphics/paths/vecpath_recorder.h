// A render back end for the vector path tests that keeps copies of what the
// context hands it: every fill, stroke and triangle call with its paint,
// scissor and vertices, and the images it creates.
#pragma once

#include "graphics/paths/vecpath.h"

#include <map>
#include <string>
#include <vector>

namespace vecpath_test {

struct RecordedPath {
    std::vector<vecpath::Vertex> fill;
    std::vector<vecpath::Vertex> stroke;
    bool closed = false;
    bool convex = false;
};

struct RecordedCall {
    std::string kind; // "fill", "stroke", "triangles"
    vecpath::Paint paint{};
    vecpath::Scissor scissor{};
    float fringe = 0.0f;
    float width = 0.0f;
    float bounds[4] = {};
    std::vector<RecordedPath> paths;
    std::vector<vecpath::Vertex> triangles;
};

struct RecordedImage {
    int type = 0;
    int w = 0, h = 0;
    int updates = 0;
    std::vector<unsigned char> pixels;
};

class Recorder {
public:
    vecpath::RenderCallbacks callbacks();

    std::vector<RecordedCall> calls;
    std::map<int, RecordedImage> images;
    std::vector<std::string> events; // "viewport", "flush", "cancel", "delete"
    int viewportW = 0, viewportH = 0;
    int nextImage = 1;
    bool failCreate = false;
};

} // namespace vecpath_test
