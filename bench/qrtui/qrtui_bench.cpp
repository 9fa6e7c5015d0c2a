// Loading interface documents that reach the document reader's bounds: 356
// KiB of paragraphs that include themselves, 1 MiB of paragraphs (cut at the element bound), of
// comments (cut at the text bound), of paragraphs 124 levels deep (cut where
// the depths of the elements add up to their bound), and an ordinary credits
// page under a sheet. Each loads from memory, is laid out and drawn on the
// recording back end and unloaded; "Prepare" is the reader's pass alone.
// "Attack" loads small documents that attack one of litehtml's multiplying
// paths, each beside its control (the same markup with the rule that
// multiplies the work made plain), and "AttackFrame" draws a frame of each:
// the goal is that an attack takes at most about ten times its control.
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/DocumentParser.h"
#include "qrtui/StyleLimits.h"
#include "qrtui/rocket_ui.h"

#include "gr_recorder.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "utils/unicode.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string repeated(const std::string& part, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() + part.size() <= bytes) {
        text += part;
    }
    return text;
}

// A game folder with the included file, the interface started on the
// recording back end; built once per process.
class bench_world {
public:
    bench_world()
    {
        m_root = fs::temp_directory_path() / ("kest_qrtui_bench_" + std::to_string(::getpid()));
        const fs::path markup = markup_folder();
        fs::create_directories(m_root / "home");
        fs::create_directories(markup);
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        // A file of 356 KiB past the element bound that includes itself, as
        // a fuzzer found it.
        const std::string self = "<include src='data/interface/markup/part.rml'/>";
        std::ofstream(markup / "part.rml", std::ios::binary) << self + repeated("<p>x</p>", 356 * 1024) + self;
        // A picture of one pixel.
        static const unsigned char Dot[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
            0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00,
            0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf,
            0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
            0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        std::ofstream(markup.parent_path() / "dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(Dot), sizeof(Dot));
        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        // The documents' errors go to the log, as a program without a screen
        // has them: a dialog each would be timed.
        Cmdline_noninteractive = true;
        Xstr_inited = true;
        unicode_text_mode = true;
        timer_start();
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        bm_set_graphics_interface(gi);
        bm_init();
        qrtui::initialize();
    }
    ~bench_world()
    {
        qrtui::shutdown();
        bm_close();
        m_recorder.reset();
        cfile_shutdown();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    fs::path markup_folder() const { return m_root / "game" / "data" / "interface" / "markup"; }

    void load(const std::string& text)
    {
        qrtui::Context* context = qrtui::GetContext("default");
        qrtui::Document* document = context->LoadDocumentFromMemory(text);
        if (document != nullptr) {
            document->Show();
            context->Update();
            context->Render();
            context->UnloadDocument(document);
        }
        m_recorder->clear();
    }

    // Loads and shows the document, laid out once; null when it did not
    // load.
    qrtui::Document* show(const std::string& text)
    {
        qrtui::Context* context = qrtui::GetContext("default");
        qrtui::Document* document = context->LoadDocumentFromMemory(text);
        if (document != nullptr) {
            document->Show();
            frame();
        }
        return document;
    }

    void frame()
    {
        qrtui::Context* context = qrtui::GetContext("default");
        context->Update();
        context->Render();
        m_recorder->clear();
    }

private:
    fs::path m_root;
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

bench_world& world()
{
    static bench_world instance;
    return instance;
}

constexpr std::size_t Mib = 1024 * 1024;

std::string document_of(int kind)
{
    switch (kind) {
    case 0: {
        std::ifstream part(world().markup_folder() / "part.rml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(part), std::istreambuf_iterator<char>());
    }
    case 1:
        return repeated("<p>x</p>", Mib);
    case 2:
        return repeated("<!---->", Mib);
    case 3:
        return repeated("<div>", 124 * 5) + repeated("<p>x</p>", Mib - 124 * 5);
    default: {
        std::string sheet = "<style>body{margin:0} .credits p{color:#c0c0c0} .credits p:first-child{color:white}"
                            " .name + .role{margin-left:4px} h2 > b{color:yellow} a:hover{color:red}</style>";
        std::string page = "<html><body>" + sheet + "<div class='credits'>";
        for (int i = 0; i < 2000; ++i) {
            page += "<p><span class='name'>Name " + std::to_string(i) + "</span> <span class='role'>Role</span></p>";
        }
        return page + "</div></body></html>";
    }
    }
}

const char* const Kinds[] = {"356 KiB that include themselves", "paragraphs to the element bound",
    "comments to the text bound", "deep paragraphs to the depths bound", "an ordinary credits page"};

void BM_Load(benchmark::State& state)
{
    bench_world& w = world();
    const std::string text = document_of(static_cast<int>(state.range(0)));
    state.SetLabel(Kinds[state.range(0)]);
    for (auto _ : state) {
        w.load(text);
    }
}
BENCHMARK(BM_Load)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Prepare(benchmark::State& state)
{
    world();
    const std::string text = document_of(static_cast<int>(state.range(0)));
    state.SetLabel(Kinds[state.range(0)]);
    for (auto _ : state) {
        qrtui::StyleLimits limits;
        qrtui::DocumentParser parser("bench.rml", &limits);
        benchmark::DoNotOptimize(parser.Parse(text));
    }
}
BENCHMARK(BM_Prepare)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

std::string repeated_count(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

std::string page(const std::string& sheet, const std::string& body)
{
    return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

const char* const Attacks[] = {"content of 10,000 words on 400 paragraphs", "floats nested 20 deep",
    "inline blocks nested 20 deep", "8 tables around 250 cells of colspan 1000", "16,000 floats in one block",
    "50 rules counting an ancestor's siblings on 8,000 items", "a sheet-made table of colspan 1000",
    "16,000 positioned siblings with their own z-index", "100 stacked boxes tiled with one pixel",
    "an ordered list of 16,000 items"};

// The attack (control false) or its control.
std::string attack_of(int kind, bool control)
{
    const std::string nested = repeated_count("<div class='f'>a ", 20) + "x" + repeated_count("</div>", 20);
    switch (kind) {
    case 0: {
        std::string words = "w";
        for (int i = 1; i < 10000 && !control; ++i) {
            words += " w" + std::to_string(i);
        }
        return page("p::before{content:\"" + words + "\"}", repeated_count("<p>x</p>", 400));
    }
    case 1:
        return page(control ? ".f{display:block}" : ".f{float:left}", nested);
    case 2:
        return page(control ? ".f{display:block}" : ".f{display:inline-block}", nested);
    case 3: {
        const std::string wide = "<table><tr>" + repeated_count("<td colspan=1000>x</td>", 250) + "</tr></table>";
        return page("", control ? wide
                                : repeated_count("<table><tr><td>a ", 7) + wide + repeated_count("</td></tr></table>", 7));
    }
    case 4:
        return page(control ? ".f{width:10px}" : ".f{float:left;width:10px}",
            "<div>" + repeated_count("<div class='f'>x</div>", 16000) + "</div>");
    case 5: {
        std::string items;
        std::string rules;
        for (int i = 0; i < 8000; ++i) {
            items += control ? "<li class='k" + std::to_string(i % 10) + "'><span>w</span></li>" : "<li><span>w</span></li>";
        }
        for (int i = 0; i < 50; ++i) {
            rules += control ? "li.k" + std::to_string(i % 10) + " span{color:red}" : "li:nth-of-type(2n+1) span{color:red}";
        }
        return page(rules, "<ul>" + items + "</ul>");
    }
    case 6: {
        const std::string span = control ? "1" : "1000";
        return page(".t{display:table}.r{display:table-row}.c{display:table-cell}",
            "<div class='t'>" +
                repeated_count("<div class='r'><div class='c' colspan=" + span + ">x</div><div class='c' colspan=" +
                                   span + ">y</div></div>",
                    5000) +
                "</div>");
    }
    case 7: {
        std::string body;
        for (int i = 0; i < 16000; ++i) {
            body += control ? std::string("<div style='position:relative'>x</div>")
                            : "<div style='position:relative;z-index:" + std::to_string(i) + "'>x</div>";
        }
        return page("", body);
    }
    case 8:
        return page("", repeated_count(std::string("<div style='position:absolute;left:0;top:0;width:1000px;"
                                                   "height:700px;") +
                                           (control ? "background-color:#123456" : "background-image:url(data/interface/dot.png)") +
                                           "'></div>",
                            100));
    default: {
        const std::string items = repeated_count("<li>x</li>", 16000);
        return page("", control ? "<ul>" + items + "</ul>" : "<ol>" + items + "</ol>");
    }
    }
}

// Arguments: the attack, and 1 for its control.
void BM_Attack(benchmark::State& state)
{
    bench_world& w = world();
    const bool control = state.range(1) != 0;
    const std::string text = attack_of(static_cast<int>(state.range(0)), control);
    state.SetLabel(std::string(Attacks[state.range(0)]) + (control ? ", control" : ""));
    for (auto _ : state) {
        w.load(text);
    }
}
BENCHMARK(BM_Attack)->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})->Unit(benchmark::kMillisecond);

void BM_AttackFrame(benchmark::State& state)
{
    bench_world& w = world();
    const bool control = state.range(1) != 0;
    state.SetLabel(std::string(Attacks[state.range(0)]) + (control ? ", control" : ""));
    qrtui::Document* document = w.show(attack_of(static_cast<int>(state.range(0)), control));
    for (auto _ : state) {
        w.frame();
    }
    if (document != nullptr) {
        qrtui::GetContext("default")->UnloadDocument(document);
    }
}
BENCHMARK(BM_AttackFrame)->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
