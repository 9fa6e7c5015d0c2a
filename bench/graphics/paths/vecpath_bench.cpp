// Text layout and path tessellation of the vector path library: strings and
// paths per second, with a back end that only takes the vertices.
#include "graphics/paths/vecpath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Global because the callbacks capture nothing and ignore their user pointer. It grows over the
// whole run, across contexts.
std::size_t Bench_vertices = 0;

vecpath::RenderCallbacks bench_callbacks()
{
    vecpath::RenderCallbacks cb;
    cb.create = [](void*) { return 1; };
    cb.createTexture = [](void*, int, int, int, int, const unsigned char*) {
        // The counter is shared by the contexts of the process, so texture ids start at 1 and a
        // later context gets new ones.
        static int next = 0;
        return ++next;
    };
    cb.deleteTexture = [](void*, int) { return 1; };
    cb.updateTexture = [](void*, int, int, int, int, int, const unsigned char*) { return 1; };
    cb.getTextureSize = [](void*, int, int*, int*) { return 0; };
    cb.viewport = [](void*, int, int) {};
    cb.cancel = [](void*) {};
    cb.flush = [](void*) {};
    // A filled path can bring stroke vertices along with its interior, so both counts are added:
    // nfill 4 and nstroke 10 add 14.
    cb.fill = [](void*, const vecpath::Paint*, const vecpath::Scissor*, float, const float*, const vecpath::Path* p,
                  int n) {
        for (int i = 0; i < n; ++i) {
            Bench_vertices += static_cast<std::size_t>(p[i].nfill + p[i].nstroke);
        }
    };
    cb.stroke = [](void*, const vecpath::Paint*, const vecpath::Scissor*, float, float, const vecpath::Path* p,
                    int n) {
        for (int i = 0; i < n; ++i) {
            Bench_vertices += static_cast<std::size_t>(p[i].nstroke);
        }
    };
    cb.triangles = [](void*, const vecpath::Paint*, const vecpath::Scissor*, const vecpath::Vertex*, int n) {
        Bench_vertices += static_cast<std::size_t>(n);
    };
    cb.destroy = [](void*) {};
    return cb;
}

struct BenchContext {
    // The initialiser runs before the constructor body, which already needs the context to create
    // the font and begin the frame.
    vecpath::Context* ctx = vecpath::create_context(bench_callbacks(), vecpath::EDGE_ANTIALIAS);
    // The context is given a pointer into this vector, so the bytes must not move or change
    // afterwards. Members are destroyed after the destructor body, so they outlast delete_context.
    std::vector<unsigned char> font;
    // Stays -1 when the font file cannot be read; the text benchmarks test for that, while the
    // path benchmarks run without a font.
    int fontId = -1;
    BenchContext()
    {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        // A stream that failed to open yields no characters, so a missing file shows up as an
        // empty vector.
        font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!font.empty()) {
            fontId = ctx->createFontMem("sans", font.data(), font.size());
        }
        // The iterations of a benchmark draw within this one frame, so beginning a frame is not
        // part of the time per item.
        ctx->beginFrame(1920, 1080, 1.0f);
    }
    ~BenchContext() { vecpath::delete_context(ctx); }
};

const char* const Bench_label = "Alpha 1 wing, waypoint path 3 (distance 1520 m)";

void BM_TextLayoutMeasure(benchmark::State& state)
{
    BenchContext b;
    if (b.fontId < 0) {
        state.SkipWithError("DejaVuSans.ttf missing");
        // SkipWithError marks the run as failed but does not leave the function, so the return is
        // needed.
        return;
    }
    b.ctx->fontFaceId(b.fontId);
    b.ctx->fontSize(12.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.ctx->textAdvance(0, 0, Bench_label, nullptr));
    }
    // One iteration handles one string, so the item rate reads as strings per second.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("strings");
}
BENCHMARK(BM_TextLayoutMeasure);

void BM_TextLayoutDraw(benchmark::State& state)
{
    BenchContext b;
    if (b.fontId < 0) {
        state.SkipWithError("DejaVuSans.ttf missing");
        return;
    }
    b.ctx->fontFaceId(b.fontId);
    b.ctx->fontSize(12.0f);
    float y = 0;
    for (auto _ : state) {
        b.ctx->text(10.0f, y, Bench_label, nullptr);
        // The baseline moves down 14 units a string: 0, 14 and so on to 1008, the first value
        // above 1000, after which it starts again at 0.
        y = y > 1000.0f ? 0.0f : y + 14.0f;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("strings");
}
BENCHMARK(BM_TextLayoutDraw);

void BM_PathLineStroke(benchmark::State& state)
{
    BenchContext b;
    float x = 0;
    for (auto _ : state) {
        b.ctx->beginPath();
        b.ctx->moveTo(x, 10.0f);
        b.ctx->lineTo(x + 300.0f, 200.0f);
        b.ctx->stroke();
        // Shifting the line by one unit gives successive iterations different coordinates; after
        // 1001 it returns to 0.
        x = x > 1000.0f ? 0.0f : x + 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("paths");
}
BENCHMARK(BM_PathLineStroke);

void BM_PathRectFill(benchmark::State& state)
{
    BenchContext b;
    for (auto _ : state) {
        b.ctx->beginPath();
        b.ctx->rect(10.0f, 20.0f, 300.0f, 40.0f);
        b.ctx->fill();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("paths");
}
BENCHMARK(BM_PathRectFill);

void BM_PathCircleFill(benchmark::State& state)
{
    BenchContext b;
    // The radius comes from the registered arguments 2, 20 and 200, so the cost of a circle can be
    // compared across sizes.
    const float radius = static_cast<float>(state.range(0));
    for (auto _ : state) {
        b.ctx->beginPath();
        b.ctx->circle(500.0f, 500.0f, radius);
        b.ctx->fill();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("paths");
}
BENCHMARK(BM_PathCircleFill)->Arg(2)->Arg(20)->Arg(200);

void BM_PathStarFill(benchmark::State& state)
{
    BenchContext b;
    for (auto _ : state) {
        b.ctx->beginPath();
        for (int i = 0; i < 5; ++i) {
            // Stepping two fifths of a turn visits the points in the order 0, 2, 4, 1, 3, which
            // makes the outline cross itself. The first point is at -90 degrees, (300, 200); for i
            // = 1 the angle is -1.5708 + 2.5133 = 0.9425.
            const float a = -1.5708f + 6.2832f * static_cast<float>((i * 2) % 5) / 5.0f;
            if (i == 0) {
                b.ctx->moveTo(300 + 100 * std::cos(a), 300 + 100 * std::sin(a));
            } else {
                b.ctx->lineTo(300 + 100 * std::cos(a), 300 + 100 * std::sin(a));
            }
        }
        b.ctx->fill();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("paths");
}
BENCHMARK(BM_PathStarFill);

} // namespace
