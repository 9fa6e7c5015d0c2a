/*
 * Speech requests pass through two gates here: the game-level call checks its own flag and the
 * flag of the text's type, then the back-end call checks a separate flag, filters the text,
 * converts it to UTF-16, stops current speech and hands the result to the speaking stub. Both
 * stubs answer false, so an initialised back end would still report that nothing was spoken or
 * purged. The flags start false and are shared globals that this code only reads.
 */
#include "sound/speech.h"

#include "cmdline/launcher.h"
#include "globalincs/pstypes.h"

#include <utf8.h>

#include <iterator>

bool speech_inited = false;
bool mvspeech_inited = false;
bool mvspeech_type_enabled[SPEECH_TYPE_COUNT] = {};

namespace {

const char* const Speech_type_names[SPEECH_TYPE_COUNT] = {"SpeechTechroom", "SpeechBriefings", "SpeechIngame",
    "SpeechMulti"};

// Speaking through a speech service; there is none on this platform.
bool speech_backend_speak(const std::u16string&)
{
    return false;
}

bool speech_backend_purge()
{
    return false;
}

} // namespace

std::string speech_filter_text(const char* text)
{
    std::string result;
    if (text == nullptr) {
        return result;
    }
    const std::string input(text);
    bool skip_next = false;
    auto it = input.begin();
    while (it != input.end()) {
        const auto start = it;
        // A broken sequence is copied byte by byte.
        std::uint32_t code_point = 0;
        // utf8::next moves the iterator past one code point and throws on malformed bytes. The
        // handler restarts from start + 1, so each pass advances by at least one byte and the loop
        // ends.
        try {
            code_point = utf8::next(it, input.end());
        } catch (const utf8::exception&) {
            it = start + 1;
            code_point = static_cast<unsigned char>(*start);
        }
        // For "a$$bc" the result is "ac": both dollar signs leave skip_next set, and b uses it up.
        if (code_point == '$') {
            skip_next = true;
            continue;
        }
        if (skip_next) {
            skip_next = false;
            continue;
        }
        result.append(start, it);
    }
    return result;
}

bool speech_play(const char* text)
{
    log_printf_category("Speech", "Attempting to play speech string %s...\n", text != nullptr ? text : "(null)");
    if (!speech_inited) {
        return true;
    }
    if (text == nullptr) {
        log_printf_category("Speech", "Not playing speech because passed text is null.\n");
        return false;
    }
    const std::string filtered = speech_filter_text(text);
    std::u16string wide;
    // Broken bytes that the filter copied through make this conversion throw, which ends the
    // request before current speech is stopped.
    try {
        utf8::utf8to16(filtered.begin(), filtered.end(), std::back_inserter(wide));
    } catch (const utf8::exception&) {
        return false;
    }
    // A text such as "$a" filters down to nothing and leaves here, so it does not interrupt
    // current speech.
    if (wide.empty()) {
        return false;
    }
    speech_stop();
    return speech_backend_speak(wide);
}

bool speech_stop()
{
    if (!speech_inited) {
        return true;
    }
    return speech_backend_purge();
}

std::vector<std::string> speech_enumerate_voices()
{
    return {};
}

void mvspeech_play(int type, const char* text)
{
    if (!mvspeech_inited) {
        log_printf_category("Speech", "Aborting mvspech_play because speech_inited is false.\n");
        return;
    }
    if (type >= SPEECH_TYPE_COUNT) {
        log_printf_category("Speech", "Aborting mvspeech_play because speech type is out of range.\n");
        return;
    }
    // A negative type bypasses the per-type flags. Testing it first also keeps it from being used
    // as an array index.
    if (type < 0 || mvspeech_type_enabled[type]) {
        speech_play(text);
    } else {
        log_printf_category("Speech", "Aborting mvspeech_play because we aren't supposed to play from type %s.\n",
            Speech_type_names[type]);
    }
}

void speech_install_launcher_query()
{
    launcher_set_speech_voice_query(&speech_enumerate_voices);
}
