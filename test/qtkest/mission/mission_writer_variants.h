// Missions that attack what the mission writer writes: every game type with
// every briefing kind, variable references in every form with values of every
// character class, comments whose openings and closings fall at the reader's
// chunk ends and comments of every kind within texts, number fields at values
// the reader converts, and values the reader warns about and then keeps,
// drops or replaces. Each is a variant of
// a base mission's text; a variant the base cannot make is left out. Used by
// the round-trip property test and the mission fuzz target's seeds; no test
// framework.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace writer_variants {

// A variant's name (the base's, then what it changes) and its text.
using variant = std::pair<std::string, std::string>;

// Each generator adds its variants of the base text to out.
void add_game_type_variants(const std::string& base, const std::string& text, std::vector<variant>& out);
void add_reference_variants(const std::string& base, const std::string& text, std::vector<variant>& out);
void add_chunk_edge_variants(const std::string& base, const std::string& text, std::vector<variant>& out);
void add_number_variants(const std::string& base, const std::string& text, std::vector<variant>& out);
void add_warned_value_variants(const std::string& base, const std::string& text, std::vector<variant>& out);
void add_text_comment_variants(const std::string& base, const std::string& text, std::vector<variant>& out);

// The generators by kind, to pick from.
enum family : unsigned {
    GameTypes = 1u << 0,
    References = 1u << 1,
    ChunkEdges = 1u << 2,
    Numbers = 1u << 3,
    WarnedValues = 1u << 4,
    TextComments = 1u << 5,
    Every = ~0u,
};

// The variants of the base text of the families asked for.
std::vector<variant> writer_variants_of(const std::string& base, const std::string& text, unsigned families = Every);

} // namespace writer_variants
