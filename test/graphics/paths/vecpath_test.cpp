// What the vector path context hands its back end: path shapes, convexity,
// fringe and stroke geometry under the coverage contract, state handling and
// text layout.
#include "vecpath_recorder.h"

#include "graphics/paths/vecpath.h"
#include "graphics/paths/vecpath_decode.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using vecpath::Vertex;
using vecpath_test::Recorder;

constexpr float Pi = 3.14159265358979323846f;

struct ContextFixture : ::testing::Test {
    Recorder rec;
    vecpath::Context* ctx = nullptr;

    void SetUp() override
    {
        ctx = vecpath::create_context(rec.callbacks(), vecpath::EDGE_ANTIALIAS);
        ASSERT_NE(ctx, nullptr);
        ctx->beginFrame(200, 100, 1.0f);
    }
    void TearDown() override { vecpath::delete_context(ctx); }
};

// Coverage of a point under the contract, from interpolated u and v.
float contract_coverage(float u, float v, float strokeMult)
{
    return std::min(1.0f, (1.0f - std::fabs(2.0f * u - 1.0f)) * strokeMult) * std::min(1.0f, v);
}

std::vector<unsigned char> read_system_font()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ContextFixture, RectangleIsOneConvexPathInsetByHalfAFringe)
{
    ctx->beginPath();
    ctx->rect(10, 10, 20, 10);
    ctx->fill();

    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& call = rec.calls[0];
    EXPECT_EQ(call.kind, "fill");
    ASSERT_EQ(call.paths.size(), 1u);
    const auto& path = call.paths[0];
    EXPECT_TRUE(path.convex);
    EXPECT_FLOAT_EQ(call.fringe, 1.0f);
    EXPECT_FLOAT_EQ(call.bounds[0], 10.0f);
    EXPECT_FLOAT_EQ(call.bounds[1], 10.0f);
    EXPECT_FLOAT_EQ(call.bounds[2], 30.0f);
    EXPECT_FLOAT_EQ(call.bounds[3], 20.0f);

    // Interior: the corners moved half a pixel inwards, full coverage.
    ASSERT_EQ(path.fill.size(), 4u);
    for (const Vertex& v : path.fill) {
        EXPECT_TRUE(v.x == 10.5f || v.x == 29.5f) << v.x;
        EXPECT_TRUE(v.y == 10.5f || v.y == 19.5f) << v.y;
        EXPECT_FLOAT_EQ(contract_coverage(v.u, v.v, 1.0f), 1.0f);
    }
    // Fringe: four corner pairs and the closing pair; inner edge on the
    // interior (coverage 1), outer edge a pixel further out (coverage 0).
    ASSERT_EQ(path.stroke.size(), 10u);
    for (std::size_t i = 0; i < path.stroke.size(); i += 2) {
        const Vertex& in = path.stroke[i];
        const Vertex& out = path.stroke[i + 1];
        EXPECT_FLOAT_EQ(contract_coverage(in.u, in.v, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(contract_coverage(out.u, out.v, 1.0f), 0.0f);
        EXPECT_FLOAT_EQ(std::fabs(out.x - in.x), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(out.y - in.y), 1.0f);
        EXPECT_TRUE(out.x == 9.5f || out.x == 30.5f) << out.x;
    }
}

TEST_F(ContextFixture, ConvexityFollowsTheShapeNotTheTurningSense)
{
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> points;
        bool convex;
    };
    std::vector<Case> cases;
    // A pentagon and the star through the same corners (every turn the same
    // way, but turning twice in total).
    std::vector<std::pair<float, float>> pentagon, star;
    for (int i = 0; i < 5; ++i) {
        const float a = -Pi / 2 + 2 * Pi * i / 5;
        pentagon.emplace_back(50 + 40 * std::cos(a), 50 + 40 * std::sin(a));
    }
    for (int i = 0; i < 5; ++i) {
        star.push_back(pentagon[(i * 2) % 5]);
    }
    cases.push_back({"pentagon", pentagon, true});
    cases.push_back({"star", star, false});
    cases.push_back({"arrow", {{10, 10}, {50, 30}, {10, 50}, {25, 30}}, false});
    cases.push_back({"clockwise triangle", {{10, 10}, {50, 10}, {30, 40}}, true});

    for (const Case& c : cases) {
        rec.calls.clear();
        ctx->beginPath();
        ctx->moveTo(c.points[0].first, c.points[0].second);
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            ctx->lineTo(c.points[i].first, c.points[i].second);
        }
        ctx->fill();
        ASSERT_EQ(rec.calls.size(), 1u) << c.name;
        ASSERT_EQ(rec.calls[0].paths.size(), 1u) << c.name;
        const auto& path = rec.calls[0].paths[0];
        EXPECT_EQ(path.convex, c.convex) << c.name;
        // A convex interior is inset; any other fill keeps the true outline
        // for the stencil pass.
        EXPECT_EQ(path.fill.size(), c.points.size()) << c.name;
        if (!c.convex) {
            for (const Vertex& v : path.fill) {
                const bool onOutline = std::any_of(c.points.begin(), c.points.end(),
                    [&v](const auto& p) { return p.first == v.x && p.second == v.y; });
                EXPECT_TRUE(onOutline) << c.name;
            }
        }
        // Bounds enclose every outline point (the cover quad's extent).
        for (const auto& p : c.points) {
            EXPECT_GE(p.first, rec.calls[0].bounds[0]);
            EXPECT_LE(p.first, rec.calls[0].bounds[2]);
            EXPECT_GE(p.second, rec.calls[0].bounds[1]);
            EXPECT_LE(p.second, rec.calls[0].bounds[3]);
        }
    }
}

TEST_F(ContextFixture, StrokeEdgesLieHalfAWidthAndHalfAFringeFromTheLine)
{
    for (float width : {1.0f, 3.0f}) {
        rec.calls.clear();
        ctx->strokeWidth(width);
        ctx->beginPath();
        ctx->moveTo(10, 20.5f);
        ctx->lineTo(40, 20.5f);
        ctx->stroke();
        ASSERT_EQ(rec.calls.size(), 1u);
        const auto& call = rec.calls[0];
        EXPECT_EQ(call.kind, "stroke");
        EXPECT_FLOAT_EQ(call.width, width);
        ASSERT_EQ(call.paths.size(), 1u);
        const auto& strip = call.paths[0].stroke;
        // Two pairs for each butt cap.
        ASSERT_EQ(strip.size(), 8u);
        const float mult = (width * 0.5f + 0.5f) / 1.0f;
        for (const Vertex& v : strip) {
            EXPECT_FLOAT_EQ(std::fabs(v.y - 20.5f), (width + 1.0f) * 0.5f);
            EXPECT_FLOAT_EQ(contract_coverage(v.u, v.v, mult), 0.0f);
        }
        // Cap ramps: from half a pixel outside the ends (v = 0) to half a
        // pixel inside (v = 1).
        EXPECT_FLOAT_EQ(strip[0].x, 9.5f);
        EXPECT_FLOAT_EQ(strip[0].v, 0.0f);
        EXPECT_FLOAT_EQ(strip[2].x, 10.5f);
        EXPECT_FLOAT_EQ(strip[2].v, 1.0f);
        EXPECT_FLOAT_EQ(strip[4].x, 39.5f);
        EXPECT_FLOAT_EQ(strip[6].x, 40.5f);
        EXPECT_FLOAT_EQ(strip[6].v, 0.0f);
        // Coverage on the centre line (u = 0.5) is full; on the geometric
        // edge (width / 2 out) it is a half.
        EXPECT_FLOAT_EQ(contract_coverage(0.5f, 1.0f, mult), 1.0f);
        const float uEdge = 0.5f + (width * 0.5f) / (width + 1.0f);
        EXPECT_NEAR(contract_coverage(uEdge, 1.0f, mult), 0.5f, 1e-6f);
    }
}

TEST_F(ContextFixture, HairlinesAreAFringeWideWithTheirAreaAsAlpha)
{
    ctx->strokeWidth(0.25f);
    ctx->strokeColor({1, 0, 0, 0.8f});
    ctx->beginPath();
    ctx->moveTo(10, 10);
    ctx->lineTo(50, 10);
    ctx->stroke();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FLOAT_EQ(rec.calls[0].width, 1.0f);
    EXPECT_FLOAT_EQ(rec.calls[0].paint.innerColor.a, 0.2f);
}

TEST_F(ContextFixture, SharpCornersBevelBeyondTheMiterLimit)
{
    // A miter joint is one pair; past the limit of 10 the outer side splits.
    struct Case {
        float angle_deg;
        std::size_t pairs;
    };
    for (const Case c : {Case{90.0f, 5}, Case{30.0f, 5}, Case{8.0f, 6}}) {
        rec.calls.clear();
        const float a = c.angle_deg * Pi / 180.0f;
        ctx->strokeWidth(2.0f);
        ctx->beginPath();
        ctx->moveTo(100, 50);
        ctx->lineTo(150, 50);
        ctx->lineTo(150 - 50 * std::cos(a), 50 + 50 * std::sin(a));
        ctx->stroke();
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].paths[0].stroke.size(), c.pairs * 2) << c.angle_deg;
        EXPECT_FALSE(rec.calls[0].paths[0].closed);
    }
}

TEST_F(ContextFixture, ClosedStrokesJoinAllTheWayRound)
{
    ctx->beginPath();
    ctx->rect(10, 10, 30, 30);
    ctx->stroke();
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& strip = rec.calls[0].paths[0].stroke;
    ASSERT_EQ(strip.size(), 10u);
    EXPECT_TRUE(rec.calls[0].paths[0].closed);
    EXPECT_FLOAT_EQ(strip[8].x, strip[0].x);
    EXPECT_FLOAT_EQ(strip[9].y, strip[1].y);
}

TEST_F(ContextFixture, ArcsAndCirclesStayWithinATenthOfAPixel)
{
    ctx->translate(100, 50);
    ctx->scale(2, 2);
    ctx->beginPath();
    ctx->circle(0, 0, 20);
    ctx->fill();
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& path = rec.calls[0].paths[0];
    EXPECT_TRUE(path.convex);
    const std::size_t n = path.fill.size();
    EXPECT_GE(n, 16u);
    // The inset interior lies half a pixel inside the 40-pixel circle, and the
    // chord midpoints no deeper than the tolerance.
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& a = path.fill[i];
        const Vertex& b = path.fill[(i + 1) % n];
        EXPECT_NEAR(std::hypot(a.x - 100, a.y - 50), 39.5f, 0.02f);
        EXPECT_GE(std::hypot((a.x + b.x) / 2 - 100, (a.y + b.y) / 2 - 50), 39.5f - 0.1f * 1.02f);
    }

    // Arcs run clockwise on screen from a0 to a1, also when a1 < a0.
    rec.calls.clear();
    ctx->beginFrame(200, 100, 1.0f);
    ctx->beginPath();
    ctx->arc(50, 50, 10, 3 * Pi / 2, Pi / 2);
    ctx->stroke();
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& strip = rec.calls[0].paths[0].stroke;
    // Starts at the top (50, 40), passes the right (60, 50), ends at the bottom.
    // (The cap ramps lie half a pixel beyond the ends; the strip may run
    // either way.)
    const Vertex& end0 = strip[strip.size() - 2];
    const Vertex& end1 = strip[strip.size() - 1];
    const float y0 = (strip[0].y + strip[1].y) / 2;
    const float y1 = (end0.y + end1.y) / 2;
    EXPECT_NEAR(std::min(y0, y1), 40.0f, 0.1f);
    EXPECT_NEAR(std::max(y0, y1), 60.0f, 0.1f);
    EXPECT_NEAR((strip[0].x + strip[1].x) / 2, 49.5f, 0.1f);
    const auto rightmost = std::max_element(strip.begin(), strip.end(), [](const Vertex& a, const Vertex& b) {
        return a.x < b.x;
    });
    EXPECT_NEAR(rightmost->x, 61.0f, 0.05f);
}

TEST_F(ContextFixture, StateStackHoldsThirtyTwoAndNeverEmpties)
{
    for (int i = 0; i < 40; ++i) {
        ctx->save();
    }
    EXPECT_EQ(ctx->stateCount(), 32);
    for (int i = 0; i < 40; ++i) {
        ctx->restore();
    }
    EXPECT_EQ(ctx->stateCount(), 1);

    ctx->translate(5, 6);
    ctx->save();
    ctx->scale(2, 3);
    float t[6];
    ctx->currentTransform(t);
    EXPECT_FLOAT_EQ(t[0], 2.0f);
    EXPECT_FLOAT_EQ(t[3], 3.0f);
    EXPECT_FLOAT_EQ(t[4], 5.0f);
    ctx->restore();
    ctx->currentTransform(t);
    EXPECT_FLOAT_EQ(t[0], 1.0f);
    EXPECT_FLOAT_EQ(t[5], 6.0f);

    ctx->save();
    ctx->save();
    ctx->beginFrame(10, 10, 1.0f);
    EXPECT_EQ(ctx->stateCount(), 1);
    ctx->currentTransform(t);
    EXPECT_FLOAT_EQ(t[4], 0.0f);
    EXPECT_EQ(rec.viewportW, 10);
}

TEST_F(ContextFixture, ScissorAndPaintsFollowTheTransformWhenSet)
{
    ctx->translate(10, 20);
    ctx->scissor(0, 0, 40, 30);
    ctx->beginPath();
    ctx->rect(0, 0, 5, 5);
    ctx->fill();
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& sc = rec.calls[0].scissor;
    EXPECT_FLOAT_EQ(sc.extent[0], 20.0f);
    EXPECT_FLOAT_EQ(sc.extent[1], 15.0f);
    EXPECT_FLOAT_EQ(sc.xform[4], 30.0f);
    EXPECT_FLOAT_EQ(sc.xform[5], 35.0f);

    // The gradient's parameter under the contract: 0 at the start point, 1 at
    // the end point, in device space.
    const vecpath::Paint g = ctx->linearGradient(0, 0, 100, 0, {1, 0, 0, 1}, {0, 0, 1, 1});
    ctx->fillPaint(g);
    rec.calls.clear();
    ctx->fill();
    ASSERT_EQ(rec.calls.size(), 1u);
    const vecpath::Paint& p = rec.calls[0].paint;
    const float* m = p.xform;
    const float det = m[0] * m[3] - m[2] * m[1];
    auto t_at = [&](float x, float y) {
        const float dx = x - m[4], dy = y - m[5];
        const float px = (m[3] * dx - m[2] * dy) / det;
        const float py = (-m[1] * dx + m[0] * dy) / det;
        const float kx = std::fabs(px) - (p.extent[0] - p.radius);
        const float ky = std::fabs(py) - (p.extent[1] - p.radius);
        const float d = std::min(std::max(kx, ky), 0.0f) + std::hypot(std::max(kx, 0.0f), std::max(ky, 0.0f)) -
                        p.radius;
        return std::clamp((d + p.feather * 0.5f) / p.feather, 0.0f, 1.0f);
    };
    EXPECT_NEAR(t_at(10, 20), 0.0f, 1e-3f);
    EXPECT_NEAR(t_at(60, 25), 0.5f, 1e-3f);
    EXPECT_NEAR(t_at(110, 20), 1.0f, 1e-3f);
}

TEST(VecpathContext, FailedBackEndCreationDestroysItAndGivesNoContext)
{
    Recorder rec;
    rec.failCreate = true;
    EXPECT_EQ(vecpath::create_context(rec.callbacks(), vecpath::EDGE_ANTIALIAS), nullptr);
    EXPECT_EQ(rec.events, std::vector<std::string>{"delete"});
}

TEST_F(ContextFixture, FramesFlushCancelAndEmptyPathsDrawNothing)
{
    ctx->beginPath();
    ctx->fill();
    ctx->stroke();
    ctx->moveTo(5, 5);
    ctx->lineTo(5, 5);
    ctx->stroke();
    EXPECT_TRUE(rec.calls.empty());
    ctx->cancelFrame();
    ctx->endFrame();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"viewport", "cancel", "flush"}));
}

// ---- Text ----

struct TextFixture : ContextFixture {
    std::vector<unsigned char> fontData;
    int font = -1;
    void SetUp() override
    {
        ContextFixture::SetUp();
        fontData = read_system_font();
        if (fontData.empty()) {
            GTEST_SKIP() << "DejaVuSans.ttf (fonts-dejavu-core) is not installed";
        }
        font = ctx->createFontMem("sans", fontData.data(), fontData.size());
        ASSERT_GE(font, 0);
        ctx->fontFaceId(font);
        ctx->fontSize(16.0f);
    }
};

std::vector<std::string> Logged;
void collect_log(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    Logged.emplace_back(buffer);
}

TEST_F(TextFixture, RejectsDataThatIsNoFont)
{
    const unsigned char junk[64] = {0, 1, 0, 0, 1, 2, 3};
    EXPECT_EQ(ctx->createFontMem("junk", junk, sizeof(junk)), -1);
    EXPECT_EQ(ctx->createFontMem("short", fontData.data(), 12), -1);
}

TEST_F(TextFixture, MetricsSpanTheSizeFromDescenderToAscender)
{
    float asc, desc, line;
    ctx->textMetrics(&asc, &desc, &line);
    EXPECT_GT(asc, 0.0f);
    EXPECT_LT(desc, 0.0f);
    EXPECT_NEAR(asc - desc, 16.0f, 1e-3f);
    EXPECT_GE(line, asc - desc);
    // In user units: the same under a scale.
    ctx->scale(2, 2);
    float asc2;
    ctx->textMetrics(&asc2, nullptr, nullptr);
    EXPECT_NEAR(asc2, asc, 1e-3f);
}

TEST_F(TextFixture, GlyphsLandOnWholePixelsAndAdvanceAsMeasured)
{
    const char* s = "Hello, World";
    const float adv = ctx->textAdvance(0, 0, s, nullptr);
    const float end = ctx->text(10.3f, 20.0f, s, nullptr);
    EXPECT_FLOAT_EQ(end - 10.3f, adv);
    EXPECT_EQ(adv, std::floor(adv)) << "advances are whole pixels at scale 1";

    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& call = rec.calls[0];
    EXPECT_EQ(call.kind, "triangles");
    EXPECT_EQ(call.paint.image, ctx->fontAtlasImage());
    // Eleven visible glyphs (the space has no bitmap), six vertices each.
    EXPECT_EQ(call.triangles.size(), 11u * 6u);
    for (const Vertex& v : call.triangles) {
        EXPECT_EQ(v.x, std::floor(v.x));
        EXPECT_EQ(v.y, std::floor(v.y));
    }
    // The atlas was uploaded with the glyphs' coverage.
    const auto& atlas = rec.images.at(call.paint.image);
    EXPECT_EQ(atlas.type, vecpath::TEXTURE_ALPHA);
    EXPECT_GE(atlas.updates, 1);
    EXPECT_GT(std::count_if(atlas.pixels.begin(), atlas.pixels.end(), [](unsigned char c) { return c > 200; }), 50);

    // Same text again: no new glyphs, no upload.
    const int image = call.paint.image;
    const int updates = atlas.updates;
    ctx->text(0, 0, s, nullptr);
    EXPECT_EQ(rec.images.at(image).updates, updates);

    // Letter spacing adds after every character.
    ctx->textLetterSpacing(2.0f);
    EXPECT_FLOAT_EQ(ctx->textAdvance(0, 0, s, nullptr), adv + 2.0f * 12);
}

TEST_F(TextFixture, MeasuresAsRenderedUnderAScale)
{
    const char* s = "Measure me";
    ctx->save();
    ctx->scale(1.5f, 1.5f);
    const float scaled = ctx->textAdvance(0, 0, s, nullptr);
    const float end = ctx->text(0, 0, s, nullptr);
    ctx->restore();
    EXPECT_FLOAT_EQ(end, scaled);
    // Whole pixels at 24 px, given back in user units.
    EXPECT_FLOAT_EQ(scaled * 1.5f, std::round(scaled * 1.5f));
    EXPECT_NEAR(scaled, ctx->textAdvance(0, 0, s, nullptr), 5.0f);
}

TEST_F(TextFixture, MissingCharactersAreLoggedOnce)
{
    Logged.clear();
    vecpath::set_log_function(collect_log);
    ctx->textAdvance(0, 0, "\xe4\xb8\x80\xe4\xb8\x80", nullptr); // U+4E00 twice
    vecpath::set_log_function(nullptr);
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Logged[0], "WARNING: A font character is probably missing. Unicode decimal index is 19968.\n");
}

TEST_F(TextFixture, FlippedTransformsKeepGlyphsUpright)
{
    // A render target is drawn upside down: origin at the bottom, y scaled by -1.
    ctx->translate(0, 100);
    ctx->scale(1, -1);
    ctx->text(10, 10, "T", nullptr);
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& tris = rec.calls[0].triangles;
    ASSERT_EQ(tris.size(), 6u);
    // The glyph's top texture row lands on the larger device y.
    const auto top = std::min_element(tris.begin(), tris.end(), [](const Vertex& a, const Vertex& b) {
        return a.v < b.v;
    });
    const auto bottom = std::max_element(tris.begin(), tris.end(), [](const Vertex& a, const Vertex& b) {
        return a.v < b.v;
    });
    EXPECT_GT(top->y, bottom->y);
    EXPECT_LE(top->y, 90.0f);
}

TEST_F(TextFixture, AFullAtlasGrowsAndTheOldImageGoesAtFrameEnd)
{
    // Enough distinct large glyphs to overflow 512 x 512.
    ctx->fontSize(90.0f);
    std::string all;
    for (char c = 33; c < 127; ++c) {
        all.push_back(c);
    }
    ctx->text(0, 0, all.c_str(), nullptr);
    const int atlas = ctx->fontAtlasImage();
    EXPECT_GT(rec.images.at(atlas).w, 512);
    EXPECT_GE(rec.images.size(), 2u);
    std::size_t drawn = 0;
    for (const auto& c : rec.calls) {
        drawn += c.triangles.size();
    }
    EXPECT_EQ(drawn, 94u * 6u);
    ctx->endFrame();
    EXPECT_EQ(rec.images.size(), 1u);
    EXPECT_EQ(rec.images.begin()->first, atlas);
}

// The code points the renderer reads from bytes.
std::vector<unsigned int> decoded(const std::string& bytes)
{
    std::vector<unsigned int> out;
    const char* end = bytes.data() + bytes.size();
    for (const char* p = bytes.data(); p < end;) {
        out.push_back(vecpath::text_next_codepoint(p, end));
    }
    return out;
}

// The shortest UTF-8 form of a code point, as utfcpp writes it.
std::string utf8_of(unsigned int cp)
{
    std::string out;
    utf8::unchecked::append(cp, std::back_inserter(out));
    return out;
}

// Text is UTF-8, and a byte that starts no well-formed sequence (a lone
// continuation byte, a cut or overlong sequence, an encoded surrogate, a
// value past U+10FFFF) is its Latin-1 character, the bytes after it read
// afresh: nothing stalls, nothing is skipped.
TEST(VecpathText, ReadsUtf8AndAByteOfNoSequenceAsItsLatin1Character)
{
    const struct {
        const char* bytes;
        std::vector<unsigned int> read;
    } cases[] = {
        {"Ace", {'A', 'c', 'e'}},
        {"Jos\xc3\xa9", {'J', 'o', 's', 0xE9}},
        {"Jos\xe9", {'J', 'o', 's', 0xE9}},
        {"\xe2\x80\x8b", {0x200B}},
        {"\xf3\xa0\x84\x80", {0xE0100}},
        {"\xf4\x8f\xbf\xbf", {0x10FFFF}},
        {"\x80\xbf", {0x80, 0xBF}},
        {"\xc3", {0xC3}},
        {"\xe2\x80", {0xE2, 0x80}},
        {"\xc3x", {0xC3, 'x'}},
        {"\xc0\xaf", {0xC0, 0xAF}},
        {"\xe0\x80\xaf", {0xE0, 0x80, 0xAF}},
        {"\xed\xa0\x80", {0xED, 0xA0, 0x80}},
        {"\xf4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
        {"\xf8\x88\x80\x80\x80", {0xF8, 0x88, 0x80, 0x80, 0x80}},
        {"\xe9\x80\x80", {0x9000}}, // Latin-1 "é" and two C1 controls read as one sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decoded(c.bytes), c.read);
    }

    // Random bytes: each read takes one byte for itself, or a well-formed
    // sequence whose value encodes back to exactly the bytes it took.
    std::mt19937 random(17);
    for (int n = 0; n < 2000; ++n) {
        std::string bytes;
        for (int i = std::uniform_int_distribution<int>(1, 12)(random); i > 0; --i) {
            bytes += static_cast<char>(std::uniform_int_distribution<int>(0x70, 0xFF)(random));
        }
        const char* end = bytes.data() + bytes.size();
        for (const char* p = bytes.data(); p < end;) {
            const char* at = p;
            const unsigned int cp = vecpath::text_next_codepoint(p, end);
            ASSERT_GT(p, at);
            ASSERT_LE(p, end);
            const std::string took(at, p);
            if (took.size() == 1) {
                EXPECT_EQ(cp, static_cast<unsigned char>(*at));
                // No code point's UTF-8 form starts here.
                for (std::size_t length = 2; length <= 4 && at + length <= end; ++length) {
                    unsigned int value = static_cast<unsigned char>(*at) & (0x7F >> length);
                    for (std::size_t i = 1; i < length; ++i) {
                        value = (value << 6) | (static_cast<unsigned char>(at[i]) & 0x3F);
                    }
                    const bool scalar = value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
                    EXPECT_FALSE(scalar && utf8_of(value) == std::string(at, at + length)) << "length " << length;
                }
            } else {
                EXPECT_FALSE(cp >= 0xD800 && cp <= 0xDFFF);
                EXPECT_EQ(utf8_of(cp), took);
            }
        }
    }
}

} // namespace
