// HTML/CSS interface documents on arbitrary bytes: each input is loaded as a
// document of the interface's default context (its includes pasted in, its
// XSTR forms translated, its "-sound" values checked), laid out by litehtml
// and drawn on the recording back end, then unloaded. The input is also the
// file "self.rml", so that it can include and import itself; a fragment and
// style sheets are there to be included, linked and imported (two that import
// each other, and a chain longer than a document may import). Scripts do not run (no Lua
// state): the target is about reading documents. What litehtml is handed is
// read again by the HTML parser and must keep the document bounds, and the
// tree laid out must keep the layout bounds.
#include "qrtui/Context.h"
#include "qrtui/DocumentParser.h"
#include "qrtui/Document.h"
#include "qrtui/LayoutLimits.h"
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

#include <gumbo.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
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

[[noreturn]] void fail(const char* what, std::size_t value)
{
    std::fprintf(stderr, "html fuzz: the tree handed to litehtml passes a bound: %s (%zu)\n", what, value);
    std::abort();
}

// The text litehtml is given, read by the HTML parser as litehtml reads it,
// held to the reader's bounds.
void check_markup(const std::string& text, std::size_t depth, std::size_t elements, std::size_t text_elements,
    std::size_t depths)
{
    using qrtui::DocumentParser;
    GumboOutput* output = gumbo_parse(text.c_str());
    std::vector<std::pair<const GumboNode*, std::size_t>> stack {{output->document, depth}};
    while (!stack.empty()) {
        const auto [node, above] = stack.back();
        stack.pop_back();
        const GumboVector* children = nullptr;
        std::size_t level = above;
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            level = above + 1;
            ++elements;
            depths += level;
            if (level > static_cast<std::size_t>(DocumentParser::Max_nesting)) {
                fail("nesting", level);
            }
            const GumboVector& attributes = node->v.element.attributes;
            if (attributes.length > DocumentParser::Max_attributes) {
                fail("attributes", attributes.length);
            }
            for (unsigned int i = 0; i < attributes.length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
                const char* name = attribute->name;
                if (std::strcmp(name, "colspan") == 0 || std::strcmp(name, "rowspan") == 0) {
                    const long span = std::atol(attribute->value);
                    if (span < 1 || span > DocumentParser::Max_span) {
                        fail("span", static_cast<std::size_t>(span));
                    }
                } else if (std::strcmp(name, "class") == 0) {
                    std::size_t names = 0;
                    for (const char* at = attribute->value; *at != '\0'; ++at) {
                        names += *at != ' ' && (at == attribute->value || at[-1] == ' ') ? 1 : 0;
                    }
                    if (names > DocumentParser::Max_class_names) {
                        fail("class names", names);
                    }
                }
            }
            children = &node->v.element.children;
        } else if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            text_elements += qrtui::count_text_elements(node->v.text.text);
        } else {
            ++text_elements;
        }
        if (children != nullptr) {
            for (unsigned int i = 0; i < children->length; ++i) {
                stack.emplace_back(static_cast<const GumboNode*>(children->data[i]), level);
            }
        }
    }
    // The parser's own clean-up recurses once a level: within the nesting
    // bound.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    if (elements > static_cast<std::size_t>(DocumentParser::Max_elements)) {
        fail("elements", elements);
    }
    if (text_elements > DocumentParser::Max_text_elements) {
        fail("text elements", text_elements);
    }
    if (depths > DocumentParser::Max_total_depth) {
        fail("depths of elements", depths);
    }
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
    // Fragments that leave the parser inside a value, a tag, a comment or a
    // raw-text element, for what includes them to go on in.
    const std::pair<const char*, const char*> open_fragments[] = {{"attribute", "<p title='"},
        {"double", "<p title=\"x>"}, {"tag", "<b "}, {"comment", "<!-- "}, {"rawtext", "<style>"},
        {"script", "<script>"}, {"textarea", "<textarea>"}};
    for (const auto& fragment : open_fragments) {
        write_file(Markup_folder + "/open-" + fragment.first + ".rml", fragment.second, std::strlen(fragment.second));
    }
    // A picture of one pixel, for tiled backgrounds.
    static const unsigned char Dot[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
        0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77,
        0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00,
        0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42,
        0x60, 0x82};
    write_file(interface_folder + "/dot.png", reinterpret_cast<const char*>(Dot), sizeof(Dot));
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
    qrtui::Document::SetMarkupObserver(&check_markup);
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
        // The tree laid out keeps the layout bounds.
        const qrtui::LayoutLimits::Work work = document->GetLayoutWork();
        if (work.layout > work.layout_budget) {
            fail("layout work", static_cast<std::size_t>(work.layout));
        }
        if (work.draw > work.draw_budget) {
            fail("drawing work", static_cast<std::size_t>(work.draw));
        }
        if (work.cells > qrtui::LayoutLimits::Max_table_cells) {
            fail("table cells", static_cast<std::size_t>(work.cells));
        }
        context->UnloadDocument(document);
    }
    qrtui::ReleaseTextures();
    qrtui::ClearStyleSheetCache();
    Recorder->clear();
    return 0;
}
