// What a model's submodels are to each other by their names: the damaged
// replacement of a submodel ("wing" and "wing-destroyed"), its live debris
// pieces ("debris-engine01" of "engine") and its lower-detail versions
// ("turret01b" of "turret01a"). Each submodel's partners are found through
// tables of the names, not by a search of every submodel for each one: a
// model's file can hold many thousands of submodels, which took time the
// square of their count. The plain searches stay beside them, as the
// reference the tests compare them with.
#include "model/model.h"

#include "model/model_local.h"

#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

std::string model_ascii_lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The debris objects of the model, by submodel.
std::vector<bool> model_debris_marks(const polygon_model* pm)
{
    std::vector<bool> marks(static_cast<std::size_t>(pm->n_models), false);
    for (int k = 0; k < pm->num_debris_objects; ++k) {
        const int submodel = pm->debris_objects[k];
        if (submodel >= 0 && submodel < pm->n_models) {
            marks[static_cast<std::size_t>(submodel)] = true;
        }
    }
    return marks;
}

// Submodel j breaks off sm as a live piece and leaves the tree; false, with
// a warning, when sm has as many pieces as it may take.
bool model_add_live_debris(polygon_model* pm, submodel_def& sm, int j)
{
    log_printf("Found live debris model for '%s'\n", sm.name);
    if (sm.num_live_debris >= MAX_LIVE_DEBRIS) {
        report_warning(LOCATION,
                       "Submodel '%s' of model '%s' has more than %d live debris pieces; the model is not loaded.\n",
                       sm.name, pm->filename, MAX_LIVE_DEBRIS);
        return false;
    }
    sm.live_debris[sm.num_live_debris++] = j;
    submodel_def& piece = pm->submodel[j];
    piece.is_live_debris = true;
    piece.parent = -1;
    return true;
}

// No submodel replaces another when destroyed.
void model_clear_replacements(polygon_model* pm)
{
    for (submodel_def& sm : pm->submodel) {
        sm.replacement = -1;
        sm.replaces = -1;
    }
}

// The detail level a submodel whose name has letter cj where another's has
// ci is of that other; 0 when none. Submodels in a tree, damaged versions
// and live debris count only from an "a" (level 0) name.
int model_detail_level(int ci, int cj, bool restricted)
{
    const int level = restricted ? (ci == 0 ? cj : 0) : cj - ci;
    return level >= 1 && level < MAX_MODEL_DETAIL_LEVELS ? level : 0;
}

// A detail level found for submodel i: the submodel j and its level.
struct detail_match {
    int j;
    int level;
};

} // namespace

void model_find_replacements(polygon_model* pm)
{
    model_clear_replacements(pm);
    // The last submodel of each name, without regard to case.
    std::unordered_map<std::string, int> by_name;
    for (int j = 0; j < pm->n_models; ++j) {
        by_name[model_ascii_lower(pm->submodel[j].name)] = j;
    }
    for (int i = 0; i < pm->n_models; ++i) {
        const auto found = by_name.find(model_ascii_lower(std::string(pm->submodel[i].name) + "-destroyed"));
        if (found != by_name.end()) {
            pm->submodel[i].replacement = found->second;
            pm->submodel[found->second].replaces = i;
        }
    }
}

bool model_find_live_debris(polygon_model* pm)
{
    // A submodel j is live debris of every submodel whose name follows a
    // "debris-" in j's name. For each name, the pieces in order; more than a
    // submodel may take refuse the model, so no more are kept.
    static const char marker[] = "debris-";
    const std::size_t marker_length = std::strlen(marker);
    std::unordered_map<std::string, std::vector<int>> names;
    for (int i = 0; i < pm->n_models; ++i) {
        names.emplace(pm->submodel[i].name, std::vector<int>());
    }
    for (int j = 0; j < pm->n_models; ++j) {
        const char* piece_name = pm->submodel[j].name;
        for (const char* at = std::strstr(piece_name, marker); at != nullptr; at = std::strstr(at + 1, marker)) {
            const std::string after(at + marker_length);
            for (std::size_t length = 0; length <= after.size(); ++length) {
                const auto found = names.find(after.substr(0, length));
                if (found == names.end()) {
                    continue;
                }
                std::vector<int>& pieces = found->second;
                if ((pieces.empty() || pieces.back() != j) &&
                    pieces.size() <= static_cast<std::size_t>(MAX_LIVE_DEBRIS)) {
                    pieces.push_back(j);
                }
            }
        }
    }
    for (int i = 0; i < pm->n_models; ++i) {
        submodel_def& sm = pm->submodel[i];
        for (const int j : names[sm.name]) {
            if (!model_add_live_debris(pm, sm, j)) {
                return false;
            }
        }
    }
    return true;
}

void model_find_detail_versions(polygon_model* pm)
{
    const std::size_t count = static_cast<std::size_t>(pm->n_models);
    const std::vector<bool> debris = model_debris_marks(pm);
    // What the matching reads of each submodel, side by side: read from the
    // large submodel records themselves, most of the time went in fetching
    // them from memory.
    std::vector<std::string> names(count);
    std::vector<char> restricted(count); // has a parent, is damaged or is live debris
    for (std::size_t j = 0; j < count; ++j) {
        const submodel_def& sm = pm->submodel[j];
        names[j] = sm.name;
        restricted[j] = sm.parent >= 0 || sm.is_damaged || sm.is_live_debris;
    }

    // The names that differ from j's only at position k share a key made of
    // k and the name without that character. Each submodel is listed under
    // each of its keys, with its character there; the list is sorted, so
    // that the submodels of a key, grouped by that character, stand together.
    // (Small and read in order: tables of strings took most of the time in
    // fetching them from memory.)
    struct keyed {
        std::uint64_t key;
        char c;
        int j;
    };
    auto key_of = [](const std::string& name, std::size_t k) {
        std::uint64_t hash = 1469598103934665603ull;
        auto take = [&hash](unsigned char byte) {
            hash ^= byte;
            hash *= 1099511628211ull;
        };
        for (std::size_t shift = 0; shift < 64; shift += 8) {
            take(static_cast<unsigned char>((k + 1) >> shift));
        }
        for (std::size_t p = 0; p < name.size(); ++p) {
            if (p != k) {
                take(static_cast<unsigned char>(name[p]));
            }
        }
        return hash;
    };
    std::vector<keyed> keys;
    for (std::size_t j = 0; j < count; ++j) {
        for (std::size_t k = 0; k < names[j].size(); ++k) {
            keys.push_back({key_of(names[j], k), names[j][k], static_cast<int>(j)});
        }
    }
    auto before = [](const keyed& a, const keyed& b) {
        return a.key != b.key ? a.key < b.key : (a.c != b.c ? a.c < b.c : a.j < b.j);
    };
    std::sort(keys.begin(), keys.end(), before);
    // Whether other differs from name at k alone (two keys may meet by chance).
    auto differs_at_only = [](const std::string& name, const std::string& other, std::size_t k) {
        if (other.size() != name.size() || other[k] == name[k]) {
            return false;
        }
        for (std::size_t p = 0; p < name.size(); ++p) {
            if (p != k && other[p] != name[p]) {
                return false;
            }
        }
        return true;
    };

    // The entries of one key and one character: the submodels of one name
    // (pure), unless two keys met by chance. Of a pure run only the last
    // submodels of each kind can stand as a level's version: what each
    // submodel finds is read from these, not from every namesake (a model of
    // thousands of children named in turn "a" to "h" took time the square of
    // their count). Kinds: restricted from the start; damaged from their own
    // turn on (debris objects), in order; never restricted.
    struct run {
        std::uint64_t key;
        char c;
        std::size_t begin;
        std::size_t end;
        bool pure;
        int always[2];
        int never[2];
        std::size_t later_begin;
        std::size_t later_end;
    };
    std::vector<run> runs;
    std::vector<int> later;
    auto keep_last_two = [](int (&top)[2], int j) {
        if (top[0] != j) {
            top[1] = top[0];
            top[0] = j;
        }
    };
    for (std::size_t at = 0; at < keys.size();) {
        run r{keys[at].key, keys[at].c, at, at, true, {-1, -1}, {-1, -1}, later.size(), later.size()};
        const std::string& first_name = names[static_cast<std::size_t>(keys[at].j)];
        for (; r.end < keys.size() && keys[r.end].key == r.key && keys[r.end].c == r.c; ++r.end) {
            const int j = keys[r.end].j;
            const std::size_t uj = static_cast<std::size_t>(j);
            r.pure = r.pure && names[uj] == first_name;
            // The entries stand in the submodels' order.
            if (restricted[uj]) {
                keep_last_two(r.always, j);
            } else if (debris[uj]) {
                later.push_back(j);
            } else {
                keep_last_two(r.never, j);
            }
        }
        r.later_end = later.size();
        at = r.end;
        runs.push_back(r);
    }
    auto run_of = [&runs](std::uint64_t key, char c) -> const run* {
        const auto found = std::lower_bound(runs.begin(), runs.end(), std::make_pair(key, c),
                                            [](const run& r, const std::pair<std::uint64_t, char>& wanted) {
                                                return r.key != wanted.first ? r.key < wanted.first
                                                                             : r.c < wanted.second;
                                            });
        return found != runs.end() && found->key == key && found->c == c ? &*found : nullptr;
    };
    // The last of the two other than i.
    auto last_but = [](const int (&top)[2], int i) { return top[0] != i ? top[0] : top[1]; };
    // The characters whose lower case stands level letters past "a".
    auto characters_of = [](int letter) {
        std::vector<char> found;
        const int lower = 'a' + letter;
        if (lower >= 0 && lower <= 255 && !(lower >= 'A' && lower <= 'Z')) {
            found.push_back(static_cast<char>(lower));
        }
        if (lower >= 'a' && lower <= 'z') {
            found.push_back(static_cast<char>(lower - 'a' + 'A'));
        }
        return found;
    };

    for (int i = 0; i < pm->n_models; ++i) {
        submodel_def& sm = pm->submodel[static_cast<std::size_t>(i)];
        sm.num_details = 0;
        std::fill(std::begin(sm.details), std::end(sm.details), -1);
        const std::string name = sm.lod0_name[0] != '\0' ? sm.lod0_name : sm.name;
        if (debris[static_cast<std::size_t>(i)]) {
            // Damaged from here on, also for the submodels after it.
            sm.is_damaged = true;
            restricted[static_cast<std::size_t>(i)] = 1;
        }
        const bool restricted_i = restricted[static_cast<std::size_t>(i)] != 0;
        // A later submodel of a level stands over an earlier one.
        int standing[MAX_MODEL_DETAIL_LEVELS];
        std::fill(std::begin(standing), std::end(standing), -1);
        auto found = [&standing](int level, int j) {
            if (level > 0 && j >= 0) {
                standing[level - 1] = std::max(standing[level - 1], j);
            }
        };

        for (std::size_t k = 0; k < name.size(); ++k) {
            const std::uint64_t key = key_of(name, k);
            const int ci = std::tolower(static_cast<unsigned char>(name[k])) - 'a';
            // The letters that give a level: with a restricted pair only
            // past an "a", else past i's letter.
            std::vector<int> letters;
            for (int level = 1; level < MAX_MODEL_DETAIL_LEVELS; ++level) {
                if (ci == 0) {
                    letters.push_back(level);
                } else if (!restricted_i) {
                    letters.push_back(ci + level);
                }
            }
            for (const int cj : letters) {
                for (const char c : characters_of(cj)) {
                    const run* r = run_of(key, c);
                    if (r == nullptr) {
                        continue;
                    }
                    if (!r->pure) {
                        // Keys met by chance: each entry on its own.
                        for (std::size_t e = r->begin; e < r->end; ++e) {
                            const int j = keys[e].j;
                            const std::size_t uj = static_cast<std::size_t>(j);
                            if (j != i && differs_at_only(name, names[uj], k)) {
                                found(model_detail_level(ci, cj, restricted_i || restricted[uj]), j);
                            }
                        }
                        continue;
                    }
                    if (!differs_at_only(name, names[static_cast<std::size_t>(keys[r->begin].j)], k)) {
                        continue;
                    }
                    // The damaged from their turn on: those before i are.
                    const auto later_first = later.begin() + static_cast<std::ptrdiff_t>(r->later_begin);
                    const auto later_last = later.begin() + static_cast<std::ptrdiff_t>(r->later_end);
                    const auto before_i = std::lower_bound(later_first, later_last, i);
                    const int last_damaged = before_i != later_first ? *(before_i - 1) : -1;
                    const auto after_i = std::upper_bound(later_first, later_last, i);
                    const int last_undamaged = after_i != later_last ? *(later_last - 1) : -1;
                    const int restricted_j = std::max(last_but(r->always, i), last_damaged);
                    const int unrestricted_j = std::max(last_but(r->never, i), last_undamaged);
                    found(model_detail_level(ci, cj, true), restricted_j);
                    found(model_detail_level(ci, cj, restricted_i), unrestricted_j);
                }
            }
        }

        // In the submodels' order, the version of each level.
        std::vector<detail_match> matches;
        for (int level = 1; level < MAX_MODEL_DETAIL_LEVELS; ++level) {
            if (standing[level - 1] >= 0) {
                matches.push_back({standing[level - 1], level});
            }
        }
        std::sort(matches.begin(), matches.end(),
                  [](const detail_match& a, const detail_match& b) { return a.j < b.j; });
        for (const detail_match& match : matches) {
            sm.details[match.level - 1] = match.j;
            sm.num_details = std::max(sm.num_details, match.level);
            log_printf("Submodel '%s' is detail level %d of '%s'\n", names[static_cast<std::size_t>(match.j)].c_str(),
                       match.level, name.c_str());
        }
        for (int level = 0; level < sm.num_details; ++level) {
            if (sm.details[level] == -1) {
                sm.num_details = 0;
                break;
            }
        }
    }
}

// ---- The plain searches ----

namespace
{

bool model_is_debris_object_reference(const polygon_model* pm, int submodel)
{
    for (int k = 0; k < pm->num_debris_objects; ++k) {
        if (pm->debris_objects[k] == submodel) {
            return true;
        }
    }
    return false;
}

} // namespace

// Submodel i's "-destroyed" version replaces it when destroyed.
void model_find_replacements_reference(polygon_model* pm)
{
    model_clear_replacements(pm);
    for (int i = 0; i < pm->n_models; ++i) {
        const std::string destroyed = std::string(pm->submodel[i].name) + "-destroyed";
        for (int j = 0; j < pm->n_models; ++j) {
            if (stricmp_ascii(pm->submodel[j].name, destroyed.c_str()) == 0) {
                pm->submodel[i].replacement = j;
            }
        }
        const int replacement = pm->submodel[i].replacement;
        if (replacement >= 0) {
            pm->submodel[replacement].replaces = i;
        }
    }
}

// A submodel named "debris-" + the name of i breaks off i as a live piece and
// leaves the tree.
bool model_find_live_debris_reference(polygon_model* pm)
{
    for (int i = 0; i < pm->n_models; ++i) {
        submodel_def& sm = pm->submodel[i];
        const std::string debris_name = std::string("debris-") + sm.name;
        for (int j = 0; j < pm->n_models; ++j) {
            if (std::strstr(pm->submodel[j].name, debris_name.c_str()) == nullptr) {
                continue;
            }
            if (!model_add_live_debris(pm, sm, j)) {
                return false;
            }
        }
    }
    return true;
}

// Lower-detail versions: names that differ from i's in one letter, the
// letter giving the level ("turret01a" has "turret01b" as level 1).
void model_find_detail_versions_reference(polygon_model* pm)
{
    for (int i = 0; i < pm->n_models; ++i) {
        submodel_def& sm = pm->submodel[i];
        sm.num_details = 0;
        std::fill(std::begin(sm.details), std::end(sm.details), -1);
        const char* name = sm.lod0_name[0] != '\0' ? sm.lod0_name : sm.name;
        const std::size_t length = std::strlen(name);

        if (model_is_debris_object_reference(pm, i)) {
            sm.is_damaged = true;
        }

        for (int j = 0; j < pm->n_models; ++j) {
            const submodel_def& other = pm->submodel[j];
            if (j == i || std::strlen(other.name) != length) {
                continue;
            }
            int differences = 0;
            std::size_t position = 0;
            for (std::size_t k = 0; k < length; ++k) {
                if (name[k] != other.name[k]) {
                    ++differences;
                    position = k;
                }
            }
            if (differences != 1) {
                continue;
            }
            const int ci = std::tolower(static_cast<unsigned char>(name[position])) - 'a';
            const int cj = std::tolower(static_cast<unsigned char>(other.name[position])) - 'a';
            const int level =
                model_detail_level(ci, cj,
                                   sm.parent >= 0 || other.parent >= 0 || sm.is_damaged || other.is_damaged ||
                                       sm.is_live_debris || other.is_live_debris);
            if (level > 0) {
                sm.details[level - 1] = j;
                sm.num_details = std::max(sm.num_details, level);
                log_printf("Submodel '%s' is detail level %d of '%s'\n", other.name, level, name);
            }
        }
        for (int level = 0; level < sm.num_details; ++level) {
            if (sm.details[level] == -1) {
                sm.num_details = 0;
                break;
            }
        }
    }
}
