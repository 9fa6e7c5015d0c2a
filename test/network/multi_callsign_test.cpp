// A callsign is compared as the lists and messages draw it: the join check
// refuses a name that draws as a connected participant's or as nothing, and
// the standalone server refuses a name that draws as a banned one, whatever
// marks, blanks, encodings, canonical spellings and ASCII case it comes in.
// The joins are judged by drawn_name, which reads each name with the path
// renderer's decoder and ICU's character data.
#include "network/multi.h"
#include "network/multi_join.h"
#include "network/multi_players.h"
#include "network/stand_gui.h"

#include "drawn_name.h"
#include "net_game.h"
#include "net_packets.h"

#include "graphics/paths/vecpath_decode.h"
#include "playerman/player.h"
#include "utils/unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>
#include <utf8.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;

std::string Banned_name;

bool test_banned(const char* callsign)
{
    // As the standalone window compares.
    return !Banned_name.empty() && multi_same_callsign(Banned_name.c_str(), callsign);
}

// The UTF-8 form of a code point, as utfcpp writes it, surrogates too
// (which the renderer reads as three Latin-1 characters).
std::string utf8(char32_t cp)
{
    std::string out;
    utf8::unchecked::append(cp, std::back_inserter(out));
    return out;
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    for (const char32_t cp : text) {
        out += utf8(cp);
    }
    return out;
}

// The bytes as text for a failure's message.
std::string shown(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}

const char* mode_name(bool unicode)
{
    return unicode ? "Unicode text mode" : "no font decides";
}

class Callsigns : public NetGameTest
{
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        m_unicode_before = unicode_text_mode;
        Banned_name.clear();
        standalone_gui_hooks hooks;
        hooks.is_banned_name = test_banned;
        standalone_set_gui_hooks(hooks);
    }
    void TearDown() override
    {
        unicode_text_mode = m_unicode_before;
        Banned_name.clear();
        NetGameTest::TearDown();
        m_peers.clear();
    }

    // A hosted game with connected participants under the names.
    void host_with(const std::vector<std::string>& names)
    {
        make_master(false);
        for (std::size_t i = 0; i < names.size(); ++i) {
            m_peers.push_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped));
            add_participant(static_cast<int>(i + 1), m_peers.back()->address(), names[i].c_str(),
                static_cast<short>(10 + i));
        }
    }
    // A standalone server with a game host, "Someone", that bans the name.
    void standalone_banning(const std::string& banned)
    {
        make_master(true);
        m_peers.push_back(std::make_unique<FakePeer>(LoopbackFamily::V4Mapped));
        add_participant(1, m_peers.back()->address(), "Someone", 5);
        Banned_name = banned;
    }

    // The answer to a join under the callsign from an address of its own: -1
    // when it is accepted (the new participant is removed again at once),
    // else the reason it is refused for.
    int join_reason(const std::string& callsign)
    {
        m_host = m_host >= 250 ? 2 : m_host + 1;
        FakePeer joiner(LoopbackFamily::V4Mapped, m_host);
        EXPECT_TRUE(joiner.valid());
        JoinRequestFields fields;
        fields.callsign = callsign;
        const int players_before = multi_num_players();
        const std::string answer = join_answer(joiner, fields);
        if (answer.size() == 5 && static_cast<ubyte>(answer[0]) == PKT_DENY) {
            EXPECT_EQ(multi_num_players(), players_before);
            return int_at(answer, 1);
        }
        EXPECT_FALSE(answer.empty());
        EXPECT_EQ(static_cast<ubyte>(answer.empty() ? 0 : answer[0]), PKT_ACCEPT);
        const int index = find_player_by_address(&joiner.address());
        EXPECT_GT(index, 0);
        if (index > 0) {
            multi_remove_player(index, -1);
        }
        return -1;
    }

    // The reason drawn_name gives a join under the callsign: 9 for the banned
    // name on a standalone server, 6 for one that draws as nothing or as a
    // connected participant's, -1 for any other.
    int judged_reason(const std::string& callsign, bool unicode) const
    {
        const std::string drawn = drawn_name::key(callsign, unicode);
        if (!Banned_name.empty() && !drawn.empty() && drawn == drawn_name::key(Banned_name, unicode)) {
            return JOIN_DENY_JR_BANNED;
        }
        if (drawn.empty()) {
            return JOIN_DENY_JR_DUP;
        }
        for (const net_player_record& np : Net_players) {
            if (MULTI_CONNECTED(np) && np.m_player != nullptr && drawn_name::key(np.m_player->callsign, unicode) == drawn) {
                return JOIN_DENY_JR_DUP;
            }
        }
        return -1;
    }

private:
    bool m_unicode_before = false;
    ubyte m_host = 2;
    std::vector<std::unique_ptr<FakePeer>> m_peers;
};

// Marks that a complete font draws as nothing, among them those a list kept
// by hand would miss: the variation selectors 17 to 256, the tag characters,
// the Arabic letter mark, the Mongolian free variation selectors, the Khmer
// inherent vowels, the shorthand format controls, the musical symbol
// formatting controls and an unassigned default-ignorable code point.
std::vector<char32_t> marks_that_draw_nothing()
{
    std::vector<char32_t> marks;
    const auto range = [&](char32_t first, char32_t last) {
        for (char32_t cp = first; cp <= last; ++cp) {
            marks.push_back(cp);
        }
    };
    range(0xE0100, 0xE01EF);
    range(0xE0001, 0xE0001);
    range(0xE0020, 0xE007F);
    range(0x061C, 0x061C);
    range(0x180B, 0x180F);
    range(0x17B4, 0x17B5);
    range(0x1BCA0, 0x1BCA3);
    range(0x1D173, 0x1D17A);
    range(0xFFF0, 0xFFF0);
    // And some a list kept by hand has.
    for (const char32_t cp : {0xFE0F, 0x180E, 0x200B, 0x200C, 0x200D, 0x2060, 0x034F, 0x200E, 0xFEFF, 0x202E}) {
        marks.push_back(cp);
    }
    return marks;
}

// The names of a table whose joins were answered otherwise than expected.
class Misjudged
{
public:
    void expect(const std::string& name, int reason, int expected)
    {
        if (reason != expected && m_count < 12) {
            m_names += " " + shown(name) + " (" + std::to_string(reason) + ")";
        }
        m_count += reason != expected ? 1 : 0;
    }
    int count() const { return m_count; }
    const std::string& names() const { return m_names; }

private:
    std::string m_names;
    int m_count = 0;
};

// A name that differs from a connected callsign (or a banned name) only by
// such marks, at its ends or inside it, is that name;
// a name made only of them draws as nothing. Both are refused.
TEST_F(Callsigns, MarksThatDrawNothingAreNoPartOfAName)
{
    host_with({"Guest"});
    for (const bool unicode : {false, true}) {
        unicode_text_mode = unicode;
        Misjudged misjudged;
        for (const char32_t cp : marks_that_draw_nothing()) {
            const std::string mark = utf8(cp);
            for (const std::string& name : {"Guest" + mark, mark + "guest", mark, mark + " " + mark + mark}) {
                misjudged.expect(name, join_reason(name), JOIN_DENY_JR_DUP);
            }
            misjudged.expect("Gu" + mark + "est", join_reason("Gu" + mark + "est"), JOIN_DENY_JR_DUP);
        }
        EXPECT_EQ(misjudged.count(), 0) << mode_name(unicode) << ", accepted or otherwise refused:" << misjudged.names();
    }
    EXPECT_EQ(join_reason("Guest2"), -1); // the game takes joiners

    TearDown();
    SetUp();
    standalone_banning("Villain");
    for (const bool unicode : {false, true}) {
        unicode_text_mode = unicode;
        Misjudged misjudged;
        for (const char32_t cp : marks_that_draw_nothing()) {
            const std::string mark = utf8(cp);
            for (const std::string& name : {"Villain" + mark, mark + "VILLAIN"}) {
                misjudged.expect(name, join_reason(name), JOIN_DENY_JR_BANNED);
            }
            misjudged.expect("Vil" + mark + "lain", join_reason("Vil" + mark + "lain"), JOIN_DENY_JR_BANNED);
        }
        EXPECT_EQ(misjudged.count(), 0) << mode_name(unicode) << ", not refused as banned:" << misjudged.names();
    }
    EXPECT_EQ(join_reason("Villain2"), -1);
}

// ---- The property ----

// The classes of code points Unicode gives, and the letters and other
// characters besides them.
enum Kind {
    Default_ignorable,
    White_space,
    Combining_mark,
    Control,
    Private_use,
    Unassigned,
    Surrogate,
    Letter,
    Other,
    Kinds
};
const char* const Kind_names[Kinds] = {"default-ignorable", "white space", "combining mark", "control",
    "private use", "unassigned", "surrogate", "letter", "other"};

Kind kind_of(UChar32 cp)
{
    if (u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
        return Default_ignorable;
    }
    if (u_hasBinaryProperty(cp, UCHAR_WHITE_SPACE)) {
        return White_space;
    }
    switch (u_charType(cp)) {
    case U_CONTROL_CHAR:
        return Control;
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
        return Combining_mark;
    case U_PRIVATE_USE_CHAR:
        return Private_use;
    case U_UNASSIGNED:
        return Unassigned;
    case U_SURROGATE:
        return Surrogate;
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
        return Letter;
    default:
        return Other;
    }
}

// Every code point by its class, and those of Latin-1 apart (which also have
// a one-byte spelling).
struct CodePoints {
    std::array<std::vector<char32_t>, Kinds> all;
    std::array<std::vector<char32_t>, Kinds> latin1;
};
const CodePoints& code_points()
{
    static const CodePoints points = [] {
        CodePoints p;
        for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
            const Kind kind = kind_of(static_cast<UChar32>(cp));
            p.all[kind].push_back(cp);
            if (cp <= 0xFF) {
                p.latin1[kind].push_back(cp);
            }
        }
        return p;
    }();
    return points;
}

std::u32string normalized(const std::u32string& text, bool composed)
{
    icu::UnicodeString in;
    for (const char32_t cp : text) {
        in.append(static_cast<UChar32>(cp));
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString out = form->normalize(in, status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::u32string result;
    for (int32_t i = 0; i < out.length(); i = out.moveIndex32(i, 1)) {
        result += static_cast<char32_t>(out.char32At(i));
    }
    return result;
}

enum Where { Before, Inside, After, Alone, Wheres };
const char* const Where_names[Wheres] = {"before", "inside", "after", "alone"};

// One generated name: its bytes, the code points they are meant to read as,
// and how it was made.
struct Spelling {
    std::string bytes;
    std::u32string meant;
    Kind kind = Letter;
    Where where = After;
    bool latin1 = false;     // some of it in one-byte characters past ASCII
    bool decomposed = false; // a letter in its decomposed form
    std::string how;
};

class NameGenerator
{
public:
    explicit NameGenerator(unsigned seed) : m_random(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // A spelling of the base (code points, precomposed) in either canonical
    // form, in UTF-8 or Latin-1 where it can be, in any ASCII case, with one
    // to three characters of the kind before, inside or after it (alone for
    // an empty base).
    Spelling make(const std::u32string& base, Kind kind)
    {
        Spelling s;
        s.kind = kind;
        std::u32string letters = normalized(base, pick(0, 2) != 0);
        s.decomposed = letters != base;
        if (pick(0, 1) == 0) {
            for (char32_t& cp : letters) {
                if (cp < 0x80 && std::isalpha(static_cast<int>(cp)) && pick(0, 1) == 0) {
                    cp ^= 0x20;
                }
            }
        }
        const bool letters_latin1 = pick(0, 1) == 0;
        const auto& pool = pick(0, 3) == 0 && !code_points().latin1[kind].empty() ? code_points().latin1[kind]
                                                                                  : code_points().all[kind];
        std::u32string marks;
        for (int i = pick(1, 3); i > 0; --i) {
            marks += pool[static_cast<std::size_t>(pick(0, static_cast<int>(pool.size()) - 1))];
        }
        const bool marks_latin1 = pick(0, 1) == 0;
        const int length = static_cast<int>(letters.size());
        int at = 0;
        if (length == 0) {
            s.where = Alone;
        } else if (length > 1) {
            s.where = static_cast<Where>(pick(Before, After));
            at = s.where == Before ? 0 : s.where == After ? length : pick(1, length - 1);
        } else {
            s.where = pick(0, 1) == 0 ? Before : After;
            at = s.where == Before ? 0 : length;
        }
        for (int i = 0; i <= length; ++i) {
            if (i == at) {
                for (const char32_t cp : marks) {
                    append(s, cp, marks_latin1);
                }
            }
            if (i < length) {
                append(s, letters[static_cast<std::size_t>(i)], letters_latin1);
            }
        }
        s.how = std::string(Kind_names[kind]) + " " + Where_names[s.where] + (s.decomposed ? ", decomposed" : "") +
                (s.latin1 ? ", in part Latin-1" : "");
        return s;
    }

private:
    // One character: one byte in Latin-1 where asked and possible, else
    // UTF-8; a surrogate's UTF-8 bytes are meant as the three Latin-1
    // characters the renderer reads.
    static void append(Spelling& s, char32_t cp, bool latin1)
    {
        if (latin1 && cp <= 0xFF) {
            s.bytes += static_cast<char>(cp);
            s.meant += cp;
            s.latin1 = s.latin1 || cp >= 0x80;
            return;
        }
        const std::string bytes = utf8(cp);
        s.bytes += bytes;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            for (const char c : bytes) {
                s.meant += static_cast<unsigned char>(c);
            }
        } else {
            s.meant += cp;
        }
    }

    std::mt19937 m_random;
};

// The code points the renderer reads from the bytes.
std::u32string read_by_renderer(const std::string& bytes)
{
    std::u32string out;
    const char* end = bytes.data() + bytes.size();
    for (const char* p = bytes.data(); p < end;) {
        out += static_cast<char32_t>(vecpath::text_next_codepoint(p, end));
    }
    return out;
}

// How many generated names of each mode, kind and place read as they were
// meant, and how the joins went.
struct Tally {
    std::map<std::string, int> reached;
    int refused = 0;
    int accepted = 0;
    int unmeant = 0;

    void count(const Spelling& s, bool unicode, int reason)
    {
        const std::string mode = mode_name(unicode);
        if (read_by_renderer(s.bytes) == s.meant) {
            ++reached[mode + ": " + Kind_names[s.kind] + " " + Where_names[s.where]];
            if (s.latin1) {
                ++reached[mode + ": Latin-1"];
            }
            if (reason >= 0) {
                ++reached["refused, " + mode + ": " + Kind_names[s.kind]];
                if (s.latin1) {
                    ++reached["refused, " + mode + ": Latin-1"];
                }
                if (s.decomposed) {
                    ++reached["refused, " + mode + ": decomposed"];
                }
            }
        } else {
            ++unmeant;
        }
        (reason < 0 ? accepted : refused) += 1;
    }

    int reached_count(const std::string& what) const
    {
        const auto found = reached.find(what);
        return found == reached.end() ? 0 : found->second;
    }

    // Each mode, kind and place was reached often enough, and the joins went
    // both ways.
    // Among the refused ones, in each mode names with marks that draw
    // nothing, and in Unicode text mode Latin-1 and decomposed spellings.
    void check(const std::vector<std::string>& wheres, int least) const
    {
        for (const bool unicode : {false, true}) {
            const std::string mode = mode_name(unicode);
            for (int kind = 0; kind < Kinds; ++kind) {
                for (const std::string& where : wheres) {
                    const std::string what = mode + ": " + Kind_names[kind] + " " + where;
                    EXPECT_GE(reached_count(what), least) << what;
                }
            }
            EXPECT_GE(reached_count(mode + ": Latin-1"), least) << mode;
            EXPECT_GE(reached_count("refused, " + mode + ": default-ignorable"), least) << mode;
        }
        EXPECT_GE(reached_count("refused, Unicode text mode: Latin-1"), least);
        EXPECT_GE(reached_count("refused, Unicode text mode: decomposed"), least);
        EXPECT_GE(refused, least * 10);
        EXPECT_GE(accepted, least * 10);
    }
};

std::string bytes_of(const std::u32string& name, bool latin1)
{
    std::string out;
    for (const char32_t cp : name) {
        out += latin1 && cp <= 0xFF ? std::string(1, static_cast<char>(cp)) : utf8(cp);
    }
    return out;
}

// A join is refused exactly when the name draws as a connected
// participant's or as nothing: in either text mode, for characters of every
// class Unicode gives before, inside and after a connected name or near one,
// in UTF-8 and Latin-1, either canonical form and any ASCII case.
TEST_F(Callsigns, AJoinIsRefusedExactlyWhenItsNameDrawsAsAConnectedOneOrAsNothing)
{
    const std::vector<std::u32string> connected = {U"Guest", U"Jos\u00e9", U"Bj\u00f6rn", U"\u00c5sa",
        U"\u0418\u0432\u0430\u043d", U"Ace"};
    // The participants' own spellings: Björn in Latin-1, "Åsa" decomposed.
    host_with({bytes_of(connected[0], false), bytes_of(connected[1], false), bytes_of(connected[2], true),
        utf8(normalized(connected[3], false)), bytes_of(connected[4], false), bytes_of(connected[5], false)});
    const std::vector<std::u32string> near = {U"Gues", U"Jose", U"Bjorn", U"Asa", U"\u0418\u0432\u0430", U"Aces", U""};

    NameGenerator generate(1921);
    Tally tally;
    int failures = 0;
    for (int n = 0; n < 6000; ++n) {
        const bool unicode = n % 2 == 1;
        unicode_text_mode = unicode;
        const auto kind = static_cast<Kind>(generate.pick(0, Kinds - 1));
        const bool is_near = generate.pick(0, 2) == 0;
        const std::u32string& base = is_near ? near[static_cast<std::size_t>(generate.pick(0, 6))]
                                             : connected[static_cast<std::size_t>(generate.pick(0, 5))];
        const Spelling s = generate.make(base, kind);
        if (s.bytes.size() >= CALLSIGN_LEN) {
            continue; // the join request keeps 27 bytes
        }
        const int judged = judged_reason(s.bytes, unicode);
        const int reason = join_reason(s.bytes);
        EXPECT_EQ(reason, judged) << mode_name(unicode) << ", " << s.how << ": " << shown(s.bytes);
        tally.count(s, unicode, reason);
        failures += reason != judged ? 1 : 0;
        ASSERT_LT(failures, 20) << "no further names tried";
    }
    tally.check({"before", "inside", "after", "alone"}, 10);
}

// A standalone server refuses a name exactly when it draws as a banned one,
// whatever spelling the banned name was typed in.
TEST_F(Callsigns, AStandaloneRefusesANameExactlyWhenItDrawsAsABannedOne)
{
    const std::vector<std::u32string> banned = {U"Villain", U"Zo\u00eb", U"\u00c5sa"};
    const std::vector<std::u32string> near = {U"Villai", U"Zoe", U"Asa", U""};
    NameGenerator generate(1922);
    Tally tally;
    int failures = 0;
    for (int n = 0; n < 3000; ++n) {
        if (n % 500 == 0) {
            TearDown();
            SetUp();
            const std::u32string& name = banned[static_cast<std::size_t>(n / 500 % 3)];
            standalone_banning(n / 500 % 2 == 0 ? bytes_of(name, true) : utf8(normalized(name, false)));
        }
        const bool unicode = n % 2 == 1;
        unicode_text_mode = unicode;
        const auto kind = static_cast<Kind>(generate.pick(0, Kinds - 1));
        const std::u32string& base = generate.pick(0, 2) == 0 ? near[static_cast<std::size_t>(generate.pick(0, 3))]
                                                              : banned[static_cast<std::size_t>(generate.pick(0, 2))];
        const Spelling s = generate.make(base, kind);
        if (s.bytes.size() >= CALLSIGN_LEN) {
            continue;
        }
        const int judged = judged_reason(s.bytes, unicode);
        const int reason = join_reason(s.bytes);
        EXPECT_EQ(reason, judged) << mode_name(unicode) << ", " << s.how << ": " << shown(s.bytes) << " banned "
                                  << shown(Banned_name);
        tally.count(s, unicode, reason);
        failures += reason != judged ? 1 : 0;
        ASSERT_LT(failures, 20) << "no further names tried";
    }
    tally.check({"before", "inside", "after", "alone"}, 5);
}

} // namespace
