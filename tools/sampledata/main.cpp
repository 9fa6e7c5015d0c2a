// sampledata <data folder>
// Writes the generated files of the sample game's data folder: the interface
// files graphics start-up looks for (the web cursor animation "cursorweb.ani",
// an arrow that blinks between two shades, the high-resolution interface
// marker "2_ChoosePilot-m.pcx" and the window icon "app_icon_sse.png", the
// picture of the sample HTML/CSS screen "sample_badge.png"; the
// popup's backgrounds "Pop2" and "Pop3", its choice buttons "Pop_00" to
// "Pop_04", its slider knob "slider", each also in its "2_" form for the
// 1024-wide layout, and the text box cursor "cursor1"), the
// weapon explosion "ExpSmall.ani" with its smaller level "ExpSmall_1.ani", the
// sound files the sample sound table names (tones: short WAV files for clicks,
// shots and hits, OGG files for the longer loops), the voice of the sample
// mission's welcome message and the music the sample music table names; the
// starfield table "stars.tbl" with the sample mission's sun and background
// bitmap and both motion debris sets, their images, the three old-style
// nebula shells ("NebulaNN.neb"), and the full nebula's tables "nebula.tbl"
// and "lightning.tbl" with their textures, poofs and bolt images; the
// bitmaps the sample weapon tables name (bolts, glows, a trail, beam sections
// with their muzzle glow and sparks); and the HUD gauge frames the sample HUD
// gauges table names.
#include "aniwriter.h"
#include "imagewriters.h"
#include "mediawriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Side of the square cursor in pixels. The header and the pixel buffer both use it, and the arrow
// of 8 by 12 pixels must fit inside.
constexpr int CURSOR_SIZE = 16;

// Replaces an existing file but creates no folders, so the target folder must be there already. A
// stream that failed to open stays failed through the write, and the result is false.
bool write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// An arrow pointing up and left: 0 transparent, 1 outline, fill elsewhere.
std::vector<uint8_t> cursor_frame(uint8_t fill)
{
    std::vector<uint8_t> pixels(CURSOR_SIZE * CURSOR_SIZE, 0);
    for (int y = 0; y < 12; ++y) {
        // Row y is y + 1 pixels wide until the width stops at 8: row 3 covers x 0 to 3, row 11
        // covers x 0 to 7. This gives the slanted right side.
        for (int x = 0; x <= y && x < 8; ++x) {
            // The outline is the left column, the diagonal, the column where the width stops and
            // the bottom row. In row 9, x 0 and 7 are outline and 1 to 6 are fill.
            const bool edge = x == 0 || x == y || x == 7 || y == 11;
            pixels[static_cast<size_t>(y * CURSOR_SIZE + x)] = edge ? 1 : fill;
        }
    }
    return pixels;
}

// Encodes two frames that differ only in the fill index, 2 and then 3, which makes the blink; at 5
// frames a second each shows for 0.2 seconds. An empty result means failure, with the reason in
// error.
std::string cursor_ani(std::string* error)
{
    aniwriter::Header header;
    header.fps = 5;
    header.width = CURSOR_SIZE;
    header.height = CURSOR_SIZE;
    header.palette.fill(0);
    // The position in this list is the pixel value cursor_frame writes: 0 ground, 1 outline, 2 and
    // 3 the two fills. Reordering the colours changes the picture.
    const uint8_t colours[][3] = {{0, 255, 0}, {0, 0, 0}, {255, 255, 255}, {160, 200, 255}};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The palette is one flat run of red, green and blue bytes, so the green of colour 2
            // is at 2 * 3 + 1 = 7.
            header.palette[static_cast<size_t>(i * 3 + c)] = colours[i][c];
        }
    }
    std::string file;
    if (!aniwriter::build_frames(header, aniwriter::METHOD_STD_NOSKIP, {cursor_frame(2), cursor_frame(3)}, file,
            error)) {
        return {};
    }
    return file;
}

std::string marker_pcx()
{
    imagewriters::PcxImage image;
    image.width = 4;
    image.height = 4;
    // All 16 pixels use colour 1, whose three bytes are palette[3] to palette[5], set to a light
    // grey below.
    image.indices.assign(16, 1);
    image.palette[3] = image.palette[4] = image.palette[5] = 200;
    return imagewriters::pcx_encode(image);
}

std::string icon_png()
{
    imagewriters::PngImage image;
    image.width = 32;
    image.height = 32;
    image.colour = imagewriters::PNG_RGBA;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Whole-number test for a disc of radius 15 around (16, 16). On the middle row x = 2
            // is inside (196 < 225) and x = 1 is not (225 is not less than 225), so a clear margin
            // stays around it.
            const bool disc = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 15 * 15;
            // Samples go in as red, green, blue, alpha for each pixel, row by row; outside the
            // disc all four are 0.
            image.samples.push_back(disc ? 40 : 0);
            image.samples.push_back(disc ? 90 : 0);
            image.samples.push_back(disc ? 200 : 0);
            image.samples.push_back(disc ? 255 : 0);
        }
    }
    return imagewriters::png_encode(image);
}

// The sample HTML/CSS screen's picture: one opaque colour, so that a test
// finds it on the screen where the document places it.
std::string badge_png()
{
    imagewriters::PngImage image;
    image.width = 24;
    image.height = 24;
    image.colour = imagewriters::PNG_RGBA;
    // The order of the pixels does not matter here as they are all alike; 24 * 24 pixels of four
    // samples make 2304 samples.
    for (int i = 0; i < 24 * 24; ++i) {
        image.samples.push_back(230);
        image.samples.push_back(180);
        image.samples.push_back(40);
        image.samples.push_back(255);
    }
    return imagewriters::png_encode(image);
}

// The header of a square animation whose palette holds five colours, index 0
// the transparent ground.
aniwriter::Header five_colour_header(int size, int fps, const std::array<std::array<uint8_t, 3>, 5>& colours)
{
    aniwriter::Header header;
    header.fps = static_cast<uint16_t>(fps);
    header.width = static_cast<int16_t>(size);
    header.height = static_cast<int16_t>(size);
    // Only entries 0 to 4 are filled below, so the rest of the palette stays black. Frames that
    // use this header should hold no index above 4.
    header.palette.fill(0);
    for (size_t i = 0; i < colours.size(); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            header.palette[i * 3 + c] = colours[i][c];
        }
    }
    return header;
}

// An explosion: a disc of fire growing over four frames and fading to smoke,
// on a transparent (palette index 0) ground.
std::string explosion_ani(int size, std::string* error)
{
    const aniwriter::Header header =
        five_colour_header(size, 20, {{{0, 255, 0}, {255, 240, 160}, {255, 160, 40}, {200, 60, 20}, {90, 80, 80}}});
    std::vector<std::vector<uint8_t>> frames;
    // The middle of the pixel grid: for size 32 it is 15.5, between pixels 15 and 16, so the disc
    // is the same on both sides.
    const float centre = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int f = 0; f < 4; ++f) {
        // A quarter of the full radius is added each frame: 4, 8, 12 and 16 pixels for size 32.
        // The last disc touches the edges of the picture.
        const float radius = static_cast<float>(size) * 0.5f * static_cast<float>(f + 1) / 4.0f;
        std::vector<uint8_t> pixels(static_cast<size_t>(size * size), 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) - centre;
                const float dy = static_cast<float>(y) - centre;
                const float d = dx * dx + dy * dy;
                if (d <= radius * radius) {
                    // Hot core, cooler rim; the last frame is smoke.
                    const int band = d <= radius * radius * 0.25f ? 1 : d <= radius * radius * 0.6f ? 2 : 3;
                    // The limits compare squared distances, so 0.25 is half the radius and 0.6
                    // about 0.77 of it. Frame 3 ignores the bands and uses the grey of index 4
                    // throughout.
                    pixels[static_cast<size_t>(y * size + x)] = static_cast<uint8_t>(f == 3 ? 4 : band);
                }
            }
        }
        frames.push_back(std::move(pixels));
    }
    std::string file;
    // The encoder's failure becomes an empty string, which main tests for; error then holds the
    // reason.
    if (!aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, frames, file, error)) {
        return {};
    }
    return file;
}

// A HUD gauge frame set: an outlined box per frame on a transparent ground; with quadrants, frame i lights quadrant i % 4 and the
// second half of the frames is the bright set.
std::string hud_ani(int w, int h, int frames, bool quadrants, std::string* error)
{
    aniwriter::Header header;
    header.fps = 10;
    header.width = static_cast<int16_t>(w);
    header.height = static_cast<int16_t>(h);
    header.palette.fill(0);
    // Index 0 is the transparent green; 1 the outline grey, 2 the bright white.
    const uint8_t colours[][3] = {{0, 255, 0}, {180, 180, 180}, {255, 255, 255}};
    // Colours three and up stay black from the fill above; the pixels written below use only 0, 1
    // and 2.
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            header.palette[static_cast<size_t>(i * 3 + c)] = colours[i][c];
        }
    }
    std::vector<std::vector<uint8_t>> set;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
        // The brighter ink applies only to quadrant sets. With 8 frames, frames 0 to 3 use the
        // grey and 4 to 7 the white, so frame i + 4 is the bright form of frame i.
        const uint8_t ink = static_cast<uint8_t>(quadrants && f >= frames / 2 ? 2 : 1);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The plain case is an outline one pixel wide. It stands for even frames without
                // quadrants; the branches below replace it for the others.
                bool on = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                if (quadrants) {
                    // Quadrants: top, left, right, bottom edges.
                    const int q = f % 4;
                    // One edge strip, two pixels thick, takes the place of the whole outline.
                    // Frame 5 of 8 has q = 1, so it shows the left strip in white.
                    on = (q == 0 && y <= 1) || (q == 1 && x <= 1) || (q == 2 && x >= w - 2) || (q == 3 && y >= h - 2);
                } else if (f % 2 == 1) {
                    // Odd frames: a filled box (the gauges that flash).
                    on = true;
                }
                // Pixels that are off keep index 0, the transparent ground set when the buffer was
                // made.
                if (on) {
                    pixels[static_cast<size_t>(y * w + x)] = ink;
                }
            }
        }
        set.push_back(std::move(pixels));
    }
    std::string file;
    // An empty result tells main that the set failed, which its chain of gauges relies on.
    if (!aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, set, file, error)) {
        return {};
    }
    return file;
}

// A popup background: a dark blue panel with a light edge two pixels wide.
std::string popup_background_pcx(int w, int h)
{
    imagewriters::PcxImage image;
    image.width = w;
    image.height = h;
    image.indices.assign(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The edge takes the two outer rows and columns on each side: for a width of 443, x 0,
            // 1, 441 and 442.
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            image.indices[static_cast<size_t>(y * w + x)] = edge ? 1 : 0;
        }
    }
    // Index 0 is the panel and 1 the edge, matching the values written in the loop above.
    const uint8_t colours[][3] = {{20, 30, 70}, {120, 140, 200}};
    for (int i = 0; i < 2; ++i) {
        for (int c = 0; c < 3; ++c) {
            image.palette[static_cast<size_t>(i * 3 + c)] = colours[i][c];
        }
    }
    return imagewriters::pcx_encode(image);
}

// An interface control's states, one frame each: an outlined box filled
// darker in frame 0 (normal), lighter in frame 1 (highlighted) and brightest
// in frame 2 (pressed), on a transparent ground.
std::string control_ani(int w, int h, int frames, std::string* error)
{
    aniwriter::Header header;
    header.fps = 10;
    header.width = static_cast<int16_t>(w);
    header.height = static_cast<int16_t>(h);
    header.palette.fill(0);
    // Index 0 is the ground, 1 the outline, and 2 to 4 the fills from dark to bright that the
    // frames step through.
    const uint8_t colours[][3] = {{0, 255, 0}, {200, 200, 200}, {60, 80, 120}, {90, 130, 190}, {150, 190, 250}};
    for (int i = 0; i < 5; ++i) {
        for (int c = 0; c < 3; ++c) {
            header.palette[static_cast<size_t>(i * 3 + c)] = colours[i][c];
        }
    }
    std::vector<std::vector<uint8_t>> set;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
        // Frames 0, 1 and 2 use the fills 2, 3 and 4. The remainder keeps the index inside the
        // five colours for longer sets, which would start again at the dark fill.
        const uint8_t fill = static_cast<uint8_t>(2 + f % 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                // The outline and fill together cover the whole box, so no pixel keeps the ground
                // colour that the buffer starts with.
                pixels[static_cast<size_t>(y * w + x)] = edge ? 1 : fill;
            }
        }
        set.push_back(std::move(pixels));
    }
    std::string file;
    if (!aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, set, file, error)) {
        return {};
    }
    return file;
}

// The popup's pictures for both interface resolutions: backgrounds for two
// and three choices, the five choice button sets, the scroll slider's knob,
// and the text box's cursor.
bool popup_files(std::vector<std::pair<std::string, std::string>>& files, std::string* error)
{
    files.emplace_back("Pop2.pcx", popup_background_pcx(443, 163));
    files.emplace_back("Pop3.pcx", popup_background_pcx(443, 163));
    files.emplace_back("2_Pop2.pcx", popup_background_pcx(658, 232));
    files.emplace_back("2_Pop3.pcx", popup_background_pcx(658, 232));
    for (int i = 0; i < 5; ++i) {
        // The number becomes the last digit of a fixed "Pop_0" name, which works for 0 to 9.
        const std::string n = std::to_string(i);
        files.emplace_back("Pop_0" + n + ".ani", control_ani(30, 25, 3, error));
        files.emplace_back("2_Pop_0" + n + ".ani", control_ani(48, 40, 3, error));
    }
    files.emplace_back("slider.ani", control_ani(15, 20, 3, error));
    files.emplace_back("2_slider.ani", control_ani(30, 32, 3, error));
    files.emplace_back("cursor1.ani", control_ani(2, 14, 2, error));
    // The results are checked in one pass after all are built, since control_ani marks failure
    // with an empty string. One empty picture is enough to reject the whole set.
    for (const auto& file : files) {
        if (file.second.empty()) {
            return false;
        }
    }
    return true;
}

// A mono tone at 22050 Hz.
mediawriter::Sound sample_tone(double seconds, double frequency)
{
    // The length is given in samples and any fraction is cut: 0.12 seconds is 2646 samples, and
    // 0.05 seconds is 1102 of 1102.5.
    return mediawriter::tone(22050, 1, static_cast<int>(seconds * 22050), frequency, 0.4);
}

// Fills the list for the sounds folder and gives the welcome voice back separately, because main
// writes it to another folder. Only the OGG encoder reports failure here; on false the list may be
// partly filled and must not be used.
bool sound_files(std::vector<std::pair<const char*, std::string>>& sounds, std::string& voice, std::string* error)
{
    // This assignment replaces whatever the list held before; the loops are then added behind the
    // WAV files.
    sounds = {
        {"beep.wav", mediawriter::wav_encode(sample_tone(0.12, 880.0))},
        {"click.wav", mediawriter::wav_encode(sample_tone(0.05, 1320.0))},
        {"alarm.wav", mediawriter::wav_encode(sample_tone(0.5, 440.0))},
        {"laser.wav", mediawriter::wav_encode(sample_tone(0.25, 660.0))},
        {"impact.wav", mediawriter::wav_encode(sample_tone(0.3, 180.0))},
        {"impact2.wav", mediawriter::wav_encode(sample_tone(0.3, 150.0))},
        {"flyby.wav", mediawriter::wav_encode(sample_tone(0.4, 300.0))},
    };
    struct Loop {
        const char* name;
        double seconds;
        double frequency;
    };
    // Whole seconds at these whole-number frequencies hold a whole number of cycles (110 in
    // engine.ogg, 140 in ambient.ogg), so the tone's end meets its start when it repeats.
    for (const Loop& loop : {Loop{"engine.ogg", 1.0, 110.0}, Loop{"ambient.ogg", 2.0, 70.0}}) {
        std::string ogg;
        if (!mediawriter::ogg_encode(sample_tone(loop.seconds, loop.frequency), 1.0, ogg, error)) {
            return false;
        }
        sounds.emplace_back(loop.name, ogg);
    }
    return mediawriter::ogg_encode(sample_tone(1.5, 220.0), 1.0, voice, error);
}

// A disc of the colour whose alpha falls off towards its rim (power sets how
// soft the edge is), on a transparent square.
std::string disc_png(int size, uint8_t r, uint8_t g, uint8_t b, double power)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(size);
    image.height = static_cast<uint32_t>(size);
    image.colour = imagewriters::PNG_RGBA;
    const double half = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the centre as a fraction of the radius, measured at the middle of the
            // pixel. For size 8, pixel (3, 3) is 0.5 away on each axis, which gives 0.177.
            const double d = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
            // The test for d >= 1.0 also guards std::pow, which has no real result for a negative
            // base and a fractional power such as 0.6. Halfway out, power 2.0 leaves an alpha of
            // 0.25 and power 0.6 about 0.66.
            const double a = d >= 1.0 ? 0.0 : std::pow(1.0 - d, power);
            // The colour is the same everywhere, even on fully transparent pixels; the alpha alone
            // draws the disc.
            image.samples.push_back(r);
            image.samples.push_back(g);
            image.samples.push_back(b);
            // Adding 0.5 rounds to the nearest step. As a is at most 1, the sum is at most 255.5,
            // which still becomes 255 and fits the byte.
            image.samples.push_back(static_cast<uint8_t>(a * 255.0 + 0.5));
        }
    }
    return imagewriters::png_encode(image);
}

// A bolt of light for a weapon in flight: an upright ellipse of the colour
// whose alpha falls off from its centre line, on a transparent ground.
std::string bolt_png(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.colour = imagewriters::PNG_RGBA;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Both offsets run from -1 to 1 across the picture, whatever its shape, so d < 1 is an
            // ellipse that fills it. For a width of 16, x = 7 gives dx = -0.0625.
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0);
            const double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = dx * dx + dy * dy;
            // The second factor makes the bolt fade sideways faster than lengthwise. Outside the
            // ellipse 1.0 - d would be negative, so the alpha is set to 0 there.
            const double a = d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - std::fabs(dx));
            // A white-hot core.
            const double core = std::max(0.0, 1.0 - 3.0 * std::fabs(dx));
            image.samples.push_back(static_cast<uint8_t>(r + (255 - r) * core + 0.5));
            image.samples.push_back(static_cast<uint8_t>(g + (255 - g) * core + 0.5));
            image.samples.push_back(static_cast<uint8_t>(b + (255 - b) * core + 0.5));
            image.samples.push_back(static_cast<uint8_t>(a * 255.0 + 0.5));
        }
    }
    return imagewriters::png_encode(image);
}

// A band that repeats along x (a beam section or a trail): the colour is
// brightest on the middle row and its alpha falls off towards the edges
// (power sets how soft they are).
std::string band_png(int w, int h, uint8_t r, uint8_t g, uint8_t b, double power)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.colour = imagewriters::PNG_RGBA;
    for (int y = 0; y < h; ++y) {
        // Distance of the row's middle from the centre line, 0 to 1. It stays below 1 (0.875 for
        // the first of 8 rows), so std::pow gets a positive base without the test disc_png needs.
        const double dy = std::fabs((y + 0.5 - h / 2.0) / (h / 2.0));
        const double a = std::pow(1.0 - dy, power);
        for (int x = 0; x < w; ++x) {
            // A faint ripple along the band.
            const double ripple = 0.85 + 0.15 * std::cos(x * 6.28318530717958647692 / w);
            image.samples.push_back(r);
            image.samples.push_back(g);
            image.samples.push_back(b);
            image.samples.push_back(static_cast<uint8_t>(a * ripple * 255.0 + 0.5));
        }
    }
    return imagewriters::png_encode(image);
}

// The sparks that travel along a beam: a dot that shrinks and fades over
// four frames, on a transparent (palette index 0) ground.
std::string spark_ani(int size, std::string* error)
{
    // Colours 1 to 4 go from white to dark blue, in the order the frames use them; the fading is
    // done by colour, as the pixels are either drawn or transparent.
    const aniwriter::Header header =
        five_colour_header(size, 15, {{{0, 255, 0}, {255, 255, 255}, {200, 220, 255}, {120, 150, 255}, {60, 80, 200}}});
    std::vector<std::vector<uint8_t>> frames;
    const float centre = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int f = 0; f < 4; ++f) {
        // The radius shrinks by a quarter of the full size each frame: 4, 3, 2 and 1 pixels for
        // size 8.
        const float radius = static_cast<float>(size) * 0.5f * static_cast<float>(4 - f) / 4.0f;
        std::vector<uint8_t> pixels(static_cast<size_t>(size * size), 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) - centre;
                const float dy = static_cast<float>(y) - centre;
                // The centre lies between pixels (3.5 for size 8), so the last frame, with radius
                // 1, still lights the four pixels around it.
                if (dx * dx + dy * dy <= radius * radius) {
                    // Each frame has a single colour, index f + 1; index 0 stays reserved for the
                    // ground.
                    pixels[static_cast<size_t>(y * size + x)] = static_cast<uint8_t>(1 + f);
                }
            }
        }
        frames.push_back(std::move(pixels));
    }
    std::string file;
    if (!aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, frames, file, error)) {
        return {};
    }
    return file;
}

// An opaque cloud of violet bands fading to black at the edges.
std::string nebula_png()
{
    constexpr int size = 128;
    imagewriters::PngImage image;
    image.width = size;
    image.height = size;
    // No alpha channel, so each pixel has three samples, not four as in the other PNG pictures
    // here.
    image.colour = imagewriters::PNG_RGB;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - 64.0, y - 64.0) / 64.0;
            // Full at the centre and 0 from a distance of 64 pixels on, so the corners are pure
            // black.
            const double fade = d >= 1.0 ? 0.0 : 1.0 - d;
            // Stays between 0.2 and 1.0, so no channel goes negative and none passes its factor
            // (150, 60 or 200) before the cast. The uneven weights of x and y slant the bands.
            const double band = 0.6 + 0.4 * std::sin(x * 0.15 + y * 0.07);
            image.samples.push_back(static_cast<uint8_t>(150.0 * fade * band));
            image.samples.push_back(static_cast<uint8_t>(60.0 * fade * band));
            image.samples.push_back(static_cast<uint8_t>(200.0 * fade * band));
        }
    }
    return imagewriters::png_encode(image);
}

// An old-style nebula shell: rows x columns points on the (u, v) grid with a
// brightness pattern that the variant shifts, and two triangles per grid cell.
std::string nebula_shell(int variant)
{
    // With 5 rows and 8 columns the shell has 40 points and 4 * 7 * 2 = 56 triangles. Both counts
    // go into the header ahead of the lists, so they must match what the loops below write.
    constexpr int rows = 5;
    constexpr int columns = 8;
    std::string out = "NEBU";
    imagewriters::put_le32(out, 100);
    imagewriters::put_le32(out, rows * columns);
    imagewriters::put_le32(out, (rows - 1) * (columns - 1) * 2);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Dividing by one less than the count makes the first point 0 and the last exactly 1;
            // two columns or rows are the least that works.
            const float u = static_cast<float>(c) / (columns - 1);
            const float v = static_cast<float>(r) / (rows - 1);
            uint32_t bits = 0;
            // put_le32 writes whole numbers, so the float's bit pattern is copied over first. A
            // cast would turn 0.5 into 0, while the copy keeps it as 0x3F000000.
            std::memcpy(&bits, &u, 4);
            imagewriters::put_le32(out, bits);
            std::memcpy(&bits, &v, 4);
            imagewriters::put_le32(out, bits);
            // The remainder keeps the brightness within 0 to 31. Row 1, column 2 of variant 1
            // gives 7 + 6 + 11 = 24.
            imagewriters::put_le32(out, static_cast<uint32_t>((r * 7 + c * 3 + variant * 11) % 32));
        }
    }
    // Stops one row and one column early, because a cell also uses the next ones. The last cell
    // starts at point 30 and reaches point 39, the last of the 40.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const uint32_t p = static_cast<uint32_t>(r * columns + c);
            // Two triangles that share the cell's diagonal and run the same way round: the first
            // cell gives 0, 1, 8 and 1, 9, 8.
            for (uint32_t index : {p, p + 1, p + columns, p + 1, p + columns + 1, p + columns}) {
                imagewriters::put_le32(out, index);
            }
        }
    }
    return out;
}

// The names here carry no extension and belong to pictures main writes to the effects folder, such
// as Nebula1.png, SunWhiteGlow.png and debris01.png. Renaming one side means renaming the other.
const char* const Stars_table = R"(; The sample game's starfield: the sun and the background bitmap of the
; sample mission, and the motion debris images.
#Background Bitmaps

$Bitmap: Nebula1

#end

#Suns

$Sun: SunWhite
$Sunglow: SunWhiteGlow
$SunRGBI: 1.0 1.0 0.95 1.0
$SunSpecularRGB: 1.0 1.0 1.0

#end

#Motion Debris

$Debris: debris01
$Debris: debris02
$Debris: debris03
$Debris: debris04

#end

$DebrisNeb: nebdeb01
$DebrisNeb: nebdeb02
$DebrisNeb: nebdeb03
$DebrisNeb: nebdeb04

#end
)";

// The sample soundtrack's patterns and the menu music: short tones, a pattern
// being two measures of 22050 samples.
bool music_files(std::vector<std::pair<const char*, std::string>>& music, std::string* error)
{
    struct Piece {
        const char* name;
        double seconds;
        double frequency;
    };
    // Pieces of 2.0 seconds give 44100 samples, the two measures of a pattern; the three 1.0
    // second pieces are one measure long. Each has its own pitch, so they can be told apart by
    // ear.
    const Piece pieces[] = {{"theme_normal.ogg", 2.0, 262.0}, {"theme_ally.ogg", 2.0, 330.0},
        {"theme_enemy.ogg", 2.0, 311.0}, {"theme_battle.ogg", 2.0, 392.0}, {"theme_brief.ogg", 2.0, 294.0},
        {"theme_success.ogg", 1.0, 523.0}, {"theme_average.ogg", 1.0, 440.0}, {"theme_failure.ogg", 1.0, 233.0}};
    for (const Piece& piece : pieces) {
        std::string ogg;
        if (!mediawriter::ogg_encode(sample_tone(piece.seconds, piece.frequency), 1.0, ogg, error)) {
            return false;
        }
        music.emplace_back(piece.name, ogg);
    }
    return true;
}

// A full nebula's texture: soft blue-violet noise in a palette whose entries
// the fog colour is averaged from.
std::string full_nebula_pcx(uint8_t r, uint8_t g, uint8_t b)
{
    constexpr int size = 64;
    imagewriters::PcxImage image;
    image.width = size;
    image.height = size;
    // Sixteen steps of the colour, from a sixteenth up to the full value: a red of 120 gives 7 in
    // entry 0 and 120 in entry 15. These are the only entries set here.
    for (int i = 0; i < 16; ++i) {
        image.palette[static_cast<std::size_t>(i * 3)] = static_cast<uint8_t>(r * (i + 1) / 16);
        image.palette[static_cast<std::size_t>(i * 3 + 1)] = static_cast<uint8_t>(g * (i + 1) / 16);
        image.palette[static_cast<std::size_t>(i * 3 + 2)] = static_cast<uint8_t>(b * (i + 1) / 16);
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The two waves add at most 0.5 either way, so the value stays within 0 to 1.
            const double wave = 0.5 + 0.25 * std::sin(x * 0.2) + 0.25 * std::cos(y * 0.13 + x * 0.05);
            // Scales to 0 to 15, just the palette entries filled above. More colours need both the
            // loop count and this factor changed.
            image.indices.push_back(static_cast<uint8_t>(std::lround(wave * 15.0)));
        }
    }
    return imagewriters::pcx_encode(image);
}

// Lists the textures by name without extension. main writes neb01 and neb02 as PCX files and
// poof01 to poof06 as PNG files, so an entry added here needs a picture there.
const char* const Nebula_table = R"(; The sample game's full nebula: its textures and the six cloud poofs.
+Nebula: neb01
+Nebula: neb02
#end

+Poof: poof01
+Poof: poof02
+Poof: poof03
+Poof: poof04
+Poof: poof05
+Poof: poof06
#end
)";

// The storms refer to the bolts by the names given in the first part, and both bolts share the
// pictures bolt01 and boltglow01 that main writes to the effects folder.
const char* const Lightning_table = R"(; The sample game's nebula lightning: two bolt types and two storms.
#Bolts begin

$Bolt: b_standard
+b_scale: 0.4
+b_shrink: 0.3
+b_poly_pct: 0.005
+b_rand: 0.3
+b_add: 3.0
+b_strikes: 3
+b_lifetime: 300
+b_noise: 0.05
+b_emp: 0.0 0.0
+b_texture: bolt01
+b_glow: boltglow01
+b_bright: 0.25

$Bolt: b_heavy
+b_scale: 0.6
+b_shrink: 0.4
+b_poly_pct: 0.01
+b_rand: 0.45
+b_add: 5.0
+b_strikes: 5
+b_lifetime: 600
+b_noise: 0.08
+b_emp: 20.0 2.5
+b_texture: bolt01
+b_glow: boltglow01
+b_bright: 0.4

#Bolts end

#Storms begin

$Storm: s_light
+bolt: b_standard
+flavor: 0.0 5.0 0.0
+random_freq: 1500 4000
+random_count: 1 2

$Storm: s_heavy
+bolt: b_standard
+bolt: b_heavy
+flavor: 0.0 15.0 5.0
+random_freq: 500 1500
+random_count: 2 4

#Storms end
)";

// The folder is joined to the name as it is, so it must end in a slash. The first file that cannot
// be written is named on stderr and ends the work; files written before it stay.
bool write_all(const std::string& folder, const std::vector<std::pair<const char*, std::string>>& files)
{
    for (const auto& file : files) {
        if (!write_bytes(folder + file.first, file.second)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), file.first);
            return false;
        }
    }
    return true;
}

} // namespace

// Builds all the pictures and sounds that can report an encoding error first and writes only
// afterwards, so such an error leaves the data folder untouched. Returns 2 for wrong usage, 1 for
// any failure and 0 when every file was written. The subfolders of the data folder must exist, as
// nothing here creates them.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string data = argv[1];

    std::string error;
    // The builders return the file's bytes, and an empty string stands for failure; this test is
    // repeated for each animation below.
    const std::string ani = cursor_ani(&error);
    if (ani.empty()) {
        std::fprintf(stderr, "cursor: %s\n", error.c_str());
        return 1;
    }
    const std::string beam_particle = spark_ani(8, &error);
    if (beam_particle.empty()) {
        std::fprintf(stderr, "beam particle: %s\n", error.c_str());
        return 1;
    }
    const std::string explosion = explosion_ani(32, &error);
    // The small version is skipped when the large one failed, so error keeps the first message and
    // one test covers both.
    const std::string explosion_small = explosion.empty() ? std::string() : explosion_ani(16, &error);
    if (explosion_small.empty()) {
        std::fprintf(stderr, "explosion: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::pair<const char*, std::string>> sounds;
    // Kept apart from the sounds because it goes to voice/special, not to the sounds folder.
    std::string voice;
    if (!sound_files(sounds, voice, &error)) {
        std::fprintf(stderr, "sounds: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::pair<const char*, std::string>> music;
    if (!music_files(music, &error)) {
        std::fprintf(stderr, "music: %s\n", error.c_str());
        return 1;
    }
    // Start of a chain: each gauge is built only if the one before it succeeded, so a failure
    // leaves all later strings empty and its message stays in error. A new gauge must test the one
    // before it and be tested by the one after it. The arguments are width, height, frame count
    // and whether the frames are quadrants.
    const std::string hud_time = hud_ani(56, 24, 1, false, &error);
    const std::string hud_kills = hud_time.empty() ? std::string() : hud_ani(96, 16, 1, false, &error);
    const std::string hud_lag = hud_kills.empty() ? std::string() : hud_ani(24, 12, 2, false, &error);
    // The only quadrant set: 8 frames are four edges in grey followed by the same four in white.
    const std::string hud_shield = hud_lag.empty() ? std::string() : hud_ani(32, 32, 8, true, &error);
    const std::string hud_toggle = hud_shield.empty() ? std::string() : hud_ani(62, 20, 4, false, &error);
    const std::string hud_ets = hud_toggle.empty() ? std::string() : hud_ani(10, 50, 3, false, &error);
    const std::string hud_energy = hud_ets.empty() ? std::string() : hud_ani(20, 96, 4, false, &error);
    const std::string hud_lead = hud_energy.empty() ? std::string() : hud_ani(40, 40, 3, false, &error);
    const std::string hud_leadsight = hud_lead.empty() ? std::string() : hud_ani(16, 16, 2, false, &error);
    const std::string hud_monitor = hud_leadsight.empty() ? std::string() : hud_ani(136, 156, 2, false, &error);
    const std::string hud_integrity = hud_monitor.empty() ? std::string() : hud_ani(8, 88, 2, false, &error);
    const std::string hud_wing_dot = hud_integrity.empty() ? std::string() : hud_ani(6, 6, 2, false, &error);
    const std::string hud_lock = hud_wing_dot.empty() ? std::string() : hud_ani(48, 48, 4, false, &error);
    const std::string hud_lockspin = hud_lock.empty() ? std::string() : hud_ani(64, 64, 4, false, &error);
    // This one small set is written under seven names later on, for the weapon link marks and two
    // threat marks.
    const std::string hud_link = hud_lockspin.empty() ? std::string() : hud_ani(12, 12, 2, false, &error);
    const std::string hud_link_arc = hud_link.empty() ? std::string() : hud_ani(40, 80, 2, false, &error);
    // The reticle (with its autoaim frame), the throttle's background,
    // foreground, afterburner and desired-speed frames, and the threat arcs.
    const std::string hud_reticle = hud_link_arc.empty() ? std::string() : hud_ani(40, 40, 2, false, &error);
    const std::string hud_throttle = hud_reticle.empty() ? std::string() : hud_ani(80, 230, 4, false, &error);
    const std::string hud_threat_arc = hud_throttle.empty() ? std::string() : hud_ani(36, 100, 3, false, &error);
    // Testing the end of the chain covers every gauge before it.
    if (hud_threat_arc.empty()) {
        std::fprintf(stderr, "hud: %s\n", error.c_str());
        return 1;
    }
    // Single-frame gauge backgrounds: name, width, height.
    const struct {
        // Points to a string literal, which lives as long as the program, so hud_backgrounds can
        // keep the pointer without a copy.
        const char* name;
        int w, h;
    } backgrounds[] = {
        {"sample_support.ani", 110, 28}, {"sample_head.ani", 164, 134}, {"sample_objective.ani", 150, 26},
        {"sample_dir_top.ani", 170, 12}, {"sample_dir_entry.ani", 170, 9}, {"sample_dir_bottom.ani", 170, 4},
        {"sample_comm_top.ani", 190, 12}, {"sample_comm_entry.ani", 190, 10}, {"sample_comm_bottom.ani", 190, 6},
        {"sample_damage_top.ani", 150, 25}, {"sample_damage_entry.ani", 150, 9},
        {"sample_damage_bottom.ani", 150, 4}, {"sample_cmeasure.ani", 60, 14}, {"sample_escort_top.ani", 160, 13},
        {"sample_escort_entry.ani", 160, 11}, {"sample_escort_bottom.ani", 160, 4}, {"sample_warhead.ani", 8, 8},
        {"sample_extra.ani", 180, 30}, {"sample_flightpath.ani", 42, 42}, {"sample_radar.ani", 192, 160},
        {"sample_wing_left.ani", 71, 40}, {"sample_wing_entry.ani", 35, 40}, {"sample_wing_right.ani", 10, 40},
        {"sample_wpn_ptop.ani", 140, 20}, {"sample_wpn_pmid.ani", 140, 12}, {"sample_wpn_pbot.ani", 140, 4},
        {"sample_wpn_stop.ani", 140, 12}, {"sample_wpn_smid.ani", 140, 9}, {"sample_wpn_sbot.ani", 140, 4},
        {"sample_list_first.ani", 140, 12}, {"sample_list_entry.ani", 140, 12}, {"sample_list_last.ani", 140, 4},
        {"sample_wpn_ptop_b.ani", 140, 20}, {"sample_wpn_pmid_b.ani", 140, 12}, {"sample_wpn_pbot_b.ani", 140, 4},
        {"sample_wpn_stop_b.ani", 140, 12}, {"sample_wpn_smid_b.ani", 140, 9}, {"sample_wpn_sbot_b.ani", 140, 4},
    };
    std::vector<std::pair<const char*, std::string>> hud_backgrounds;
    for (const auto& b : backgrounds) {
        // One frame without quadrants is frame 0, so each background is a plain outline of the
        // given size.
        hud_backgrounds.emplace_back(b.name, hud_ani(b.w, b.h, 1, false, &error));
        // Tested at once for each picture, so the loop ends at the first failure while error still
        // holds its message.
        if (hud_backgrounds.back().second.empty()) {
            std::fprintf(stderr, "hud: %s\n", error.c_str());
            return 1;
        }
    }
    // The names are put together at run time, so this list owns them as strings. write_all takes
    // literal names, which is why the popup has its own writing loop.
    std::vector<std::pair<std::string, std::string>> popup;
    if (!popup_files(popup, &error)) {
        std::fprintf(stderr, "popup: %s\n", error.c_str());
        return 1;
    }
    bool popup_written = true;
    for (const auto& file : popup) {
        // Once a write has failed, the left side is false and the remaining files are not tried.
        popup_written = popup_written && write_bytes(data + "/interface/" + file.first, file.second);
    }
    if (!popup_written) {
        std::fprintf(stderr, "cannot write the popup's pictures\n");
        return 1;
    }
    // The groups are written from left to right, and the first one that fails stops the rest,
    // leaving the earlier files in place. The names must match those in the tables above, and each
    // folder carries its closing slash because write_all only joins the two texts.
    const bool written = write_all(data + "/interface/",
                             {
                                 {"cursorweb.ani", ani},
                                 {"2_ChoosePilot-m.pcx", marker_pcx()},
                                 {"app_icon_sse.png", icon_png()},
                                 {"sample_badge.png", badge_png()},
                             }) &&
                         write_all(data + "/effects/", {
                                                           {"ExpSmall.ani", explosion},
                                                           {"ExpSmall_1.ani", explosion_small},
                                                       }) &&
                         write_all(data + "/effects/",
                             {
                                 {"SunWhite.png", disc_png(64, 255, 255, 240, 0.6)},
                                 {"SunWhiteGlow.png", disc_png(64, 255, 240, 200, 2.0)},
                                 {"Nebula1.png", nebula_png()},
                                 {"debris01.png", disc_png(8, 160, 160, 160, 1.0)},
                                 {"debris02.png", disc_png(8, 140, 130, 120, 1.0)},
                                 {"debris03.png", disc_png(8, 180, 170, 150, 1.0)},
                                 {"debris04.png", disc_png(8, 120, 120, 130, 1.0)},
                                 {"nebdeb01.png", disc_png(16, 120, 90, 160, 1.5)},
                                 {"nebdeb02.png", disc_png(16, 100, 80, 170, 1.5)},
                                 {"nebdeb03.png", disc_png(16, 140, 100, 150, 1.5)},
                                 {"nebdeb04.png", disc_png(16, 110, 110, 180, 1.5)},
                                 {"Nebula01.neb", nebula_shell(0)},
                                 {"Nebula02.neb", nebula_shell(1)},
                                 {"Nebula03.neb", nebula_shell(2)},
                                 {"neb01.pcx", full_nebula_pcx(120, 70, 200)},
                                 {"neb02.pcx", full_nebula_pcx(200, 110, 60)},
                                 {"poof01.png", disc_png(32, 150, 90, 200, 1.2)},
                                 {"poof02.png", disc_png(32, 130, 100, 210, 1.4)},
                                 {"poof03.png", disc_png(32, 170, 110, 190, 1.6)},
                                 {"poof04.png", disc_png(32, 120, 80, 180, 1.8)},
                                 {"poof05.png", disc_png(32, 160, 120, 220, 2.0)},
                                 {"poof06.png", disc_png(32, 140, 90, 170, 2.2)},
                                 {"bolt01.png", disc_png(16, 220, 220, 255, 0.5)},
                                 {"boltglow01.png", disc_png(32, 160, 170, 255, 2.0)},
                             }) &&
                         // The weapons in flight, each in its class's laser
                         // colour; the beam's sections, muzzle glow and sparks.
                         write_all(data + "/effects/",
                             {
                                 {"laser_red.png", bolt_png(16, 64, 250, 40, 40)},
                                 {"laser_red_glow.png", disc_png(32, 250, 60, 60, 2.0)},
                                 {"laser_green.png", bolt_png(16, 64, 40, 250, 40)},
                                 {"laser_green_glow.png", disc_png(32, 60, 250, 60, 2.0)},
                                 {"laser_blue.png", bolt_png(16, 64, 60, 60, 250)},
                                 {"ion.png", bolt_png(16, 64, 120, 120, 255)},
                                 {"slug.png", disc_png(8, 200, 200, 160, 0.5)},
                                 {"dart.png", bolt_png(8, 32, 255, 200, 80)},
                                 {"dart_trail.png", band_png(32, 8, 255, 200, 120, 1.5)},
                                 {"viper.png", bolt_png(8, 32, 255, 120, 60)},
                                 {"lancet.png", bolt_png(8, 32, 120, 180, 255)},
                                 {"sunder.png", disc_png(16, 255, 255, 255, 0.8)},
                                 {"bomblet.png", disc_png(8, 255, 180, 100, 0.8)},
                                 {"scatter.png", bolt_png(8, 32, 255, 200, 120)},
                                 {"chaff.png", disc_png(8, 255, 255, 255, 1.5)},
                                 {"beam_outer.png", band_png(64, 32, 120, 160, 255, 2.0)},
                                 {"beam_core.png", band_png(64, 16, 230, 240, 255, 0.7)},
                                 {"beamglow.png", disc_png(64, 160, 190, 255, 1.5)},
                                 {"beamparticle.ani", beam_particle},
                             }) &&
                         write_all(data + "/tables/",
                             {{"stars.tbl", Stars_table}, {"nebula.tbl", Nebula_table},
                                 {"lightning.tbl", Lightning_table}}) &&
                         write_all(data + "/hud/",
                             {
                                 {"sample_time.ani", hud_time},
                                 {"sample_kills.ani", hud_kills},
                                 {"sample_lag.ani", hud_lag},
                                 {"sample_minishield.ani", hud_shield},
                                 {"sample_toggle.ani", hud_toggle},
                                 {"sample_ets.ani", hud_ets},
                                 {"sample_energy.ani", hud_energy},
                                 {"sample_lead.ani", hud_lead},
                                 {"sample_leadsight.ani", hud_leadsight},
                                 {"sample_dot.png", disc_png(4, 255, 255, 255, 1.0)},
                                 {"sample_monitor.ani", hud_monitor},
                                 {"sample_integrity.ani", hud_integrity},
                                 {"sample_wing_dot.ani", hud_wing_dot},
                                 {"sample_lock.ani", hud_lock},
                                 {"sample_lockspin.ani", hud_lockspin},
                                 {"sample_link_arc.ani", hud_link_arc},
                                 {"sample_link_p1.ani", hud_link},
                                 {"sample_link_p2.ani", hud_link},
                                 {"sample_link_s1.ani", hud_link},
                                 {"sample_link_s2.ani", hud_link},
                                 {"sample_link_s3.ani", hud_link},
                                 {"sample_reticle.ani", hud_reticle},
                                 {"sample_throttle.ani", hud_throttle},
                                 {"sample_threat_arc.ani", hud_threat_arc},
                                 {"sample_threat_dumb.ani", hud_link},
                                 {"sample_threat_lock.ani", hud_link},
                                 {"sample_rvx_xy.png", disc_png(64, 120, 200, 120, 1.0)},
                                 {"sample_rvx_xzyz.png", disc_png(64, 120, 160, 200, 1.0)},
                                 {"sample_rvx_sweep.png", disc_png(64, 200, 255, 200, 0.5)},
                                 {"sample_rvx_contact.png", disc_png(4, 255, 255, 255, 1.0)},
                                 {"sample_rvx_unknown.png", disc_png(4, 160, 160, 160, 1.0)},
                             }) &&
                         write_all(data + "/hud/", hud_backgrounds) && write_all(data + "/sounds/", sounds) && write_all(data + "/music/", music) &&
                         write_all(data + "/voice/special/", {{"welcome.ogg", voice}});
    // write_all has already named the file that failed, so only the exit code is left to set.
    return written ? 0 : 1;
}
