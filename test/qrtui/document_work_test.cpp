// The work a document costs, measured where litehtml does it: the styling
// work the style sheet limits charge is the matcher's own (each compound
// selector it tests, each sibling it passes over), and a small document that
// attacks one of litehtml's multiplying paths (words of content, nested
// shrink-to-fit boxes and tables, many floats, sibling-counting rules, wide
// sheet-made tables, many z-indexes, long ordered lists, tiled pictures)
// costs about what its control costs (the same markup with the rule that
// multiplies the work made plain), with one error where it is cut and in
// bounded memory; what the layout bounds leave out is whole elements and
// what follows them; the pictures of a frame share its tiles, and a
// document's missing pictures warn once.
#include "litehtml_work.h"
#include "qrtui_fixture.h"

#include "qrtui/Document.h"
#include "qrtui/DocumentParser.h"
#include "qrtui/LayoutLimits.h"
#include "qrtui/StyleLimits.h"

#include "forked_process.h"
#include "kest_testing.h"

#include "scripting/scripting.h"

#include <lua.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace {

using namespace qrtui_testing;

// The text the last document handed litehtml.
std::string& handed()
{
    static std::string text;
    return text;
}

void keep_markup(const std::string& text, std::size_t, std::size_t, std::size_t, std::size_t)
{
    handed() = text;
}

class RocketDocumentWork : public QrtuiTest {
protected:
    void SetUp() override { qrtui::Document::SetMarkupObserver(&keep_markup); }
    void TearDown() override
    {
        qrtui::Document::SetMarkupObserver(nullptr);
        QrtuiTest::TearDown();
    }
};

// ---- The styling work is the matcher's ----

// Markup of random shape: elements of a few tags, classes, ids and
// attributes, nested and side by side, with words, blanks and comments
// between them.
std::string random_markup(std::mt19937& random, int elements)
{
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    static const char* const Tags[] = {"div", "p", "span", "ul", "li", "b", "i", "section", "table", "td"};
    static const char* const Between[] = {"", " ", "\n    ", "x", "two words", "<!-- c -->"};
    std::string text;
    std::vector<std::string> open;
    for (int i = 0; i < elements; ++i) {
        text += Between[pick(0, 5)];
        if (!open.empty() && pick(0, 2) == 0) {
            text += "</" + open.back() + ">";
            open.pop_back();
            continue;
        }
        const std::string tag = Tags[pick(0, 9)];
        text += "<" + tag;
        if (pick(0, 1) == 0) {
            text += " class='c" + std::to_string(pick(0, 3)) + (pick(0, 2) == 0 ? " C" + std::to_string(pick(0, 3)) : "") + "'";
        }
        if (pick(0, 4) == 0) {
            text += " id='i" + std::to_string(pick(0, 5)) + "'";
        }
        if (pick(0, 3) == 0) {
            text += " title='" + std::string(pick(0, 1) == 0 ? "ab cd" : "abc") + "'";
        }
        text += ">";
        open.push_back(tag);
    }
    return text;
}

// A selector of random compounds and combinators, of the kinds litehtml's
// matcher follows differently: descendant, child, adjacent and general
// sibling combinators, tags, classes, ids, attribute tests and
// pseudo-classes that count siblings or that no element has while loading.
std::string random_selector(std::mt19937& random)
{
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    static const char* const Tags[] = {"div", "p", "span", "li", "*", "", "section", "b"};
    static const char* const Conditions[] = {".c0", ".c1", ".C2", ".c3.c1", "#i1", "#I2", "[title]", "[title=AB CD]",
        "[title~=cd]", "[title^=ab]", "[title$=abc]", ":first-child", ":last-child", ":nth-child(2n+1)",
        ":nth-child(odd)", ":nth-of-type(2)", ":nth-last-child(1)", ":first-of-type", ":last-of-type",
        ":only-child", ":only-of-type", ":not(.c0)", ":not(p)", ":hover", ":root", ":lang(en)", ":empty",
        ":nth-child(-n+3)"};
    static const char* const Combinators[] = {" ", " > ", " + ", " ~ "};
    std::string text;
    const int compounds = pick(1, 4);
    for (int i = 0; i < compounds; ++i) {
        if (i > 0) {
            text += Combinators[pick(0, 3)];
        }
        std::string compound = Tags[pick(0, 7)];
        for (int c = pick(0, 2); c > 0; --c) {
            compound += Conditions[pick(0, 27)];
        }
        text += compound.empty() ? "*" : compound;
    }
    return text;
}

// The matcher's work for the document's own sheet: what it does with the
// sheet less what it does without it.
LitehtmlWork sheet_work(const std::string& prepared)
{
    const std::size_t open = prepared.find("<style>");
    const std::size_t close = prepared.find("</style>");
    const LitehtmlWork with = litehtml_work(prepared);
    const LitehtmlWork without = litehtml_work(prepared.substr(0, open + 7) + prepared.substr(close));
    LitehtmlWork work = with;
    work.tests -= without.tests;
    work.steps -= without.steps;
    return work;
}

TEST_F(RocketDocumentWork, TheStylingWorkChargedIsTheMatchersOwn)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::mt19937 random(191);
    // Each kind of path the generator claims to reach, reached.
    double sibling_steps = 0.0;
    int matching_rules = 0;
    int rules = 0;
    std::map<std::string, int> matched_through;
    for (int round = 0; round < 60; ++round) {
        std::string sheet;
        std::vector<std::string> selectors;
        for (int r = std::uniform_int_distribution<int>(1, 12)(random); r > 0; --r) {
            selectors.push_back(random_selector(random));
            sheet += selectors.back() + "{color:#010203}\n";
        }
        const std::string text = "<html><head><style>" + sheet + "</style></head><body class='c0'>" +
                                 random_markup(random, std::uniform_int_distribution<int>(5, 120)(random)) +
                                 "</body></html>";
        SCOPED_TRACE(text);
        std::string log;
        qrtui::Document* document = m_engine.show_text(text, log);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(count_of(log, "libRocket error"), 0) << log;
        const LitehtmlWork work = sheet_work(handed());
        EXPECT_EQ(document->GetStyleLimits().GetTests(), work.tests);
        EXPECT_EQ(document->GetStyleLimits().GetSteps(), work.steps);
        sibling_steps += work.steps;
        for (const std::string& selector : selectors) {
            ++rules;
            if (document->GetRootElement()->select_one(selector) == nullptr) {
                continue;
            }
            ++matching_rules;
            for (const char* combinator : {" > ", " + ", " ~ "}) {
                matched_through[combinator] += count_of(selector, combinator);
            }
            matched_through[" "] += selector.find(' ') != std::string::npos ? 1 : 0;
        }
        m_engine.context().UnloadDocument(document);
    }
    EXPECT_GT(sibling_steps, 0.0);
    EXPECT_GT(matching_rules, rules / 8);
    for (const char* combinator : {" ", " > ", " + ", " ~ "}) {
        EXPECT_GT(matched_through[combinator], 0) << "'" << combinator << "'";
    }
}

// ---- Small documents take about the work of what they hold ----

// litehtml's time for the work counted, in nanoseconds a unit (fast-debug
// build, measured on documents of each kind): loading (building the
// elements, matching, making the grids) with the first layout, and a frame's
// drawing.
double load_time(const LitehtmlWork& work)
{
    const double tags = work.elements - work.texts;
    return tags * 10000.0 + work.texts * 1500.0 + work.tests * 25.0 + work.steps * 4.0 + work.reads * 11.0 +
           work.cells * 40.0 + work.layouts * 1000.0 + work.float_steps * 0.3;
}

double frame_time(const LitehtmlWork& work)
{
    return work.visits * 10.0;
}

// What a document took, loaded in a child process on its own.
struct Taken {
    bool loaded = false;
    std::string log;
    // Graphics calls of a frame.
    long calls = 0;
    long growth_kb = -1;
    LitehtmlWork work;
};

Taken take(QrtuiEngine& engine, const std::string& text)
{
    Taken taken;
    kest::testing::ForkedMachine child;
    const bool started = child.start([&](int report, int) {
        const long start_kb = status_kb("VmRSS:");
        std::string log;
        qrtui::Document* document = nullptr;
        long calls = 0;
        {
            kest::testing::LogCapture capture;
            document = engine.context().LoadDocumentFromMemory(text);
            if (document != nullptr) {
                document->Show();
                engine.frame();
                engine.recorder().clear();
                engine.frame();
                calls = static_cast<long>(engine.recorder().calls().size());
            }
            log = capture.text();
        }
        const long growth = status_kb("VmHWM:") - start_kb;
        const LitehtmlWork work = litehtml_work(handed());
        std::ostringstream line;
        line.precision(17);
        line << (document != nullptr) << ' ' << calls << ' ' << growth << ' ' << work.elements << ' ' << work.texts
             << ' ' << work.tests << ' ' << work.steps << ' ' << work.reads << ' ' << work.cells << ' ' << work.layouts
             << ' ' << work.float_steps << ' ' << work.visits;
        kest::testing::write_pipe_line(report, line.str());
        kest::testing::write_pipe_line(report, log);
        _exit(0);
    });
    if (!started) {
        ADD_FAILURE() << "no child process";
        return taken;
    }
    std::istringstream line(kest::testing::read_pipe_line(child.report(), 120000));
    LitehtmlWork& work = taken.work;
    line >> taken.loaded >> taken.calls >> taken.growth_kb >> work.elements >> work.texts >> work.tests >> work.steps >>
        work.reads >> work.cells >> work.layouts >> work.float_steps >> work.visits;
    taken.log = kest::testing::read_pipe_line(child.report(), 10000);
    const int status = child.finish(10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    return taken;
}

// An attack on one of litehtml's multiplying paths, made at random within
// its kind: the document, its control, and the error that says the bound of
// that path cut it.
struct Attack {
    const char* path;
    std::function<std::pair<std::string, std::string>(const std::function<int(int, int)>&)> make;
    std::vector<const char*> errors;
};

std::string page(const std::string& sheet, const std::string& body)
{
    return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

std::vector<Attack> attacks()
{
    using Pick = std::function<int(int, int)>;
    auto nested = [](const std::string& open, const std::string& close, int depth) {
        return repeated(open, depth) + "x" + repeated(close, depth);
    };
    return {
        {"a ::before rule's content of many words on many paragraphs",
            [](const Pick& pick) {
                const int paragraphs = pick(200, 600);
                std::string words;
                for (int i = pick(std::max(300, 120000 / paragraphs), 12000); i > 0; --i) {
                    words += "w" + std::to_string(i) + " ";
                }
                const std::string body = repeated("<p>x</p>", paragraphs);
                return std::make_pair(page("p::before{content:\"" + words + "\"}", body),
                    page("p::before{content:\"w\"}", body));
            },
            {"the rules take more styling work than a document may", "the content of the rules makes more than"}},
        {"floats nested deep",
            [nested](const Pick& pick) {
                const std::string body = nested("<div class='f'>a ", "</div>", pick(16, 24));
                return std::make_pair(page(".f{float:left}", body), page(".f{display:block}", body));
            },
            {"the layout of the document's elements takes more work than a document may"}},
        {"inline blocks nested deep",
            [nested](const Pick& pick) {
                const std::string body = nested("<div class='f'>a ", "</div>", pick(16, 24));
                return std::make_pair(page(".f{display:inline-block}", body), page(".f{display:block}", body));
            },
            {"the layout of the document's elements takes more work than a document may"}},
        {"tables nested around a row of wide cells",
            [nested](const Pick& pick) {
                const std::string wide = "<table><tr>" + repeated("<td colspan=1000>x</td>", pick(150, 260)) +
                                         "</tr></table>";
                const int depth = pick(3, 7);
                return std::make_pair(
                    page("", repeated("<table><tr><td>a ", depth) + wide + repeated("</td></tr></table>", depth)),
                    page("", wide));
            },
            {"the layout of the document's elements takes more work than a document may"}},
        {"many floats in one block",
            [](const Pick& pick) {
                const std::string body = "<div>" + repeated("<div class='f'>x</div>", pick(6000, 16000)) + "</div>";
                return std::make_pair(page(".f{float:left;width:" + std::to_string(pick(10, 500)) + "px}", body),
                    page(".f{width:10px}", body));
            },
            {"the layout of the document's elements takes more work than a document may"}},
        {"rules that count the siblings of an ancestor",
            [](const Pick& pick) {
                std::string items;
                std::string classed;
                for (int i = 0; i < 8000; ++i) {
                    items += "<li><span>w</span></li>";
                    classed += "<li class='k" + std::to_string(i % 10) + "'><span>w</span></li>";
                }
                std::string rules;
                std::string plain;
                for (int i = pick(10, 50); i > 0; --i) {
                    rules += "li:nth-of-type(2n+1) span{color:red}";
                    plain += "li.k" + std::to_string(i % 10) + " span{color:red}";
                }
                return std::make_pair(page(rules, "<ul>" + items + "</ul>"), page(plain, "<ul>" + classed + "</ul>"));
            },
            {"the rules take more styling work than a document may"}},
        {"a table made by the sheet with wide cells",
            [](const Pick& pick) {
                const std::string sheet = ".t{display:table}.r{display:table-row}.c{display:table-cell}";
                const int rows = pick(1000, 3000);
                auto body = [rows](const char* span) {
                    return "<div class='t'>" +
                           repeated("<div class='r'><div class='c' colspan=" + std::string(span) +
                                        ">x</div><div class='c' colspan=" + span + ">y</div></div>",
                               rows) +
                           "</div>";
                };
                return std::make_pair(page(sheet, body("1000")), page(sheet, body("1")));
            },
            {"the document's tables have more than 262144 cells"}},
        {"positioned siblings, each with its own z-index",
            [](const Pick& pick) {
                std::string body;
                std::string plain;
                for (int i = pick(4000, 16000); i > 0; --i) {
                    body += "<div style='position:relative;z-index:" + std::to_string(i) + "'>x</div>";
                    plain += "<div style='position:relative'>x</div>";
                }
                return std::make_pair(page("", body), page("", plain));
            },
            {"drawing the document's elements takes more work a frame than a document may"}},
        {"boxes stacked in one place, each tiled with a one-pixel picture",
            [](const Pick& pick) {
                const int boxes = pick(50, 150);
                const std::string box = "<div style='position:absolute;left:0;top:0;width:1000px;height:700px;";
                return std::make_pair(
                    page("", repeated(box + "background-image:url(data/interface/dot.png)'></div>", boxes)),
                    page("", repeated(box + "background-color:#123456'></div>", boxes)));
            },
            {"the backgrounds of a frame take more than"}},
        {"an ordered list of many items",
            [](const Pick& pick) {
                const std::string items = repeated("<li>x</li>", pick(14500, 16000));
                return std::make_pair(page("", "<ol>" + items + "</ol>"), page("", "<ul>" + items + "</ul>"));
            },
            {"the layout of the document's elements takes more work than a document may"}},
    };
}

TEST_F(RocketDocumentWork, SmallDocumentsTakeAboutTheWorkOfWhatTheyHold)
{
    put("data/interface/dot.png", png_picture(1, 1));
    ASSERT_NO_FATAL_FAILURE(start());
    std::mt19937 random(20260101);
    const std::function<int(int, int)> pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    for (const Attack& attack : attacks()) {
        const auto [text, control_text] = attack.make(pick);
        SCOPED_TRACE(std::string(attack.path) + ": " + text.substr(0, 300));
        const Taken taken = take(m_engine, text);
        const Taken control = take(m_engine, control_text);
        ASSERT_TRUE(taken.loaded);
        ASSERT_TRUE(control.loaded);
        // The case reaches its path: the bound of that path cuts it, once.
        int cut = 0;
        for (const char* error : attack.errors) {
            cut += count_of(taken.log, error);
        }
        EXPECT_EQ(cut, 1) << taken.log.substr(0, 2000);
        EXPECT_EQ(count_of(taken.log, "libRocket error"), 1) << taken.log.substr(0, 2000);
        EXPECT_EQ(count_of(control.log, "libRocket error"), 0) << control.log.substr(0, 2000);
        // About the work of its control, with a few milliseconds for
        // the smallest.
        EXPECT_LE(load_time(taken.work), 10.0 * load_time(control.work) + 20.0e6)
            << load_time(taken.work) << " against " << load_time(control.work);
        EXPECT_LE(frame_time(taken.work), 10.0 * frame_time(control.work) + 2.0e6)
            << frame_time(taken.work) << " against " << frame_time(control.work);
        EXPECT_LE(taken.calls, 10 * control.calls + 200) << "graphics calls of a frame";
        EXPECT_LE(taken.work.cells, qrtui::LayoutLimits::Max_table_cells);
        EXPECT_GE(taken.growth_kb, 0);
        EXPECT_LT(taken.growth_kb, Memory_bound_kb);
    }
}

// ---- The layout bounds leave elements out whole ----

// Where the styled tree passes a layout bound, the element that passes it is
// left out with everything after it, as a document and as markup set into an
// element later: the elements before it stay, a script after it does not run,
// and one error is logged.
TEST_F(RocketDocumentWork, TheLayoutBoundsLeaveOutWhatFollowsTheElementThatPassesThem)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    lua_State* L = The_script_state.get_lua_state();
    auto global = [L](const char* name) {
        lua_getglobal(L, name);
        const bool set = !lua_isnil(L, -1);
        lua_pop(L, 1);
        return set;
    };
    const std::string floats = repeated("<div class='f'>a ", 24) + "x" + repeated("</div>", 24);
    const std::string markup = "<p id='first'>kept</p><script>_G.ran_before = 1</script>" + floats +
                               "<script>_G.ran_after = 1</script><p id='last'>gone</p>";
    auto deepest_float = [](qrtui::Document* document) {
        int deepest = 0;
        std::vector<std::pair<litehtml::element::ptr, int>> pending {{document->GetRootElement(), 0}};
        while (!pending.empty()) {
            const auto [element, depth] = pending.back();
            pending.pop_back();
            const int here = depth + (element->get_float() != litehtml::float_none ? 1 : 0);
            deepest = std::max(deepest, here);
            for (std::size_t i = 0; i < element->get_children_count(); ++i) {
                pending.emplace_back(element->get_child(static_cast<int>(i)), here);
            }
        }
        return deepest;
    };
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "markup set later" : "a document");
        ASSERT_EQ(luaL_dostring(L, "_G.ran_before = nil; _G.ran_after = nil"), 0);
        const std::string sheet = "<style>.f{float:left}</style>";
        std::string log;
        qrtui::Document* document = nullptr;
        {
            kest::testing::LogCapture capture;
            if (later) {
                document = m_engine.show_text("<html><head>" + sheet + "</head><body><p id='old'>old</p>"
                                              "<div id='target'></div></body></html>");
                ASSERT_NE(document, nullptr);
                document->SetInnerRml(document->GetElementById("target").get(), markup);
            } else {
                document = m_engine.show_text("<html><head>" + sheet + "</head><body>" + markup + "</body></html>");
                ASSERT_NE(document, nullptr);
            }
            m_engine.frame();
            log = capture.text();
        }
        EXPECT_EQ(count_of(log, "the layout of the document's elements takes more work than a document may"), 1)
            << log;
        EXPECT_EQ(count_of(log, "libRocket error"), 1) << log;
        EXPECT_NE(document->GetElementById("first"), nullptr);
        EXPECT_EQ(document->GetElementById("last"), nullptr);
        EXPECT_TRUE(global("ran_before"));
        EXPECT_FALSE(global("ran_after"));
        EXPECT_GT(deepest_float(document), 4);
        EXPECT_LT(deepest_float(document), 24);
        if (later) {
            EXPECT_NE(document->GetElementById("old"), nullptr);
            EXPECT_NE(count_of(log, "the markup for"), 0) << log;
        }
        m_engine.context().UnloadDocument(document);
    }
}

// Tables nested past their bound refuse the document before litehtml makes
// their grids: sheet-made tables of wide cells take no memory for it.
TEST_F(RocketDocumentWork, TablesNestedPastTheirBoundMakeNoGrids)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string cell = "<div class='t'><div class='r'><div class='c'>";
    const std::string wide =
        "<div class='t'>" +
        repeated("<div class='r'><div class='c' colspan=1000>x</div><div class='c' colspan=1000>y</div></div>", 3000) +
        "</div>";
    const Taken taken = take(m_engine, page(".t{display:table}.r{display:table-row}.c{display:table-cell}",
                                           repeated(cell, 9) + wide + repeated("</div></div></div>", 9)));
    EXPECT_FALSE(taken.loaded);
    EXPECT_EQ(count_of(taken.log, "nests tables 10 deep (at most 8); it is not loaded"), 1) << taken.log;
    EXPECT_GE(taken.growth_kb, 0);
    EXPECT_LT(taken.growth_kb, Memory_bound_kb);
}

// A restyle after loading (hover) is held to the same bounds before the next
// layout.
TEST_F(RocketDocumentWork, TheLayoutBoundsHoldAgainAfterAHoverRestyles)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string floats = repeated("<div>a ", 22) + "x" + repeated("</div>", 22);
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text("<html><head><style>body:hover div{float:left}</style></head><body>" + floats +
                                      "<p id='last'>last</p></body></html>");
        ASSERT_NE(document, nullptr);
        m_engine.frame();
        EXPECT_NE(document->GetElementById("last"), nullptr);
        qrtui::enableInput(&m_engine.context());
        for (int move = 0; move < 3; ++move) {
            qrtui::onMouseMotion(motion_event(3 + move, 3));
            m_engine.frame();
        }
        log = capture.text();
    }
    EXPECT_EQ(count_of(log, "the layout of the document's elements takes more work than a document may"), 1) << log;
    EXPECT_EQ(document->GetElementById("last"), nullptr);
    const qrtui::LayoutLimits::Work work = document->GetLayoutWork();
    EXPECT_LE(work.layout, work.layout_budget);
}

// ---- Drawing ----

// The repeated backgrounds of a frame share its tiles: each picture is tiled
// whole within what the frame has left, over what is seen of its box, or
// left out of the frame; the first time is logged once a document.
TEST_F(RocketDocumentWork, TiledPicturesShareTheTilesOfAFrame)
{
    put("data/interface/tile.png", png_picture(8, 8));
    ASSERT_NO_FATAL_FAILURE(start());
    auto box = [](const std::string& place, int w, int h) {
        return "<div style='position:absolute;" + place + ";width:" + std::to_string(w) +
               "px;height:" + std::to_string(h) + "px;background-image:url(data/interface/tile.png)'></div>";
    };
    // 32 x 32 tiles, 125 x 88, 125 x 88 more (past what is left), 8 x 8, and
    // a box below the screen.
    const std::string text = "<html><body style='margin:0'>" + box("left:0;top:0", 256, 256) +
                             box("left:0;top:0", 1000, 700) + box("left:0;top:0", 1000, 700) +
                             box("left:0;top:0", 64, 64) + box("left:0;top:2000px", 1000, 700) + "</body></html>";
    std::string log;
    {
        kest::testing::LogCapture capture;
        qrtui::Document* document = m_engine.show_text(text);
        ASSERT_NE(document, nullptr);
        for (int frame = 0; frame < 3; ++frame) {
            m_engine.recorder().clear();
            m_engine.frame();
            EXPECT_EQ(m_engine.recorder().calls_of("op_render_rocket_primitives").size(),
                static_cast<std::size_t>(32 * 32 + 125 * 88 + 8 * 8))
                << frame;
        }
        log = capture.text();
    }
    EXPECT_EQ(count_of(log, "the backgrounds of a frame take more than 16384 tiles"), 1) << log;
    EXPECT_EQ(count_of(log, "libRocket error"), 1) << log;
}

// A document's missing pictures show one warning, the first; the others are
// logged. Another document warns of its own first again.
TEST_F(RocketDocumentWork, MissingPicturesWarnOnceADocument)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string text = "<html><body><img src='data/interface/gone1.png'/>"
                             "<div style='width:20px;height:20px;background-image:url(data/interface/gone2.png)'></div>"
                             "<ul style='list-style-image:url(data/interface/gone3.png)'><li>x</li></ul>"
                             "<anim src='data/interface/gone4.png'></anim><img src='data/interface/gone1.png'/>"
                             "</body></html>";
    for (int document = 0; document < 2; ++document) {
        std::string log;
        {
            kest::testing::LogCapture capture;
            qrtui::Document* shown = m_engine.show_text(text);
            ASSERT_NE(shown, nullptr);
            m_engine.frame();
            m_engine.frame();
            m_engine.context().UnloadDocument(shown);
            log = capture.text();
        }
        EXPECT_EQ(count_of(log, "libRocket warning: Failed to load texture"), 1) << log;
        for (const char* picture : {"gone1.png", "gone2.png", "gone3.png", "gone4.png"}) {
            EXPECT_EQ(count_of(log, std::string("Failed to load texture from data/interface/") + picture), 1)
                << picture << "\n" << log;
        }
    }
}

} // namespace
