/*
 * Keeps the story stages of a mission and loads one stage's text and voice for showing. Loading
 * opens the voice, reads the whole file into a malloc'd buffer and, unless the game runs in
 * Unicode mode, replaces it with a copy converted for the fonts. The text and the voice belong to
 * this module until fiction_viewer_clear gives them back, so clear must run before another stage's
 * text can be loaded.
 */
#include "mission/fictionviewer.h"

#include "globalincs/switches.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "utils/unicode.h"

#include <cstdlib>
#include <cstring>

std::vector<fiction_viewer_stage> Fiction_viewer_stages;
int Fiction_viewer_active_stage = -1;
char* Fiction_viewer_text = nullptr;
int Fiction_viewer_voice = -1;
int Fiction_viewer_scroll_offset = 0;

namespace {

// The position of a name is the index fiction_viewer_ui_index returns, and its loop bound of 2
// must match the number of names.
const char* const Fiction_viewer_ui_names[] = {"MV2", "TRV"};

// The text as the fonts show it: outside the editor each 0xDF becomes "ss";
// in the editor an unchanged copy. out holds the result's length + 1 bytes.
void fiction_convert_special_characters(const char* in, char* out)
{
    for (; *in != '\0'; ++in) {
        // The cast matters: where plain char is signed, this byte reads as -33 and would never
        // equal 0xDF.
        if (!Kest_running && static_cast<unsigned char>(*in) == 0xDF) {
            *out++ = 's';
            *out++ = 's';
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

} // namespace

int fiction_viewer_ui_index(const char* ui_name)
{
    for (int i = 0; i < 2; ++i) {
        if (stricmp_ascii(ui_name, Fiction_viewer_ui_names[i]) == 0) {
            return i;
        }
    }
    return -1;
}

void fiction_viewer_clear()
{
    std::free(Fiction_viewer_text);
    Fiction_viewer_text = nullptr;
    if (Fiction_viewer_voice >= 0) {
        Assertion(Fiction_viewer_voice < MAX_AUDIO_STREAMS, "i >= 0 && i < MAX_AUDIO_STREAMS");
        if (Fiction_viewer_voice < MAX_AUDIO_STREAMS) {
            // A voice still playing fades out and is closed when the fade ends.
            audio_stream_close(Fiction_viewer_voice, audio_stream_is_playing(Fiction_viewer_voice) != 0);
        }
        // Forgetting the handle here keeps a second clear from closing the stream again, even
        // while it is still fading out.
        Fiction_viewer_voice = -1;
    }
    Fiction_viewer_stages.clear();
    Fiction_viewer_active_stage = -1;
    Fiction_viewer_scroll_offset = 0;
}

void fiction_viewer_load_stage(int stage)
{
    Assertion(stage >= 0 && static_cast<size_t>(stage) < Fiction_viewer_stages.size(),
        "stage parameter must be in range of Fiction_viewer_stages!");
    if (stage < 0 || static_cast<std::size_t>(stage) >= Fiction_viewer_stages.size()) {
        return;
    }
    // This test comes before the voice is opened, so a refused load leaves the current voice
    // handle as it was.
    if (Fiction_viewer_text != nullptr) {
        Assertion(Fiction_viewer_text == nullptr,
            "Fiction viewer text should be a null pointer, but instead is '%s'. Trace out and fix!\n",
            Fiction_viewer_text);
        return;
    }
    const fiction_viewer_stage& s = Fiction_viewer_stages[static_cast<std::size_t>(stage)];

    // An unknown layout only warns; the stage still loads. An empty layout name is allowed and
    // gives no warning.
    if (s.ui_layout[0] != '\0' && fiction_viewer_ui_index(s.ui_layout) < 0) {
        report_warning(LOCATION, "Unrecognized fiction viewer UI: %s", s.ui_layout);
    }

    // Opened before the text is read, so a stage whose story file fails to load may still hold a
    // voice, which fiction_viewer_clear closes.
    Fiction_viewer_voice = snd_is_inited() ? audio_stream_open(s.voice_file, ASF_VOICE) : -1;

    cfile_stream* file = cfile_open(LOCATION, s.story_file, "rb", CFILE_NORMAL, CF_TYPE_FICTION);
    if (file == nullptr) {
        report_warning(LOCATION, "Unable to load story file '%s'.", s.story_file);
        return;
    }
    const std::size_t length = check_file_encoding(file, s.story_file);
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (text == nullptr) {
        cfile_close(file);
        report_out_of_memory();
        return;
    }
    const int read = length > 0 ? cfread(text, 1, static_cast<int>(length), file) : 0;
    // The end mark goes after the bytes really read, so a short read, a failed read or an empty
    // file still gives a valid string.
    text[read > 0 ? read : 0] = '\0';
    cfile_close(file);

    if (unicode_text_mode) {
        Fiction_viewer_text = text;
        return;
    }
    // Counts the result before allocating, by the same rule the conversion uses: six bytes with
    // one 0xDF among them become seven, and the buffer gets eight. If one rule changes, the other
    // must too, or the copy runs past its end.
    std::size_t converted_length = std::strlen(text);
    if (!Kest_running) {
        for (const char* c = text; *c != '\0'; ++c) {
            if (static_cast<unsigned char>(*c) == 0xDF) {
                ++converted_length;
            }
        }
    }
    char* converted = static_cast<char*>(std::malloc(converted_length + 1));
    if (converted == nullptr) {
        std::free(text);
        report_out_of_memory();
        return;
    }
    fiction_convert_special_characters(text, converted);
    std::free(text);
    Fiction_viewer_text = converted;
}

bool fiction_viewer_has_content()
{
    if (Kest_running) {
        return !Fiction_viewer_stages.empty();
    }
    return Fiction_viewer_text != nullptr;
}
