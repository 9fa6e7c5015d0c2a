/*
 * Builds a callback table that turns a render context's output into data a test can inspect. Draw
 * calls are appended to `calls` in arrival order with their paint, scissor and vertices copied,
 * images live in a map keyed by id, and viewport, flush, cancel and destroy leave only names in
 * `events`. Draws and events go to separate lists, so their order relative to each other is not
 * kept.
 */
#include "vecpath_recorder.h"

#include <cstring>

namespace vecpath_test {

namespace {

Recorder* recorder_of(void* user)
{
    return static_cast<Recorder*>(user);
}

std::vector<RecordedPath> recorder_copy_paths(const vecpath::Path* paths, int n)
{
    std::vector<RecordedPath> out;
    for (int i = 0; i < n; ++i) {
        RecordedPath p;
        // A count of zero leaves the vector empty and the source pointer unread.
        if (paths[i].nfill > 0) {
            p.fill.assign(paths[i].fill, paths[i].fill + paths[i].nfill);
        }
        if (paths[i].nstroke > 0) {
            p.stroke.assign(paths[i].stroke, paths[i].stroke + paths[i].nstroke);
        }
        p.closed = paths[i].closed;
        p.convex = paths[i].convex;
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace

// The table carries this object's address as `user`, so the Recorder must stay alive and in place
// for as long as the callbacks can run.
vecpath::RenderCallbacks Recorder::callbacks()
{
    vecpath::RenderCallbacks cb;
    cb.user = this;
    // The flag is read when the callback runs, so a test may set it after taking the table.
    cb.create = [](void* user) { return recorder_of(user)->failCreate ? 0 : 1; };
    cb.createTexture = [](void* user, int type, int w, int h, int, const unsigned char* data) {
        Recorder* r = recorder_of(user);
        RecordedImage img;
        img.type = type;
        img.w = w;
        img.h = h;
        // One byte per pixel, or four for RGBA: 8 x 4 gives 32 or 128 bytes. The zeros remain when
        // no data is given.
        img.pixels.assign(static_cast<std::size_t>(w) * h * (type == vecpath::TEXTURE_RGBA ? 4 : 1), 0);
        if (data != nullptr) {
            std::memcpy(img.pixels.data(), data, img.pixels.size());
        }
        // Ids count up from 1 and deletion does not wind them back, so a stale id finds no newer
        // image.
        const int id = r->nextImage++;
        r->images[id] = std::move(img);
        return id;
    };
    // Gives 1 if the image existed, 0 if not.
    cb.deleteTexture = [](void* user, int image) { return static_cast<int>(recorder_of(user)->images.erase(image)); };
    cb.updateTexture = [](void* user, int image, int, int, int, int, const unsigned char* data) {
        auto it = recorder_of(user)->images.find(image);
        if (it == recorder_of(user)->images.end()) {
            return 0;
        }
        // Copies the whole image whatever the four ignored ints say, so `data` must start at its
        // first pixel and cover its full size.
        std::memcpy(it->second.pixels.data(), data, it->second.pixels.size());
        ++it->second.updates;
        return 1;
    };
    cb.getTextureSize = [](void* user, int image, int* w, int* h) {
        auto it = recorder_of(user)->images.find(image);
        if (it == recorder_of(user)->images.end()) {
            return 0;
        }
        *w = it->second.w;
        *h = it->second.h;
        return 1;
    };
    cb.viewport = [](void* user, int w, int h) {
        recorder_of(user)->viewportW = w;
        recorder_of(user)->viewportH = h;
        recorder_of(user)->events.push_back("viewport");
    };
    cb.cancel = [](void* user) { recorder_of(user)->events.push_back("cancel"); };
    cb.flush = [](void* user) { recorder_of(user)->events.push_back("flush"); };
    cb.fill = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
                  const float* bounds, const vecpath::Path* paths, int npaths) {
        RecordedCall c;
        c.kind = "fill";
        c.paint = *paint;
        c.scissor = *scissor;
        c.fringe = fringe;
        std::memcpy(c.bounds, bounds, sizeof(c.bounds));
        c.paths = recorder_copy_paths(paths, npaths);
        recorder_of(user)->calls.push_back(std::move(c));
    };
    cb.stroke = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
                    float width, const vecpath::Path* paths, int npaths) {
        // `bounds` keeps its zeros here, as strokes are given none.
        RecordedCall c;
        c.kind = "stroke";
        c.paint = *paint;
        c.scissor = *scissor;
        c.fringe = fringe;
        c.width = width;
        c.paths = recorder_copy_paths(paths, npaths);
        recorder_of(user)->calls.push_back(std::move(c));
    };
    cb.triangles = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* scissor,
                       const vecpath::Vertex* verts, int nverts) {
        RecordedCall c;
        c.kind = "triangles";
        c.paint = *paint;
        c.scissor = *scissor;
        c.triangles.assign(verts, verts + nverts);
        recorder_of(user)->calls.push_back(std::move(c));
    };
    // Only notes the event, so the recordings can still be read after the context is gone.
    cb.destroy = [](void* user) { recorder_of(user)->events.push_back("delete"); };
    return cb;
}

} // namespace vecpath_test
