// Loading interface documents that reach the document reader's bounds: 356
// KiB of paragraphs that include themselves, 1 MiB of paragraphs (cut at the element bound), of
// comments (cut at the text bound), of paragraphs 124 levels deep (cut where
// the depths of the elements add up to their bound), and an ordinary credits
// page under a sheet. Each loads from memory, is laid out and drawn on the
// recording back end and unloaded; "Prepare" is the reader's pass alone.
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/DocumentParser.h"
#include "qrtui/StyleLimits.h"
#include "qrtui/rocket_ui.h"

#include "gr_recorder.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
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
        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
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

} // namespace
