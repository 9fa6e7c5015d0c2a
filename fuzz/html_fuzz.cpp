// HTML/CSS interface documents on arbitrary bytes: each input is loaded as a
// document of the interface's default context (its includes pasted in, its
// XSTR forms translated, its "-sound" values checked), laid out by litehtml
// and drawn on the recording back end, then unloaded. The input is also the
// file "self.rml", so that it can include and import itself; a fragment and
// style sheets are there to be included, linked and imported (two that import
// each other, and a chain longer than a document may import). Scripts do not run (no Lua
// state): the target is about reading documents.
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/TextureDatabase.h"
#include "qrtui/rocket_ui.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "utils/unicode.h"

#include "fuzz_files.h"
#include "gr_recorder.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Never deleted: the graphics state it records into goes at exit before a
// static object would.
kest::testing::GrRecorder* Recorder = nullptr;
std::string Markup_folder;

void write_file(const std::string& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.png", "interface");
    const std::string interface_folder = fuzz::input_path().substr(0, fuzz::input_path().rfind('/'));
    Markup_folder = interface_folder + "/markup";
    ::mkdir(Markup_folder.c_str(), 0700);
    ::mkdir((interface_folder + "/css").c_str(), 0700);
    const std::string part = "<div class='part' style='-sound: A'>XSTR(\"Part\", 1)</div>"
                             "<include src='data/interface/markup/part.rml'/>";
    write_file(Markup_folder + "/part.rml", part.data(), part.size());
    write_file(Markup_folder + "/self.rml", "", 0);
    const std::string sheet = ".part { -sound: (pressed) A, B; color: #102030; } .bad { -sound: C; }";
    write_file(interface_folder + "/css/fuzz.rcss", sheet.data(), sheet.size());
    // Sheets that import each other, and a chain of imports longer than a
    // document may take.
    const std::string loop_a = "@import url(data/interface/css/loop_b.rcss); .a { color: red; }";
    const std::string loop_b = "@import url(data/interface/css/loop_a.rcss); .b { color: blue; }";
    write_file(interface_folder + "/css/loop_a.rcss", loop_a.data(), loop_a.size());
    write_file(interface_folder + "/css/loop_b.rcss", loop_b.data(), loop_b.size());
    for (int i = 0; i < 40; ++i) {
        const std::string link = "@import url(data/interface/css/chain" + std::to_string(i + 1) + ".rcss); .c" +
                                 std::to_string(i) + " { margin: 1px; }";
        write_file(interface_folder + "/css/chain" + std::to_string(i) + ".rcss", link.data(), link.size());
    }
    cfile_rescan_roots();

    Xstr_inited = true;
    unicode_text_mode = true;
    timer_start();
    Recorder = new kest::testing::GrRecorder(1024, 768);
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    for (const char* name : {"A", "B"}) {
        game_snd sound;
        sound.name = name;
        Snds_iface.push_back(sound);
        Snds_iface_handle.emplace_back();
    }
    qrtui::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    write_file(Markup_folder + "/self.rml", reinterpret_cast<const char*>(data), size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    qrtui::Context* context = qrtui::GetContext("default");
    qrtui::Document* document = context->LoadDocumentFromMemory(text);
    if (document != nullptr) {
        document->Show();
        context->Update();
        context->Render();
        context->UnloadDocument(document);
    }
    qrtui::ReleaseTextures();
    qrtui::ClearStyleSheetCache();
    Recorder->clear();
    return 0;
}
