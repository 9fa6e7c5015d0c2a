/*
 * Gives the fuzz targets a throwaway game folder and puts each input into it as a real file for
 * the game's file layer to open. start_game_folder must come first: it creates the folder and
 * fills the shared path strings that the other functions use. After that write_input replaces the
 * file for each run, and restart_file_layer can move it to another root. Set-up failures abort, so
 * that a target does not run on without its input file.
 */
#include "fuzz_files.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "osapi/dialog_boxes.h"
#include "osapi/osapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL_messagebox.h>

namespace fuzz {

namespace {

// Changes when restart_file_layer picks another root; the other three strings are set once by
// start_game_folder.
std::string Fuzz_input_path;
std::string Fuzz_game_folder;
// The input's folder and file name below a root ("data/players", "Fuzz.json").
std::string Fuzz_input_folder;
std::string Fuzz_input_name;

void remove_game_folder()
{
    // The error_code overload reports failure without throwing, which matters in an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(Fuzz_game_folder, ignored);
}

} // namespace

namespace {

// Picks the button by its label, as ids and order may differ between boxes. Returns -1, as SDL
// does on failure, when there is no such button.
int answer_continue(const SDL_MessageBoxData* data, int* button_id)
{
    for (int i = 0; i < data->numbuttons; ++i) {
        if (data->buttons[i].text != nullptr && std::strcmp(data->buttons[i].text, "Continue") == 0) {
            *button_id = data->buttons[i].buttonid;
            return 0;
        }
    }
    return -1;
}

int answer_simple(Uint32, const char*, const char*, SDL_Window*)
{
    return 0;
}

} // namespace

void answer_boxes_with_continue()
{
    dialogs_set_box_provider(dialog_box_provider{&answer_continue, &answer_simple});
}

void start_game_folder(const char* file_name, const char* folder)
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's, so the string
    // must be writable.
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kestfuzz.XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::string game = pattern;
    Fuzz_game_folder = game;
    // Runs on a normal exit only: abort skips exit handlers, so a crashed run leaves its folder
    // behind.
    std::atexit(remove_game_folder);
    ::mkdir((game + "/data").c_str(), 0700);
    ::mkdir((game + "/data/maps").c_str(), 0700);
    ::mkdir((game + "/data/" + folder).c_str(), 0700);
    ::mkdir((game + "/home").c_str(), 0700);
    // Set before the file layer starts, so that user data looked up through it lands in the
    // throwaway folder.
    setenv("XDG_DATA_HOME", (game + "/home").c_str(), 1);
    Fuzz_input_folder = std::string("data/") + folder;
    Fuzz_input_name = file_name;
    Fuzz_input_path = game + "/data/" + folder + "/" + file_name;
    // Creates an empty input, so the file already exists when the file layer starts.
    write_input(nullptr, 0);

    // Warnings go to the log only; errors and assertions end the process,
    // which the fuzzer reports as a crash.
    Cmdline_noninteractive = true;
    // Start-up makes the game folder the working folder; the fuzzer's own
    // paths (corpus, artifacts) stay relative to where it was started.
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr || cfile_initialise((game + "/qtkest.exe").c_str()) != 0 ||
        chdir(cwd) != 0) {
        std::abort();
    }
}

// Shuts the file layer down, changes what it decides from (the settings file and the mod list),
// then starts it again. The input path may change, so write_input must be called again afterwards.
void restart_file_layer(bool user_folder, const char* mods)
{
    cfile_shutdown();
    os_reset_config_decision_for_tests();
    const std::string user = preference_path();
    const std::string settings = user + "mv2_open.ini";
    if (user_folder) {
        std::ofstream(settings) << "[Default]\n";
    } else {
        std::remove(settings.c_str());
    }
    // Drops anything decided since the first reset, before the settings file was written or
    // removed.
    os_reset_config_decision_for_tests();
    Cmdline_mod = mods != nullptr ? mods : "";

    const std::string root = user_folder ? user : Fuzz_game_folder + "/";
    std::error_code ignored;
    std::filesystem::create_directories(root + Fuzz_input_folder, ignored);
    if (!Cmdline_mod.empty()) {
        // The mod's folder is made under both roots, though the input itself stays outside it.
        for (const std::string& base : {user, Fuzz_game_folder + "/"}) {
            std::filesystem::create_directories(base + Cmdline_mod + "/" + Fuzz_input_folder, ignored);
        }
    }
    Fuzz_input_path = root + Fuzz_input_folder + "/" + Fuzz_input_name;

    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr || cfile_initialise((Fuzz_game_folder + "/qtkest.exe").c_str()) != 0 ||
        chdir(cwd) != 0) {
        std::abort();
    }
}

const std::string& input_path()
{
    return Fuzz_input_path;
}

void write_input(const uint8_t* data, std::size_t size)
{
    // Opening with "wb" empties the file, so no tail of a longer earlier input remains.
    FILE* file = std::fopen(Fuzz_input_path.c_str(), "wb");
    if (file == nullptr) {
        std::perror("fopen");
        std::abort();
    }
    // With size 0 the data may be null, as in the call from start_game_folder.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

bool pixel_buffer(int w, int h, int bytes_per_pixel, std::vector<uint8_t>* pixels)
{
    // Multiplied in 64 bits: 65536 x 65536 x 4 would wrap to 0 in 32 bits and pass the limit.
    const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * static_cast<uint64_t>(bytes_per_pixel);
    if (bytes > MAX_DECODE_BYTES) {
        return false;
    }
    // Only added elements are zeroed; a reused vector keeps its earlier bytes.
    pixels->resize(static_cast<std::size_t>(bytes));
    return true;
}

} // namespace fuzz
