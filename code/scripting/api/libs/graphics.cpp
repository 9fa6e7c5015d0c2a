// The Graphics library's entry and its 2D members: the drawing colour, line
// width and image opacity, clipping and clearing, lines and shapes, text and
// images. Everything is drawn on the current render target in its pixels,
// without resizing; the colour, clip area and bitmap state a member sets stay
// for later calls.
#include "scripting/api/libs/graphics.h"
#include "scripting/api/libs/graphics_local.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/texture.h"
#include "scripting/scripting.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Binds Lua calls to the 2D renderer: a member reads its arguments from the Lua stack, passes
// coordinates through script_pixel or script_pixels, calls the gr_ functions and pushes its
// result. The registrars at the end attach these functions to the library under their script
// names. Two pieces of state outlive a call: Lua_opacity_type, set through CurrentOpacityType and
// read by the image members here and by drawPolygon in graphics_3d.cpp, and the Next_string pair,
// by which one drawString continues below the last. Boxed text goes through split_box_lines first,
// and both image drawing members get their bitmap from read_image.
int Lua_opacity_type = 1;

const ade_library_registrar& l_Graphics()
{
    // Built on the first call rather than at namespace scope: the registrars in other source files
    // also call l_Graphics() during static initialisation, whose order between files is not fixed,
    // and each must find a finished library.
    static const ade_library_registrar library("Graphics", nullptr, "gr", "Graphics Library");
    return library;
}

namespace {

// Where drawString draws when it is given no position.
int Next_string_x = 0;
// Both values are stored after pixel conversion and last from call to call and from frame to
// frame; only drawString changes them.
int Next_string_y = 0;

// An argument left out: no coordinate can be this.
constexpr int Not_given = std::numeric_limits<int>::min();

// The height of a text or line without a current font.
constexpr int No_font_height = 16;

// The blend mode handed to gr_set_current_bitmap by the image members. Only the value 1 means
// blending, and the setter below stores nothing but 1 or 0.
int current_blend_mode()
{
    return Lua_opacity_type == 1 ? ALPHABLEND_FILTER : ALPHABLEND_NONE;
}

// ---- Colour, blending, clipping and clearing ----

int l_Graphics_setColor_f(lua_State* L)
{
    if (!gr_inited) {
        return 0;
    }
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    if (!ade_args_read(L, "iii|i", &r, &g, &b, &a)) {
        return 0;
    }
    // Components out of range are clamped, not refused: a red of 300 becomes 255 and one of -5
    // becomes 0. An alpha left out is 255.
    gr_color color;
    gr_color_init_alpha(&color, std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255),
        std::clamp(a, 0, 255), 1);
    gr_set_current_color(&color);
    return 0;
}

int l_Graphics_setLineWidth_f(lua_State* L)
{
    float width = 1.0f;
    // Arguments that do not read fall back to 1.0 instead of failing the call, so false is
    // returned only when graphics are not running or the width is zero or less.
    if (!ade_args_read(L, "|f", &width)) {
        width = 1.0f;
    }
    if (!gr_inited || width <= 0.0f) {
        return ade_args_push(L, "b", false);
    }
    gr_set_line_width(width);
    return ade_args_push(L, "b", true);
}

int l_Graphics_CurrentOpacityType_f(lua_State* L)
{
    enum_h type;
    if (!ade_args_read(L, "*|o", l_Enum().value_target(&type))) {
        return 0;
    }
    // One function serves both reading and assigning the variable, and ade_setting tells which it
    // is. Any enumeration other than LE_ALPHABLEND_FILTER turns blending off, and the value pushed
    // below is the one in force after the assignment.
    if (ade_setting(L)) {
        Lua_opacity_type = type.index == LE_ALPHABLEND_FILTER ? 1 : 0;
    }
    return ade_args_push(L, "o",
        l_Enum().wrap_value(enum_h(Lua_opacity_type == 1 ? LE_ALPHABLEND_FILTER : LE_ALPHABLEND_NONE)));
}

int l_Graphics_clear_f(lua_State*)
{
    gr_clear();
    return 0;
}

int l_Graphics_clearScreen_f(lua_State* L)
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    // The result is ignored on purpose: with no arguments the defaults stand, which are opaque
    // black, and the short path below handles them without touching the clear colour.
    ade_args_read(L, "|iiii", &r, &g, &b, &a);
    if (r == 0 && g == 0 && b == 0 && a == 255) {
        gr_clear();
        return 0;
    }
    gr_screen.op_set_clear_color(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    // op_set_clear_color takes only red, green and blue, so the alpha is written straight into
    // gr_screen, and it has to be there before gr_clear runs.
    gr_screen.clear_color.alpha = static_cast<ubyte>(std::clamp(a, 0, 255));
    gr_clear();
    // The clear colour is shared by all users of gr_clear. Without this line the next gr.clear
    // would fill with this call's colour. Black is set outright; the colour from before the call
    // is not saved.
    gr_screen.op_set_clear_color(0, 0, 0);
    return 0;
}

int l_Graphics_setClip_f(lua_State* L)
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (!ade_args_read(L, "iiii", &x, &y, &w, &h)) {
        return ade_args_push(L, "b", false);
    }
    // The third and fourth values are a width and a height, not a second corner as in
    // drawRectangle. The result true says only that all four arguments were read.
    gr_set_clip_area(script_pixel(x), script_pixel(y), script_pixel(w), script_pixel(h), RESIZE_NONE);
    return ade_args_push(L, "b", true);
}

int l_Graphics_resetClip_f(lua_State* L)
{
    gr_reset_clip();
    return ade_args_push(L, "b", true);
}

// ---- Lines and shapes ----

// A line between two pixels of the render target, unresized.
void draw_line(int x1, int y1, int x2, int y2)
{
    gr_draw_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
        RESIZE_NONE);
}

int l_Graphics_drawPixel_f(lua_State* L)
{
    int x = 0;
    int y = 0;
    if (!gr_inited || !ade_args_read(L, "ii", &x, &y)) {
        return 0;
    }
    script_pixels({&x, &y});
    // A pixel is drawn as a line whose two ends are the same point.
    draw_line(x, y, x, y);
    return 0;
}

// Draws the line between the call's two points (x1, y1, x2, y2) with draw,
// in screen pixels; nothing while graphics are not running.
int draw_script_line(lua_State* L, void (*draw)(int x1, int y1, int x2, int y2))
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    if (!gr_inited || !ade_args_read(L, "iiii", &x1, &y1, &x2, &y2)) {
        return 0;
    }
    script_pixels({&x1, &y1, &x2, &y2});
    draw(x1, y1, x2, y2);
    return 0;
}

int l_Graphics_drawLine_f(lua_State* L)
{
    return draw_script_line(L, &draw_line);
}

int l_Graphics_drawGradientLine_f(lua_State* L)
{
    // The lambda captures nothing, so it converts to the plain function pointer draw_script_line
    // expects; it is there to supply the RESIZE_NONE argument.
    return draw_script_line(
        L, [](int x1, int y1, int x2, int y2) { gr_draw_gradient_line(x1, y1, x2, y2, RESIZE_NONE); });
}

int l_Graphics_drawRectangle_f(lua_State* L)
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool filled = true;
    if (!gr_inited || !ade_args_read(L, "iiii|b", &x1, &y1, &x2, &y2, &filled)) {
        return 0;
    }
    script_pixels({&x1, &y1, &x2, &y2});
    if (filled) {
        // Replaces the blend mode and alpha that an earlier image call may have left in the bitmap
        // state with no blending and full alpha. Later calls find this state in turn.
        gr_set_current_bitmap(0, ALPHABLEND_NONE, 1.0f);
        // The fill takes a size, not a second corner: x1 = 10 and x2 = 30 fill a width of 20. The
        // outline below instead runs its lines along x2 and y2 themselves.
        gr_fill_rect(x1, y1, x2 - x1, y2 - y1, RESIZE_NONE);
        return 0;
    }
    draw_line(x1, y1, x2, y1);
    draw_line(x1, y2, x2, y2);
    draw_line(x1, y1, x1, y2);
    draw_line(x2, y1, x2, y2);
    return 0;
}

int l_Graphics_drawCircle_f(lua_State* L)
{
    int radius = 0;
    int x = 0;
    int y = 0;
    bool filled = true;
    if (!gr_inited || !ade_args_read(L, "iii|b", &radius, &x, &y, &filled)) {
        return 0;
    }
    script_pixels({&radius, &x, &y});
    if (filled) {
        // The renderer takes a diameter where scripts give a radius: a radius of 10 is passed as
        // 20, here and for the outline.
        gr_draw_circle(x, y, radius * 2, RESIZE_NONE);
    } else {
        gr_draw_circle_outline(x, y, radius * 2, RESIZE_NONE);
    }
    return 0;
}

int l_Graphics_drawArc_f(lua_State* L)
{
    float radius = 0.0f;
    int x = 0;
    int y = 0;
    float start = 0.0f;
    float end = 0.0f;
    bool filled = true;
    if (!gr_inited || !ade_args_read(L, "fiiff|b", &radius, &x, &y, &start, &end, &filled)) {
        return 0;
    }
    // Only the centre is converted; the radius is a float and goes to the renderer as the script
    // gave it.
    script_pixels({&x, &y});
    // The angles are put in rising order, so start 270 and end 90 draw the same arc as start 90
    // and end 270. A script cannot pick the other part of the circle by swapping them.
    if (start > end) {
        std::swap(start, end);
    }
    gr_draw_arc(x, y, radius, start, end, filled);
    return 0;
}

int l_Graphics_drawCurve_f(lua_State* L)
{
    int x = 0;
    int y = 0;
    int radius = 0;
    int quarter = 0;
    // The position comes before the radius here, while drawCircle and drawArc take the radius
    // first. The optional fourth argument picks the quarter and is 0 when left out.
    if (!gr_inited || !ade_args_read(L, "iii|i", &x, &y, &radius, &quarter)) {
        return 0;
    }
    script_pixels({&x, &y, &radius});
    // A quarter outside 0..3 draws nothing.
    gr_draw_curve(x, y, radius, quarter);
    return 0;
}

// ---- Text ----

// The lines of a text drawn into a box max_width pixels wide, as the
// interface's splitter makes them (broken after the last run of blanks of a
// line that reaches the width, before the character that reaches it when the
// line has no blank, and at every newline; the blanks at the start of a line
// skipped, a line also broken where it would need more than
// SPLIT_STR_BUFFER_SIZE - 1 bytes), but without the splitter's warning on such
// a line: a script's text is drawn however long its lines are.
// Each line as its start and length in bytes.
std::vector<std::pair<const char*, int>> split_box_lines(const char* text, int max_width)
{
    // The pairs point into text and copy nothing, so they are valid only as long as text is, and a
    // line is not null-terminated at its end.
    std::vector<std::pair<const char*, int>> lines;
    while (is_blank(*text)) {
        ++text;
    }
    const char* const end = text + std::strlen(text);
    // Moves one whole UTF-8 character on, so that no line ends inside one. It always advances by
    // at least a byte, which is what guarantees that the loops below end.
    const auto next_of = [end, text](const char* pos) {
        unicode::utf8_cursor it(pos, text, end);
        it.advance();
        // A sequence that does not decode is stepped over byte by byte.
        return it.pos() > pos ? it.pos() : pos + 1;
    };

    const char* pos = text;
    // Each pass produces one line. With characters 10 pixels wide and a box of 40, "ab cd"
    // measures 30 up to the blank and 40 with the "c". That is not below 40, so the line is "ab"
    // and the next pass starts at "cd".
    while (pos < end) {
        // Runs for every line, also after a newline, so indentation is dropped. It also removes
        // the rest of a run of blanks at which the previous line was broken. Blanks alone at the
        // end of the text make no line.
        while (pos < end && (*pos == ' ' || *pos == '\t')) {
            ++pos;
        }
        if (pos >= end) {
            break;
        }
        const char* const line_start = pos;
        const char* last_blank = nullptr;
        bool last_was_blank = false;
        for (;;) {
            if (pos >= end) {
                lines.emplace_back(line_start, static_cast<int>(end - line_start));
                break;
            }
            // The newline belongs to no line. "a\n\nb" gives "a", an empty line and "b", while
            // "a\n" gives only "a", because the outer loop ends with the text.
            if (*pos == '\n') {
                lines.emplace_back(line_start, static_cast<int>(pos - line_start));
                ++pos;
                break;
            }
            const bool blank = *pos == ' ' || *pos == '\t';
            // Remembers the first blank of a run, so that a line broken there carries no trailing
            // blanks.
            if (blank && !last_was_blank) {
                last_blank = pos;
            }
            last_was_blank = blank;
            const char* const next = next_of(pos);
            const int used = static_cast<int>(next - line_start);
            // The byte limit is tested first, so a longer piece is never measured. The width must
            // stay below max_width, not equal it. With a width of zero or less no character fits,
            // and each one that is not a blank gets its own line.
            if (used < SPLIT_STR_BUFFER_SIZE && text_pixel_width(line_start, used) < max_width) {
                pos = next;
                continue;
            }
            // The blank lies after line_start, since leading blanks were skipped, so this line is
            // never empty. The characters read after the blank are scanned again as part of the
            // next line.
            if (last_blank != nullptr) {
                lines.emplace_back(line_start, static_cast<int>(last_blank - line_start));
                pos = next_of(last_blank);
            } else if (pos == line_start) {
                // One character wider than the box: a line of its own.
                lines.emplace_back(line_start, static_cast<int>(next - line_start));
                pos = next;
            } else {
                // pos stays where it is, so the character that did not fit opens the next line.
                lines.emplace_back(line_start, static_cast<int>(pos - line_start));
            }
            break;
        }
    }
    return lines;
}

int text_height_pixels(const char* text)
{
    const font::MVFont* fnt = font::FontManager::getCurrentFont();
    if (fnt == nullptr) {
        return No_font_height;
    }
    // Measures the whole text and rounds up, so the next string does not overlap a fractional last
    // row: 12.2 becomes 13.
    float height = 0.0f;
    fnt->getStringSize(text, 9999, -1, nullptr, &height);
    return static_cast<int>(std::ceil(height));
}

int l_Graphics_drawString_f(lua_State* L)
{
    if (!gr_inited) {
        return ade_args_push(L, "i", 0);
    }
    // Stays the text for nil, a table or no argument at all; the branches below replace it for
    // booleans, strings and numbers.
    const char* text = "(null)";
    int x1 = Next_string_x;
    int y1 = Next_string_y;
    int x2 = -1;
    int y2 = -1;

    const int first_type = lua_type(L, 1);
    if (first_type == LUA_TBOOLEAN) {
        bool value = false;
        if (!ade_args_read(L, "b|iiii", &value, &x1, &y1, &x2, &y2)) {
            return ade_args_push(L, "i", 0);
        }
        text = value ? "True" : "False";
    } else if (first_type == LUA_TSTRING || first_type == LUA_TNUMBER) {
        if (!ade_args_read(L, "s|iiii", &text, &x1, &y1, &x2, &y2)) {
            return ade_args_push(L, "i", 0);
        }
    } else {
        // Anything else stands for a missing text; the position still counts.
        ade_args_read(L, "|*iiii", &x1, &y1, &x2, &y2);
    }

    // The limits are converted too, also when left at -1, and the tests below go by their sign
    // afterwards. A negative x2 from the script therefore counts as no box, and a negative y2 as
    // no lower limit.
    script_pixels({&x1, &y1, &x2, &y2});
    Next_string_x = x1;
    // Without a right edge the text goes to gr_string in one piece and y2 is not used. The result
    // is 1 even when the text contains newlines.
    if (x2 < 0) {
        gr_string(static_cast<float>(x1), static_cast<float>(y1), text, RESIZE_NONE);
        Next_string_y = y1 + text_height_pixels(text);
        return ade_args_push(L, "i", 1);
    }

    // A box given upside down is still drawn: y1 = 80 and y2 = 20 become 20 and 80, and both the
    // text and the next string's position count from 20.
    if (y2 >= 0 && y2 < y1) {
        report_warning(LOCATION, "Illegal y2 value passed to drawString. Got %d y2 value but %d for y.", y2, y1);
        std::swap(y1, y2);
    }
    const std::vector<std::pair<const char*, int>> lines = split_box_lines(text, x2 - x1);
    const font::MVFont* fnt = font::FontManager::getCurrentFont();
    // Cut to whole pixels, so that all lines are the same number of pixels apart.
    const int line_height = fnt != nullptr ? static_cast<int>(fnt->getHeight()) : No_font_height;
    std::size_t count = lines.size();
    if (y2 >= 0) {
        // Only whole lines count: from 20 to 75 with a line height of 16, 55 / 16 gives 3 lines
        // and the remaining 7 pixels stay empty. The test also keeps a line height of zero from
        // dividing; then no line is drawn.
        const int fitting = line_height > 0 ? (y2 - y1) / line_height : 0;
        count = std::min(count, static_cast<std::size_t>(std::max(fitting, 0)));
    }
    for (std::size_t i = 0; i < count; ++i) {
        // The bytes of a line run straight on into the rest of the text, so gr_string needs a
        // terminated copy.
        const std::string line(lines[i].first, static_cast<std::size_t>(lines[i].second));
        gr_string(static_cast<float>(x1), static_cast<float>(y1 + static_cast<int>(i) * line_height), line.c_str(),
            RESIZE_NONE);
    }
    const int drawn = static_cast<int>(count);
    // Moves down by at least one line even when none was drawn. With y1 = 20 and a line height of
    // 16, three lines put the next string at 68, and none puts it at 36.
    Next_string_y = y1 + (drawn >= 1 ? drawn : 1) * line_height;
    return ade_args_push(L, "i", drawn);
}

int l_Graphics_getStringWidth_f(lua_State* L)
{
    const char* text = nullptr;
    if (!gr_inited || !ade_args_read(L, "s", &text)) {
        return ade_args_push(L, "i", 0);
    }
    const font::MVFont* fnt = font::FontManager::getCurrentFont();
    if (fnt == nullptr) {
        return ade_args_push(L, "i", No_font_height);
    }
    float width = 0.0f;
    fnt->getStringSize(text, 9999, -1, &width, nullptr);
    // Rounded up to whole pixels. A drawString box of exactly this width can still break the text,
    // because a line has to stay below the width of its box.
    return ade_args_push(L, "i", static_cast<int>(std::ceil(width)));
}

// ---- Images ----

// The bitmap of a drawn image: a file name (through the script image cache)
// or a texture as the first argument, read with the rest of the format after
// its first character. -1 when the reading fails or names no loaded bitmap.
template <typename... Rest>
int read_image(lua_State* L, const char* fmt_tail, Rest&&... rest)
{
    // The type is looked at first because it decides the first letter of the format: with the tail
    // "ii|iif" a file name is read as "sii|iif" and a texture as "oii|iif".
    const int first_type = lua_type(L, 1);
    if (first_type == LUA_TSTRING || first_type == LUA_TNUMBER) {
        const char* name = nullptr;
        // The joined format is a temporary that lives until ade_args_read returns, so its c_str()
        // is valid for the whole read.
        if (!ade_args_read(L, (std::string("s") + fmt_tail).c_str(), &name, std::forward<Rest>(rest)...)) {
            return -1;
        }
        // The cache keeps a name's handle after the bitmap was released
        // elsewhere: such a handle names nothing to draw.
        const int handle = The_script_state.load_bitmap(name);
        return bm_is_valid(handle) ? handle : -1;
    }
    texture_handle* th = nullptr;
    if (!ade_args_read(L, (std::string("o") + fmt_tail).c_str(), l_Texture().pointer_target(&th),
            std::forward<Rest>(rest)...) ||
        th == nullptr || !th->isValid()) {
        return -1;
    }
    return th->handle;
}

int l_Graphics_drawImage_f(lua_State* L)
{
    if (!gr_inited) {
        return ade_args_push(L, "b", false);
    }
    int x1 = 0;
    int y1 = 0;
    int x2 = Not_given;
    int y2 = Not_given;
    float uv_x1 = 0.0f;
    float uv_y1 = 0.0f;
    float uv_x2 = 1.0f;
    float uv_y2 = 1.0f;
    float alpha = 1.0f;
    bool aa_image = false;
    const int bitmap =
        read_image(L, "|iiiifffffb", &x1, &y1, &x2, &y2, &uv_x1, &uv_y1, &uv_x2, &uv_y2, &alpha, &aa_image);
    if (bitmap < 0) {
        return ade_args_push(L, "b", false);
    }
    int bw = 0;
    int bh = 0;
    if (bm_get_info(bitmap, &bw, &bh) < 0) {
        return ade_args_push(L, "b", false);
    }
    // x2 and y2 are left out here: they may still be Not_given, and converting that mark could
    // make it look like a real coordinate. They are converted below, once they are known to be
    // given.
    script_pixels({&x1, &y1});
    // Each side is settled by itself: x1 = 10 and x2 = 110 give a width of 100, while a y2 left
    // out keeps the bitmap's own height.
    const int width = x2 != Not_given ? script_pixel(x2) - x1 : bw;
    const int height = y2 != Not_given ? script_pixel(y2) - y1 : bh;

    gr_set_current_bitmap(bitmap, current_blend_mode(), alpha);
    material mat;
    if (!aa_image) {
        gr_set_interface_material(&mat, bitmap, alpha, Lua_opacity_type == 1);
    } else {
        // A coverage mask tinted with the current colour; its alpha is the
        // colour's.
        const gr_color& color = gr_screen.current_color;
        mat.set_texture_map(TM_BASE, bitmap);
        mat.set_texture_type(TEX_TYPE_AABITMAP);
        // On this path the blending is fixed: neither CurrentOpacityType nor the alpha argument
        // reaches the material.
        mat.set_blend_mode(BLEND_ALPHA);
        mat.set_depth_mode(DEPTH_NONE);
        mat.set_cull_mode(false);
        // A colour without alpha counts as opaque; otherwise 0..255 is scaled to 0..1, so an alpha
        // of 51 gives 0.2.
        const float tint_alpha = color.is_alphacolor ? static_cast<float>(color.alpha) / 255.0f : 1.0f;
        mat.set_color(static_cast<float>(color.red) / 255.0f, static_cast<float>(color.green) / 255.0f,
            static_cast<float>(color.blue) / 255.0f, tint_alpha);
    }
    // Position and size first, then the two UV corners. UVs from (0, 0) to (0.5, 1) stretch the
    // left half of the image over the whole rectangle.
    const bitmap_rect_list rect = {x1, y1, width, height, uv_x1, uv_y1, uv_x2, uv_y2};
    gr_draw_bitmap_rect(rect, &mat);
    return ade_args_push(L, "b", true);
}

int l_Graphics_drawMonochromeImage_f(lua_State* L)
{
    if (!gr_inited) {
        return ade_args_push(L, "b", false);
    }
    int x1 = 0;
    int y1 = 0;
    int x2 = Not_given;
    int y2 = Not_given;
    float alpha = 1.0f;
    const int bitmap = read_image(L, "ii|iif", &x1, &y1, &x2, &y2, &alpha);
    if (bitmap < 0) {
        return ade_args_push(L, "b", false);
    }
    int width = 0;
    int height = 0;
    if (bm_get_info(bitmap, &width, &height) < 0) {
        return ade_args_push(L, "b", false);
    }
    script_pixels({&x1, &y1});
    // A given corner crops instead of scaling: for a bitmap 64 wide, x1 = 10 and x2 = 40 show its
    // leftmost 30 columns.
    if (x2 != Not_given) {
        width = script_pixel(x2) - x1;
    }
    if (y2 != Not_given) {
        height = script_pixel(y2) - y1;
    }
    // gr_draw_aa_bitmap_ex takes no bitmap argument and draws the current one, so this call has to
    // come first.
    gr_set_current_bitmap(bitmap, current_blend_mode(), alpha);
    // Unscaled: the region from the bitmap's top-left corner, clipped to the
    // bitmap and the clip area.
    gr_draw_aa_bitmap_ex(x1, y1, width, height, 0, 0, RESIZE_NONE);
    return ade_args_push(L, "b", true);
}

// Width (want_width) or height of an image file, loaded for the purpose; the
// load stays, as scripts have always had it.
int image_size(lua_State* L, bool want_width)
{
    const char* name = nullptr;
    if (!ade_args_read(L, "s", &name)) {
        return ade_args_push(L, "i", 0);
    }
    // A named object, so it lasts until the function returns and covers the load and the query
    // below; an unnamed temporary would be gone before bm_load.
    const os::dialogs::ErrorsRefuseScope refusals;
    // Loads directly, not through the script image cache that read_image uses. Only a file name is
    // accepted here, not a texture.
    const int bitmap = bm_load(name);
    int w = 0;
    int h = 0;
    if (bitmap < 0 || bm_get_info(bitmap, &w, &h) < 0) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", want_width ? w : h);
}

int l_Graphics_getImageWidth_f(lua_State* L)
{
    return image_size(L, true);
}

int l_Graphics_getImageHeight_f(lua_State* L)
{
    return image_size(L, false);
}

int l_Graphics_flashScreen_f(lua_State* L)
{
    int r = 0;
    int g = 0;
    int b = 0;
    if (!gr_inited || !ade_args_read(L, "iii", &r, &g, &b)) {
        return 0;
    }
    // Black would add no flash, so the call is skipped. Other values are passed on without
    // clamping.
    if (r != 0 || g != 0 || b != 0) {
        gr_flash_screen(r, g, b);
    }
    return 0;
}

// Nothing refers to these objects later: constructing them at start-up is what attaches the
// functions to the library. After the library come the argument list, the description, the result
// type and the result's description, with null where there is none.
const ade_function_registrar Graphics_setColor("setColor", &l_Graphics_setColor_f, l_Graphics(),
    "number Red, number Green, number Blue, [number Alpha]",
    "Sets 2D drawing color; each color number should be from 0 (darkest) to 255 (brightest)", nullptr, nullptr);
const ade_function_registrar Graphics_setLineWidth("setLineWidth", &l_Graphics_setLineWidth_f, l_Graphics(),
    "[number width=1.0]",
    "Sets the line width for lines. This call might fail if the specified width is not supported by the graphics "
    "implementation. Then the width will be the nearest supported value.",
    "boolean", "true if succeeded, false otherwise");
// Registered as a variable, not a function: scripts read it and assign to it, and both reach the
// same C function.
const ade_virtvar_registrar Graphics_CurrentOpacityType("CurrentOpacityType", &l_Graphics_CurrentOpacityType_f,
    l_Graphics(), "enumeration",
    "Current alpha blending type; uses ALPHABLEND_* enumerations", "enumeration", nullptr);
const ade_function_registrar Graphics_clear("clear", &l_Graphics_clear_f, l_Graphics(), nullptr,
    "Calls gr_clear(), which fills the entire screen with the currently active color.  Useful if you want to have "
    "a fresh start for drawing things.  (Call this between setClip and resetClip if you only want to clear part of "
    "the screen.)",
    nullptr, nullptr);
const ade_function_registrar Graphics_clearScreen("clearScreen", &l_Graphics_clearScreen_f, l_Graphics(),
    "[number red, number green, number blue, number alpha]",
    "Clears the screen to black, or the color specified.", nullptr, nullptr);
const ade_function_registrar Graphics_setClip("setClip", &l_Graphics_setClip_f, l_Graphics(),
    "number x, number y, number width, number height",
    "Sets the clipping region to the specified rectangle. Most drawing functions are able to handle the offset.",
    "boolean", "true if successful, false otherwise");
const ade_function_registrar Graphics_resetClip("resetClip", &l_Graphics_resetClip_f, l_Graphics(), nullptr,
    "Resets the clipping region that might have been set", "boolean", "true if successful, false otherwise");
const ade_function_registrar Graphics_drawPixel("drawPixel", &l_Graphics_drawPixel_f, l_Graphics(),
    "number X, number Y", "Sets pixel to CurrentColor", nullptr, nullptr);
const ade_function_registrar Graphics_drawLine("drawLine", &l_Graphics_drawLine_f, l_Graphics(),
    "number X1, number Y1, number X2, number Y2", "Draws a line from (x1,y1) to (x2,y2) with CurrentColor", nullptr,
    nullptr);
const ade_function_registrar Graphics_drawGradientLine("drawGradientLine", &l_Graphics_drawGradientLine_f,
    l_Graphics(), "number X1, number Y1, number X2, number Y2",
    "Draws a line from (x1,y1) to (x2,y2) with the CurrentColor that steadily fades out", nullptr, nullptr);
const ade_function_registrar Graphics_drawRectangle("drawRectangle", &l_Graphics_drawRectangle_f, l_Graphics(),
    "number X1, number Y1, number X2, number Y2, [boolean Filled=true]",
    "Draws a rectangle with CurrentColor", nullptr, nullptr);
const ade_function_registrar Graphics_drawCircle("drawCircle", &l_Graphics_drawCircle_f, l_Graphics(),
    "number Radius, number X, number Y, [boolean Filled=true]",
    "Draws a circle with the center at (X, Y) and the given radius", nullptr, nullptr);
const ade_function_registrar Graphics_drawArc("drawArc", &l_Graphics_drawArc_f, l_Graphics(),
    "number Radius, number X, number Y, number StartAngle, number EndAngle, [boolean Filled=true]",
    "Draws an arc", nullptr, nullptr);
const ade_function_registrar Graphics_drawCurve("drawCurve", &l_Graphics_drawCurve_f, l_Graphics(),
    "number X, number Y, number Radius", "Draws a curve", nullptr, nullptr);
const ade_function_registrar Graphics_drawString("drawString", &l_Graphics_drawString_f, l_Graphics(),
    "string Message, [number X1, number Y1, number X2, number Y2]",
    "Draws a string. Use x1/y1 to control position, x2/y2 to limit textbox size.Text will automatically move onto "
    "new lines, if x2/y2 is specified.Additionally, calling drawString with only a string argument will "
    "automatically draw that string below the previously drawn string (or 0,0 if no strings have been drawn yet",
    "number", "Number of lines drawn, or 0 on failure");
const ade_function_registrar Graphics_getStringWidth("getStringWidth", &l_Graphics_getStringWidth_f, l_Graphics(),
    "string String", "Gets string width", "number", "String width, or 0 on failure");
const ade_function_registrar Graphics_drawImage("drawImage", &l_Graphics_drawImage_f, l_Graphics(),
    "string|texture fileNameOrTexture, [number X1=0, number Y1=0, number X2, number Y2, number UVX1 = 0.0, number "
    "UVY1 = 0.0, number UVX2=1.0, number UVY2=1.0, number alpha=1.0, boolean aaImage = false]",
    "Draws an image file or texture. Any image extension passed will be ignored.The UV variables specify the UV "
    "value for each corner of the image. In UV coordinates, (0,0) is the top left of the image; (1,1) is the "
    "lower right.",
    "boolean", "Whether image was drawn");
// The two extra arguments at the end, a version record and a message, mark the member as
// deprecated; it stays callable.
const ade_function_registrar Graphics_drawMonochromeImage("drawMonochromeImage", &l_Graphics_drawMonochromeImage_f,
    l_Graphics(), "string|texture fileNameOrTexture, number X1, number Y1, [number X2, number Y2, number alpha=1.0]",
    "Draws a monochrome image from a texture or file using the current color<br><b>Deprecated:</b> gr.drawImage "
    "now has support for drawing monochrome images with full UV scaling support", "boolean",
    "Whether image was drawn", version_record{},
    "gr.drawImage now has support for drawing monochrome images with full UV scaling support");
const ade_function_registrar Graphics_getImageWidth("getImageWidth", &l_Graphics_getImageWidth_f, l_Graphics(),
    "string Filename", "Gets image width", "number", "Image width, or 0 if filename is invalid");
const ade_function_registrar Graphics_getImageHeight("getImageHeight", &l_Graphics_getImageHeight_f, l_Graphics(),
    "string name", "Gets image height", "number", "Image height, or 0 if filename is invalid");
const ade_function_registrar Graphics_flashScreen("flashScreen", &l_Graphics_flashScreen_f, l_Graphics(),
    "number Red, number Green, number Blue", "Flashes the screen", nullptr, nullptr);

} // namespace
