/*
 * Exposes a loaded font's name, height and offsets to scripts. A handle carries a pointer to the
 * font, so an assignment changes the font itself and shows through other handles to it. Each
 * accessor first reads its arguments and checks the handle, then applies an assignment if there is
 * one, and finally answers with the font's current value.
 */
#include "scripting/api/objs/font.h"

#include "scripting/ade_args.h"

#include "graphics/software/font.h"
#include "osapi/dialogs.h"

// Built on first use, which lets the registrars below ask for the type during static
// initialisation.
const ade_obj<font_h>& l_Font()
{
    static const ade_obj<font_h> type("font", "font handle");
    return type;
}

namespace {

int font_tostring(lua_State* L)
{
    font_h handle;
    if (!ade_args_read(L, "o", l_Font().value_target(&handle)) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", handle.font->getName().c_str());
}

// Name and Filename: one text, read and assigned alike.
int font_name(lua_State* L)
{
    font_h handle;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Font().value_target(&handle), &name) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    // Both tests count: name is null when no text was given, and a plain read must not rename the
    // font.
    if (ade_setting(L) && name != nullptr) {
        handle.font->setName(name);
    }
    return ade_args_push(L, "s", handle.font->getName().c_str());
}

// Shares font_name, so assigning Filename also changes what Name and __tostring return.
int font_filename(lua_State* L)
{
    return font_name(L);
}

int font_height(lua_State* L)
{
    font_h handle;
    // Stays -1 on a plain read. Only an assigned height above 0 is reported below; zero or a
    // negative value passes without a message, and no height is stored in either case.
    int height = -1;
    if (!ade_args_read(L, "o|i", l_Font().value_target(&handle), &height) || !handle.isValid()) {
        return ade_args_push(L, "i", 0);
    }
    if (ade_setting(L) && height > 0) {
        // The height follows from the font's data and offsets now.
        report_lua_error(L, "Height setting isn't available anymore!");
    }
    return ade_args_push(L, "f", handle.font->getHeight());
}

// TopOffset (top) and BottomOffset: a value above 0 replaces the offset.
int font_offset(lua_State* L, bool top)
{
    font_h handle;
    // The negative default fails the test for a value above 0, so a call without a number writes
    // nothing. Assigning 2.5 is stored, while assigning 0 leaves the offset as it was.
    float offset = -1.0f;
    if (!ade_args_read(L, "o|f", l_Font().value_target(&handle), &offset) || !handle.isValid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    font::MVFont* fnt = handle.font;
    if (ade_setting(L) && offset > 0.0f) {
        if (top) {
            fnt->setTopOffset(offset);
        } else {
            fnt->setBottomOffset(offset);
        }
    }
    return ade_args_push(L, "f", top ? fnt->getTopOffset() : fnt->getBottomOffset());
}

int font_top_offset(lua_State* L)
{
    return font_offset(L, true);
}

int font_bottom_offset(lua_State* L)
{
    return font_offset(L, false);
}

// An unreadable argument gives no result, nil to the script, while a readable handle without a
// font gives false.
int font_is_valid(lua_State* L)
{
    font_h handle;
    if (!ade_args_read(L, "o", l_Font().value_target(&handle))) {
        return 0;
    }
    return ade_args_push(L, "b", handle.isValid());
}

const ade_function_registrar Font_op_tostring("__tostring", &font_tostring, l_Font(), nullptr,
    "Name of font",
    "string", "Font filename, or an empty string if the handle is invalid");
const ade_virtvar_registrar Font_Filename("Filename", &font_filename, l_Font(), "string",
    "Name of font (including extension)<br><b>Important:</b>This variable is deprecated. Use <i>Name</i> instead.",
    "string", nullptr);
const ade_virtvar_registrar Font_Name("Name", &font_name, l_Font(), "string",
    "Name of font (including extension)",
    "string", nullptr);
const ade_virtvar_registrar Font_Height("Height", &font_height, l_Font(), "number",
    "Height of font (in pixels)",
    "number", "Font height, or 0 if the handle is invalid");
const ade_virtvar_registrar Font_TopOffset("TopOffset", &font_top_offset, l_Font(), "number",
    "The offset this font has from the baseline of textdrawing downwards. (in pixels)",
    "number", "Font top offset, or 0 if the handle is invalid");
const ade_virtvar_registrar Font_BottomOffset("BottomOffset", &font_bottom_offset, l_Font(), "number",
    "The space (in pixels) this font skips downwards after drawing a line of text",
    "number", "Font bottom offset, or 0 if the handle is invalid");
const ade_function_registrar Font_isValid("isValid", &font_is_valid, l_Font(), nullptr,
    "True if valid, false or nil if not",
    "boolean", "Detects whether handle is valid");

} // namespace
