// The interface's own elements ("anim", "scrolltext"), the include tag and
// the check of "-sound" style values, on the recording back end.
#include "qrtui_fixture.h"

#include "qrtui/DocumentParser.h"
#include "qrtui/SoundPlugin.h"
#include "qrtui/core.h"
#include "qrtui/elements/AnimationElement.h"
#include "qrtui/elements/ScrollingTextElement.h"

#include "gamesnd/gamesnd.h"

#include "kest_testing.h"
#include "thread_stack.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>

namespace {

using namespace qrtui_testing;
using qrtui::elements::AnimationElement;
using qrtui::elements::ScrollingTextElement;

// The attributes go into the tag as they are given, so callers quote their values with single
// quotes. The body has no margin, which puts the element at 0,0 and lets the tests compare vertex
// positions with the element's own size.
std::string anim_document(const std::string& attributes)
{
    return "<html><body style='margin:0'><anim id='a' src='data/interface/sheet.png' " + attributes +
           "></anim></body></html>";
}

class RocketAnim : public QrtuiTest {
protected:
    void SetUp() override
    {
        // The expected texture coordinates follow from this size: an edge at x 64 of 128 is 0.5,
        // and one at y 32 of 64 is 0.5 too.
        put("data/interface/sheet.png", png_picture(128, 64));
        // A fatal failure inside start() only returns from start(). The wrapper makes it end
        // SetUp() as well, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(start());
    }

    // Gives null when the element with id "a" is of another type, which is how a tag that did not
    // become an AnimationElement shows up, so callers assert on the result. The document keeps
    // ownership of the element, and the pointer is good only while the element lives.
    AnimationElement* anim(qrtui::Document* document)
    {
        return dynamic_cast<AnimationElement*>(document->GetElementById("a").get());
    }

    // The draw of the element's texture in the last frame.
    const kest::testing::GrCall* anim_draw(AnimationElement* element)
    {
        // The bitmap is what ties a recorded draw to the element, so this needs an element whose
        // texture has loaded.
        const auto* texture = qrtui::RocketRenderingInterface::get_texture(element->GetTextureHandle());
        const kest::testing::GrCall* found = nullptr;
        // A later match replaces an earlier one, so the last draw with this texture is returned,
        // or null if none used it. Callers clear the recorder before the frame; otherwise draws of
        // earlier frames would be searched too.
        for (const auto* call : m_engine.recorder().calls_of("op_render_rocket_primitives")) {
            if (call->mat->get_texture_map(TM_BASE) == texture->bitmap) {
                found = call;
            }
        }
        return found;
    }
};

TEST_F(RocketAnim, CoordsDrawThatPartOfTheTextureAtItsSize)
{
    // The four numbers are the left, top, right and bottom edges in texture pixels, so this picks
    // the top left quarter of the sheet, 64 by 32.
    qrtui::Document* document = m_engine.show_text(anim_document("coords='0,0,64,32'"));
    AnimationElement* element = anim(document);
    ASSERT_NE(element, nullptr);
    qrtui::core::Vector2f size;
    ASSERT_TRUE(element->GetIntrinsicDimensions(size));
    EXPECT_FLOAT_EQ(size.x, 64.0f);
    EXPECT_FLOAT_EQ(size.y, 32.0f);

    m_engine.recorder().clear();
    m_engine.frame();
    const kest::testing::GrCall* draw = anim_draw(element);
    ASSERT_NE(draw, nullptr);
    const auto vertices = draw->vertices<qrtui::core::Vertex>();
    ASSERT_EQ(vertices.size(), 4u);
    // Each row is x, y, u, v of one corner, going round from the top left. The third corner, for
    // example, is at 64,32 on the screen and at 64/128, 32/64 = 0.5, 0.5 in the texture.
    const float expected[4][4] = {{0, 0, 0, 0}, {64, 0, 0.5f, 0}, {64, 32, 0.5f, 0.5f}, {0, 32, 0, 0.5f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(vertices[i].position.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(vertices[i].position.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(vertices[i].tex_coord.x, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(vertices[i].tex_coord.y, expected[i][3]) << i;
    }
    EXPECT_EQ(draw->i(3), 6);

    // The attributes size the element; the coords still pick the quarter.
    document->SetAttribute(element, "width", "100");
    // Only the width was given, so the height still comes from the coords: 32 - 0.
    element->GetIntrinsicDimensions(size);
    EXPECT_FLOAT_EQ(size.x, 100.0f);
    EXPECT_FLOAT_EQ(size.y, 32.0f);
    m_engine.recorder().clear();
    m_engine.frame();
    const auto resized = anim_draw(element)->vertices<qrtui::core::Vertex>();
    // Vertex 1 is the top right corner. It moves out to 100 while its u stays at 0.5, so the same
    // quarter is stretched rather than more of the sheet being shown.
    EXPECT_FLOAT_EQ(resized[1].position.x, 100.0f);
    EXPECT_FLOAT_EQ(resized[1].tex_coord.x, 0.5f);

    // Without coords the whole texture is shown at its size.
    document->RemoveAttribute(element, "width");
    document->RemoveAttribute(element, "coords");
    EXPECT_FALSE(element->HasValidCoords());
    element->GetIntrinsicDimensions(size);
    EXPECT_FLOAT_EQ(size.x, 128.0f);
    EXPECT_FLOAT_EQ(size.y, 64.0f);
}

// One bad value of the attribute and the part of the log message that tells why it was refused.
struct CoordsCase {
    const char* coords;
    const char* warning;
};

// GoogleTest finds this by argument-dependent lookup and prints the coords of a failing case with
// it. Without it the struct would be shown as raw bytes.
void PrintTo(const CoordsCase& c, std::ostream* os)
{
    *os << c.coords;
}

class RocketAnimCoords : public RocketAnim, public ::testing::WithParamInterface<CoordsCase> {};

TEST_P(RocketAnimCoords, BadCoordsAreLoggedAndIgnored)
{
    std::string log;
    qrtui::Document* document = nullptr;
    {
        // The text has to be taken while the capture is alive, so both it and the document are
        // declared outside this block and assigned within it.
        kest::testing::LogCapture capture;
        document = m_engine.show_text(anim_document(std::string("coords='") + GetParam().coords + "'"));
        log = capture.text();
    }
    AnimationElement* element = anim(document);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->HasValidCoords());
    // Exactly one message is expected, so a value that is parsed and reported again during the
    // same load fails here.
    EXPECT_EQ(count_of(log, GetParam().warning), 1) << log;
    // The message names the element by its path, innermost first, so a bad attribute can be found
    // in a large document.
    EXPECT_NE(log.find("Element 'anim#a < body < html' has an invalid 'coords' attribute"), std::string::npos)
        << log;
    qrtui::core::Vector2f size;
    element->GetIntrinsicDimensions(size);
    // With the coords ignored the element falls back to the whole texture, just as if the
    // attribute were not there.
    EXPECT_FLOAT_EQ(size.x, 128.0f);
}

// In the first case the right edge, 5, lies before the left one, 10; in the second the top is
// negative. The other two have one number too few and one too many, and the warning gives the
// count found. Tests are named by index because GoogleTest names may not hold commas or minus
// signs.
INSTANTIATE_TEST_SUITE_P(Coords, RocketAnimCoords,
    ::testing::Values(CoordsCase{"10,0,5,32", "invalid coordinate values specified."},
        CoordsCase{"0,-1,4,4", "invalid coordinate values specified."},
        CoordsCase{"1,2,3", "coords requires 4 values, found 3."},
        CoordsCase{"1,2,3,4,5", "coords requires 4 values, found 5."}),
    [](const ::testing::TestParamInfo<CoordsCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(RocketAnim, AMissingSourceLeavesNoTextureAndTheAttributeSize)
{
    qrtui::Document* document = m_engine.show_text(
        "<html><body><anim id='a' src='data/interface/none.png' width='20' height='10'></anim></body></html>");
    AnimationElement* element = anim(document);
    ASSERT_NE(element, nullptr);
    // A handle of 0 stands for no texture. The size below can then come only from the attributes.
    EXPECT_EQ(element->GetTextureHandle(), 0u);
    qrtui::core::Vector2f size;
    element->GetIntrinsicDimensions(size);
    EXPECT_FLOAT_EQ(size.x, 20.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f);
    // Nothing is checked after this frame: the point is that an element without a texture gets
    // through a whole update and draw.
    m_engine.frame();
}

// ---- Scrolling text ----

class RocketScrollText : public QrtuiTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    // A null duration leaves the attribute out altogether, which is a different case from one that
    // cannot be parsed. The margin and the width put the text box between x 100 and 400, and the
    // reveal limits expected below are screen positions in that range, not offsets within the
    // element.
    qrtui::Document* load(const char* duration)
    {
        const std::string attribute = duration != nullptr ? std::string(" duration='") + duration + "'" : "";
        return m_engine.show_text("<html><body style='margin:0'><div style='margin-left:100px;width:300px'>"
                                  "<scrolltext id='s'" +
                                  attribute +
                                  " style='background-color:#ff0000'>Hello</scrolltext></div></body></html>");
    }
    ScrollingTextElement* text(qrtui::Document* document)
    {
        return dynamic_cast<ScrollingTextElement*>(document->GetElementById("s").get());
    }
};

TEST_F(RocketScrollText, RevealsOverTheDurationInStepsOf15)
{
    struct Case {
        const char* duration;
        float seconds;
    };
    // Both the missing attribute and the word that is no number fall back to 1.5 seconds.
    for (const Case& c : {Case{"3", 3.0f}, Case{nullptr, 1.5f}, Case{"soon", 1.5f}}) {
        qrtui::Document* document = load(c.duration);
        ScrollingTextElement* element = text(document);
        ASSERT_NE(element, nullptr);
        EXPECT_FLOAT_EQ(element->GetDuration(), c.seconds);
        m_engine.frame();

        // Half way: 100 + 0.5 * 300 = 250, down to 240.
        advance(static_cast<int>(c.seconds * 500.0f));
        EXPECT_FLOAT_EQ(element->RevealLimit(), 240.0f) << c.seconds;
        m_engine.recorder().clear();
        m_engine.frame();
        const auto draws = m_engine.recorder().calls_of("op_render_rocket_primitives");
        ASSERT_FALSE(draws.empty());
        // The limit travels from the element to the renderer to the material of the draw, and this
        // looks at the far end of that path. The last draw of the frame is the one examined.
        auto* material = dynamic_cast<interface_material*>(draws.back()->mat.get());
        EXPECT_FLOAT_EQ(material->get_horizontal_swipe(), 240.0f);
        // Outside its drawing the limit is off.
        EXPECT_TRUE(std::isinf(m_engine.rendering().getHorizontalSwipeOffset()));

        // The other half and 10 ms more, so that rounding cannot leave the clock just short of the
        // end. For 3 seconds this comes to 3010 ms in all. Once the time is up the limit is
        // infinite, which means that nothing is cut off.
        advance(static_cast<int>(c.seconds * 500.0f) + 10);
        EXPECT_TRUE(std::isinf(element->RevealLimit()));
        // The next pass loads a document of its own, and its last draw must not be mixed up with
        // those of this one.
        m_engine.context().UnloadDocument(document);
    }
}

TEST_F(RocketScrollText, ATextChangeRestartsTheReveal)
{
    qrtui::Document* document = load("2");
    ScrollingTextElement* element = text(document);
    // Kept to compare with the start time after the text has changed. The clock is moved 5 seconds
    // on, well past the 2 of the duration, so the first reveal is over by then.
    const float first = element->GetStartTime();
    advance(5000);
    EXPECT_TRUE(std::isinf(element->RevealLimit()));
    document->SetInnerRml(element, "Goodbye <b>now</b>");
    m_engine.frame();
    EXPECT_GT(element->GetStartTime(), first);
    // No time has passed since the restart, so the limit is the left edge of the box rounded down
    // to a multiple of 15: 6 * 15 = 90.
    EXPECT_FLOAT_EQ(element->RevealLimit(), 90.0f); // 100 at the start, down to 90
    litehtml::tstring words;
    // The text is gathered through the child elements, so the bold word is included and its tag is
    // not.
    element->get_text(words);
    EXPECT_EQ(words, "Goodbye now");
}

// ---- Includes ----

class RocketInclude : public QrtuiTest {
protected:
    // Lists the ids of the direct children of body in document order. Children without an id, such
    // as the white space between two tags, are skipped. An element that ended up inside another
    // one is missing from the list, so comparing lists checks both place and nesting.
    std::vector<std::string> body_ids(qrtui::Document* document)
    {
        std::vector<std::string> ids;
        const litehtml::element::ptr body = document->GetRootElement()->select_one("body");
        for (std::size_t i = 0; i < body->get_children_count(); ++i) {
            const char* id = body->get_child(static_cast<int>(i))->get_attr("id", nullptr);
            if (id != nullptr) {
                ids.push_back(id);
            }
        }
        return ids;
    }
};

TEST_F(RocketInclude, TheFilesElementsStandWhereTheTagStood)
{
    // The XSTR form is there to show that text from an included file is localised like the rest:
    // the element ends up holding just the string.
    put("data/interface/markup/two.rml", "<div id='b'></div>\n<div id='c'>XSTR(\"Two\", 99999)</div>");
    ASSERT_NO_FATAL_FAILURE(start());
    // An HTML parser ignores the slash of an unknown self-closing tag and would take what follows
    // as its content. With d found as a child of body, right after the file's elements, the tag is
    // shown to have been replaced and not merely opened.
    qrtui::Document* document = m_engine.show_text(
        "<html><body><div id='a'></div><include src='data/interface/markup/two.rml'/><div id='d'></div>"
        "</body></html>");
    const std::vector<std::string> expected = {"a", "b", "c", "d"};
    EXPECT_EQ(body_ids(document), expected);
    litehtml::tstring text;
    document->GetElementById("c")->get_text(text);
    EXPECT_EQ(text, "Two");
}

TEST_F(RocketInclude, ErrorsAddNothingAndParsingGoesOn)
{
    struct Case {
        const char* tag;
        const char* error;
    };
    ASSERT_NO_FATAL_FAILURE(start());
    // One tag without a source and one whose file does not exist. In both cases the elements on
    // either side must still be children of body.
    for (const Case& c : {Case{"<include/>", "'include' requires a 'src' attribute!"},
             Case{"<include src='data/interface/markup/gone.rml'>ignored</include>",
                 "Failed to open file 'data/interface/markup/gone.rml'!"}}) {
        std::string log;
        qrtui::Document* document = nullptr;
        {
            kest::testing::LogCapture capture;
            document = m_engine.show_text(std::string("<html><body><div id='a'></div>\n") + c.tag +
                                          "<div id='d'></div></body></html>");
            log = capture.text();
        }
        const std::vector<std::string> expected = {"a", "d"};
        EXPECT_EQ(body_ids(document), expected) << c.tag;
        EXPECT_EQ(count_of(log, std::string("libRocket error: :2: ") + c.error), 1) << log;
        m_engine.context().UnloadDocument(document);
    }
}

TEST_F(RocketInclude, AFileThatIncludesItselfStopsAtTheDepthLimit)
{
    put("data/interface/markup/loop.rml", "<p class='level'>x</p><include src='data/interface/markup/loop.rml'/>");
    ASSERT_NO_FATAL_FAILURE(start());
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text("<html><body><include src='data/interface/markup/loop.rml'/></body></html>");
        log = capture.text();
    }
    ASSERT_NE(document, nullptr);
    // Each copy adds one paragraph, so 8 paragraphs are 8 nested files. The tag in the eighth copy
    // is the one refused, which gives the single error below.
    EXPECT_EQ(document->GetRootElement()->select_all(".level").size(), 8u);
    EXPECT_EQ(count_of(log, "'include' nested too deeply"), 1) << log;
    // The place reported is that of the refused tag itself, in the included file, and not that of
    // the tag in the outer document.
    EXPECT_NE(log.find("data/interface/markup/loop.rml:1: 'include' nested too deeply"), std::string::npos);
}

TEST_F(RocketInclude, SelfIncludesThatMultiplyStopAtTheSizeLimit)
{
    const std::string include = "<include src='data/interface/markup/many.rml'/>";
    // Every copy asks for three more, so the depth limit alone would let the number of copies grow
    // threefold at each level. One copy is a little over 200,000 bytes: five take about 1,000,800
    // of 1,048,576, and a sixth does not fit in the rest. Five copies can't reach the depth of 8,
    // so the size is what stops it.
    put("data/interface/markup/many.rml",
        "<p class='level'>" + std::string(200000, 'x') + "</p>" + include + include + include);
    ASSERT_NO_FATAL_FAILURE(start());
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text("<html><body>" + include + "</body></html>");
        log = capture.text();
    }
    ASSERT_NE(document, nullptr);
    // Each copy takes 200 kB of the 1 MiB, and one is included while the
    // file still fits in what is left: 5 copies, not 3^8.
    EXPECT_EQ(document->GetRootElement()->select_all(".level").size(), 5u);
    // How many tags are refused is left open here; what matters is that the reason given is the
    // size.
    EXPECT_GT(count_of(log, "'include' makes the document too large"), 0);
}

TEST_F(RocketInclude, OneDocumentIncludesAtMost32Files)
{
    // The file is tiny, so 40 copies stay far below the size limit and only the number of files
    // can stop them.
    put("data/interface/markup/item.rml", "<p class='item'>x</p>");
    ASSERT_NO_FATAL_FAILURE(start());
    std::string body;
    for (int i = 0; i < 40; ++i) {
        body += "<include src='data/interface/markup/item.rml'/>";
    }
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text("<html><body>" + body + "</body></html>");
        log = capture.text();
    }
    EXPECT_EQ(document->GetRootElement()->select_all(".item").size(), 32u);
    // The 8 tags past the 32nd file are refused one by one, 40 - 32, with the same message as for
    // the size.
    EXPECT_EQ(count_of(log, "'include' makes the document too large"), 8);
}

// The interface's file interface, with the files it opened and the bytes it
// read counted, in its place while it lives.
class CountingFiles : public qrtui::core::FileInterface {
public:
    // Takes the place of the interface that is set at this moment and passes every call on to it,
    // so one must already be set. In a test that means after start().
    CountingFiles() : m_files(qrtui::core::GetFileInterface()) { qrtui::core::SetFileInterface(this); }
    // Runs at the end of the test body, before TearDown(), so the engine shuts down with its own
    // interface in place again.
    ~CountingFiles() override { qrtui::core::SetFileInterface(m_files); }
    // A copy would not be the registered interface, yet its destructor would still put the old one
    // back and end the counting early.
    CountingFiles(const CountingFiles&) = delete;
    CountingFiles& operator=(const CountingFiles&) = delete;

    qrtui::core::FileHandle Open(const std::string& path) override
    {
        // Counted before the attempt, so a file that can't be opened counts as well. The test
        // below relies on this for the missing gone.rml.
        ++opened[path];
        return m_files->Open(path);
    }
    void Close(qrtui::core::FileHandle file) override { m_files->Close(file); }
    std::size_t Read(void* buffer, std::size_t size, qrtui::core::FileHandle file) override
    {
        const std::size_t read = m_files->Read(buffer, size, file);
        // Adds what was really read and not the size asked for, which may be more at the end of a
        // file.
        bytes_read += read;
        return read;
    }
    bool Seek(qrtui::core::FileHandle file, long offset, int origin) override
    {
        return m_files->Seek(file, offset, origin);
    }
    std::size_t Tell(qrtui::core::FileHandle file) override { return m_files->Tell(file); }
    std::size_t Length(qrtui::core::FileHandle file) override { return m_files->Length(file); }

    std::map<std::string, int> opened;
    std::size_t bytes_read = 0;

private:
    // Borrowed, not owned: it is only handed back in the destructor.
    qrtui::core::FileInterface* m_files;
};

// However often a document includes a file (itself, through other files,
// past its budget), the file is opened and read once, and an include tag
// that adds nothing reports its error once: what the document holds is what
// the includes make.
TEST_F(RocketInclude, AFileIsReadOnceHoweverOftenItIsIncluded)
{
    const std::string item = "data/interface/markup/item.rml";
    const std::string loop = "data/interface/markup/loop.rml";
    const std::string part = "data/interface/markup/part.rml";
    const std::string big = "data/interface/markup/big.rml";
    put(item, "<p class='item'>x</p>");
    put(loop, "<p class='level'>x</p><include src='" + loop + "'/>");
    // Each copy of part.rml tries the same missing file and the same file
    // too large for what the document has left.
    put(part, "<p class='part'>x</p><include src='data/interface/markup/gone.rml'/><include src='" + big + "'/>");
    // 2 MiB is more than a whole document may take, so this file is refused wherever it is
    // included.
    put(big, "<p>" + std::string(2 * 1024 * 1024, 'x') + "</p>");
    ASSERT_NO_FATAL_FAILURE(start());
    // Made after start(), to wrap the interface in use, and before the document is loaded, to see
    // every file that the includes open.
    CountingFiles files;
    std::string body = "<include src='" + loop + "'/>";
    // Ten of each, together with the 8 nested copies of loop.rml, make 28 included files. That
    // stays under the limit of 32, so the counts below are not cut short by it.
    for (int i = 0; i < 10; ++i) {
        body += "<include src='" + item + "'/><include src='" + part + "'/>";
    }
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text("<html><body>" + body + "</body></html>");
        log = capture.text();
    }
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetRootElement()->select_all(".level").size(), 8u);
    EXPECT_EQ(document->GetRootElement()->select_all(".item").size(), 10u);
    EXPECT_EQ(document->GetRootElement()->select_all(".part").size(), 10u);
    for (const std::string& path : {item, loop, part, big, std::string("data/interface/markup/gone.rml")}) {
        // A path that was never opened reads as 0 here and fails the check. The too large file
        // counts as opened once too, though its content is never read.
        EXPECT_EQ(files.opened[path], 1) << path;
    }
    // The too large file is not read.
    EXPECT_LT(files.bytes_read, 4096u);
    // All ten copies of part.rml hold the same failing tag, yet its error is logged once. The same
    // goes for the tag of the too large file.
    EXPECT_EQ(count_of(log, "part.rml:1: Failed to open file 'data/interface/markup/gone.rml'!"), 1) << log;
    EXPECT_EQ(count_of(log, "part.rml:1: 'include' makes the document too large"), 1) << log;
    EXPECT_EQ(count_of(log, "'include' nested too deeply"), 1) << log;
}

// ---- Limits of the layout ----

class RocketLimits : public QrtuiTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }
};

TEST_F(RocketLimits, ElementsNestAtMost128Deep)
{
    std::string open;
    std::string close;
    // With html and body this makes 132 levels, so the cut comes within the divs: 128 - 2 = 126 of
    // them are left.
    for (int i = 0; i < 130; ++i) {
        open += "<div class='n'>";
        close += "</div>";
    }
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text("<html><body>" + open + "x" + close + "<p id='after'>y</p></body></html>");
        log = capture.text();
    }
    ASSERT_NE(document, nullptr);
    // html and body are two of the 128; the document is cut at the first
    // element past them.
    EXPECT_EQ(document->GetRootElement()->select_all(".n").size(), 126u);
    // This paragraph stands outside the divs and is not deep itself, but it comes after the cut
    // and so is left out too.
    EXPECT_EQ(document->GetElementById("after"), nullptr);
    EXPECT_EQ(count_of(log, "elements nested too deeply (more than 128); what follows is left out"), 1) << log;
    // The shortened document must still lay out and draw.
    m_engine.frame();
}

// However its end tags are written (none, ones that close nothing, ones the
// HTML parser moves elements around for), a document 100,000 elements deep
// becomes a tree no deeper than the bound, which loads and lays out on the
// program's smallest thread stack.
TEST_F(RocketLimits, NoEndTagsMakeATreeDeeperThanTheBound)
{
    struct Case {
        const char* what;
        std::string repeated;
    };
    // The element that repeats is the same kind of block each time; what differs is the end tag. A
    // limit that counted opening and closing tags in the text would be misled by the ones that
    // close something else or nothing.
    const Case cases[] = {
        {"start tags only", "<div class='n'>"},
        {"end tags of elements never opened", "<div class='n'></span>"},
        {"empty end tags", "<div class='n'></>"},
        {"misnested formatting elements", "<b><div class='n'></b>"},
        {"paragraphs in formatting elements", "<i><p class='n'></i>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string markup = "<html><body>";
        for (int i = 0; i < 100000; ++i) {
            markup += c.repeated;
        }
        markup += "x</body></html>";
        int deepest = 0;
        std::size_t elements = 0;
        // Loading, layout, the selector search and the unloading all run on the small stack, since
        // each may recurse once per level of the tree.
        ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(), [&] {
            kest::testing::LogCapture capture;
            qrtui::Document* document = m_engine.show_text(markup);
            // Inside the lambda this returns from the lambda only.
            ASSERT_NE(document, nullptr);
            m_engine.frame();
            const litehtml::elements_vector all = document->GetRootElement()->select_all("*");
            elements = all.size();
            for (const litehtml::element::ptr& element : all) {
                int depth = 0;
                // Counts the element itself and all its ancestors, so the root has depth 1.
                for (litehtml::element::ptr e = element; e; e = e->parent()) {
                    ++depth;
                }
                deepest = std::max(deepest, depth);
            }
            m_engine.context().UnloadAllDocuments();
        }));
        // Without this a document that came out almost empty would pass the depth check below
        // without having tested anything.
        EXPECT_GT(elements, 100u);
        // The limit is taken from the parser, so this check follows a change of it. The 126 and
        // the 128 in the test before are written out and would have to be changed by hand.
        EXPECT_LE(deepest, qrtui::DocumentParser::Max_nesting + 1);
    }
}

TEST_F(RocketLimits, TablesNestAtMost8Deep)
{
    struct Case {
        const char* open;
        int depth;
        bool loads;
    };
    // Eight levels are the most that load and nine are refused. The last case has no table tag at
    // all: the display style alone makes an element count.
    for (const Case& c : {Case{"<table><tr><td>", 8, true}, Case{"<table><tr><td>", 9, false},
             Case{"<div style='display:table-cell'>", 9, false}}) {
        std::string markup;
        for (int i = 0; i < c.depth; ++i) {
            markup += c.open;
        }
        std::string log;
        qrtui::Document* document = nullptr;
        {
            kest::testing::LogCapture capture;
            // Loaded without being shown, because a refused document comes back null. Only one
            // that loads is shown and drawn, further down.
            document = m_engine.context().LoadDocumentFromMemory("<html><body>" + markup + "x</body></html>");
            log = capture.text();
        }
        EXPECT_EQ(document != nullptr, c.loads) << c.open << c.depth;
        EXPECT_EQ(count_of(log, "nests tables"), c.loads ? 0 : 1) << log;
        if (document != nullptr) {
            document->Show();
            m_engine.frame();
            m_engine.context().UnloadDocument(document);
        }
    }

    // Markup set later is held to the same limit.
    qrtui::Document* document = m_engine.show_text("<html><body><div id='d'>old</div></body></html>");
    std::string tables;
    for (int i = 0; i < 9; ++i) {
        tables += "<table><tr><td>";
    }
    kest::testing::LogCapture capture;
    document->SetInnerRml(document->GetElementById("d").get(), tables + "new");
    // The refusal comes after the old content is gone: the element is left empty and does not keep
    // "old".
    EXPECT_EQ(document->GetElementById("d")->get_children_count(), 0u);
    EXPECT_NE(capture.text().find("nests tables more than 8 deep"), std::string::npos);
}

// ---- The "-sound" check ----

class RocketSoundValues : public QrtuiTest {
protected:
    void SetUp() override
    {
        // A gets index 0 and B index 1, the numbers that the table of cases expects. Each sound
        // gets an entry in the handle list too, so that both lists keep the same length.
        for (const char* name : {"A", "B"}) {
            game_snd sound;
            sound.name = name;
            Snds_iface.push_back(sound);
            Snds_iface_handle.emplace_back();
        }
        ASSERT_NO_FATAL_FAILURE(start());
    }
    void TearDown() override
    {
        // The engine is taken down first, while the sounds it was started with are still there.
        // The lists are global, so sounds left in them would shift the indices of the next test.
        QrtuiTest::TearDown();
        Snds_iface.clear();
        Snds_iface_handle.clear();
    }
};

TEST_F(RocketSoundValues, ParsingTable)
{
    // A null error marks a value that parses; the other rows give the whole text of the exception.
    // A default of -1 means that the value names no default sound.
    struct Case {
        const char* value;
        int default_sound;
        const char* state;
        int state_sound;
        const char* error;
    };
    // White space around names is dropped, so " B ,\n(hover)A" gives the default B = 1 and A = 0
    // for hover. When a state is given twice the first sound stays. A sound's name is read after
    // the closing bracket, so "A(pressed)" has an empty one, which is why its message says ''.
    const Case cases[] = {
        {"(pressed) A, B", 1, "pressed", 0, nullptr},
        {" B ,\n(hover)A", 1, "hover", 0, nullptr},
        {"(pressed) A, (pressed) B", -1, "pressed", 0, nullptr},
        {"A(pressed)", -1, nullptr, -1, "Sound '' for state 'pressed' is invalid!"},
        {"A, B", -1, nullptr, -1, "Multiple default sounds specified!"},
        {"C", -1, nullptr, -1, "Default sound has an invalid name!"},
        {")x( A", -1, nullptr, -1, "')' appeared before '('!"},
        {"x) A", -1, nullptr, -1, "Could not find both '(' and ')' for state sound!"},
        {"() A", -1, nullptr, -1, "State name is empty!"},
        {"(pressed) C", -1, nullptr, -1, "Sound 'C' for state 'pressed' is invalid!"},
    };
    for (const Case& c : cases) {
        try {
            const qrtui::element_sound_table table = qrtui::parseSoundProperty(c.value);
            // Reached only if nothing was thrown, so this fails for a value that should have been
            // refused.
            EXPECT_EQ(c.error, nullptr) << c.value;
            EXPECT_EQ(table.default_sound.value(), c.default_sound) << c.value;
            const auto state = table.state_sounds.find(c.state);
            ASSERT_NE(state, table.state_sounds.end()) << c.value;
            EXPECT_EQ(state->second.value(), c.state_sound) << c.value;
        } catch (const std::runtime_error& e) {
            // An exception for a value that should parse fails with its message and ends the test.
            ASSERT_NE(c.error, nullptr) << c.value << ": " << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(RocketSoundValues, InvalidValuesAreDroppedFromSheetsAndStyles)
{
    // The test covers the three ways in which a style reaches an element, with a good and a bad
    // value for each: this linked sheet, the style block and the style attribute.
    put("data/interface/css/sounds.rcss", "#linked { -sound: (pressed) A, B; } #bad { color: red; -sound: A(pressed); }");
    std::string log;
    qrtui::Document* document = nullptr;
    {
        kest::testing::LogCapture capture;
        document = m_engine.show_text(
            "<html><head><link type='text/css' rel='stylesheet' href='data/interface/css/sounds.rcss'/>"
            "<style>#block { -sound: B } #blockbad { -sound: nothing; }</style></head><body>"
            "<p id='linked'>1</p><p id='bad'>2</p><p id='block'>3</p><p id='blockbad'>4</p>"
            "<p id='inline' style='-sound: A'>5</p><p id='inlinebad' style='-sound: (x)'>6</p></body></html>");
        log = capture.text();
    }
    auto sound_of = [&](const char* id) -> std::string {
        const char* value = document->GetElementById(id)->get_style_property("-sound", false, nullptr);
        return value != nullptr ? value : "<none>";
    };
    EXPECT_EQ(sound_of("linked"), "(pressed) A, B");
    EXPECT_EQ(sound_of("block"), "B");
    EXPECT_EQ(sound_of("inline"), "A");
    EXPECT_EQ(sound_of("bad"), "<none>");
    EXPECT_EQ(sound_of("blockbad"), "<none>");
    EXPECT_EQ(sound_of("inlinebad"), "<none>");
    // The rest of a rule with a dropped value stays.
    EXPECT_STREQ(document->GetElementById("bad")->get_style_property("color", true, ""), "red");
    // The message holds both the value that was dropped and the parser's reason, the same text
    // that the table of cases expects for "A(pressed)".
    EXPECT_EQ(count_of(log, "libRocket: Failure to parse sound CSS property 'A(pressed)': Sound '' for state "
                            "'pressed' is invalid!"),
        1)
        << log;
    EXPECT_EQ(count_of(log, "libRocket: Failure to parse sound CSS property 'nothing'"), 1);
    // This value names a state but no sound after it, so it is dropped like the one in the linked
    // sheet.
    EXPECT_EQ(count_of(log, "libRocket: Failure to parse sound CSS property '(x)'"), 1);
}

} // namespace
