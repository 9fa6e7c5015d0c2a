#include "scripting/api/objs/font.h"

const ade_obj<font_h>& l_Font()
{
    static const ade_obj<font_h> type("font", "font handle");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int font_tostring(lua_State*)
{
    return 0;
}

int font_filename(lua_State*)
{
    return 0;
}

int font_name(lua_State*)
{
    return 0;
}

int font_height(lua_State*)
{
    return 0;
}

int font_top_offset(lua_State*)
{
    return 0;
}

int font_bottom_offset(lua_State*)
{
    return 0;
}

int font_is_valid(lua_State*)
{
    return 0;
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
