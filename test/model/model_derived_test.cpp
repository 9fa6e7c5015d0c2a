// What a model derives from its submodels' names and its paths once read.
#include "model_fixture.h"

#include "model/model_local.h"

#include "kest_testing.h"
#include "work_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using model_testing::box_model;
using model_testing::empty_submodel;
using model_testing::ModelTest;
using modelwriter::Vec3;

namespace {

modelwriter::Model with_submodels(const std::vector<std::pair<std::string, int>>& names)
{
    modelwriter::Model model = box_model();
    for (const auto& [name, parent] : names) {
        model.submodels.push_back(empty_submodel(name, parent));
    }
    return model;
}

int index_of(const polygon_model* pm, const char* name)
{
    for (int i = 0; i < pm->n_models; ++i) {
        if (std::strcmp(pm->submodel[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

TEST_F(ModelTest, DetailVersionsDamagedVersionsAndLiveDebrisFollowTheNames)
{
    modelwriter::Model model = with_submodels({{"turret01a", 0}, {"turret01b", 0}, {"turret01c", 0}, {"wing", 0},
        {"wing-destroyed", 0}, {"engine", 0}, {"debris-engine01", 0}, {"hull-a", -1}, {"hull-c", -1}, {"gear", 4},
        {"debris-gear01", 4}});
    ASSERT_NO_FATAL_FAILURE(put_model("names.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("names.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);

    const submodel_def& turret = pm->submodel[index_of(pm, "turret01a")];
    EXPECT_EQ(turret.num_details, 2);
    EXPECT_EQ(turret.details[0], index_of(pm, "turret01b"));
    EXPECT_EQ(turret.details[1], index_of(pm, "turret01c"));
    EXPECT_EQ(pm->submodel[index_of(pm, "turret01b")].num_details, 0);

    // Top-level hull-a with hull-c but no hull-b has a gap at level 1.
    const submodel_def& hull_a = pm->submodel[index_of(pm, "hull-a")];
    EXPECT_EQ(hull_a.details[1], index_of(pm, "hull-c"));
    EXPECT_EQ(hull_a.num_details, 0);

    const int wing = index_of(pm, "wing");
    const int destroyed = index_of(pm, "wing-destroyed");
    EXPECT_EQ(pm->submodel[wing].replacement, destroyed);
    EXPECT_EQ(pm->submodel[destroyed].replaces, wing);
    EXPECT_TRUE(pm->submodel[destroyed].is_damaged);

    const int engine = index_of(pm, "engine");
    const int piece = index_of(pm, "debris-engine01");
    EXPECT_TRUE(pm->submodel[piece].is_live_debris);
    EXPECT_EQ(pm->submodel[piece].parent, -1);
    ASSERT_EQ(pm->submodel[engine].num_live_debris, 1);
    EXPECT_EQ(pm->submodel[engine].live_debris[0], piece);
    EXPECT_EQ(model_live_debris_parent(id, piece), engine);
    // The parent of a piece is looked for among the root's children only; not
    // finding it is the model's fault, reported as such.
    EXPECT_EQ(model_live_debris_parent(id, index_of(pm, "debris-gear01")), -1);
    EXPECT_EQ(warnings(), 1);

    // Children of the hull, highest index first; the piece left the tree.
    std::vector<int> children;
    for (int c = pm->submodel[0].first_child; c >= 0; c = pm->submodel[c].next_sibling) {
        children.push_back(c);
    }
    EXPECT_EQ(children, (std::vector<int>{engine, destroyed, wing, 3, 2, 1}));
    EXPECT_EQ(pm->submodel[0].num_children, 6);
}

TEST_F(ModelTest, BayPathsAreNumberedByName)
{
    modelwriter::Model model = box_model();
    model.paths = {{"$bay01", "", {{{0, 0, 0}, 1, {}}}}, {"other", "", {{{0, 0, 0}, 1, {}}}},
        {"$Bay03", "", {{{0, 0, 0}, 1, {}}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("bays.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::LogLines log({});
    const int id = model_load_file("bays.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->ship_bay, nullptr);
    EXPECT_EQ(pm->ship_bay->num_paths, 2);
    EXPECT_EQ(pm->ship_bay->path_indexes[0], 0);
    EXPECT_EQ(pm->ship_bay->path_indexes[1], 0);
    EXPECT_EQ(pm->ship_bay->path_indexes[2], 2);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(log.contains("Model 'bays.pof' does not have a '$bay02' path specified!  A total of 2 bay paths were "
                             "counted."))
        << log.text();
    EXPECT_EQ(model_bay_path_index_by_name(id, "$BAY01"), 0);
    EXPECT_EQ(model_bay_path_index_by_name(id, "other"), -1);
}

// Every "$bay01" counts, but the count never reaches past the 31 bays.
TEST_F(ModelTest, ManyPathsOfOneBayStayWithinTheBayTable)
{
    modelwriter::Model model = box_model();
    for (int i = 0; i < 40; ++i) {
        model.paths.push_back({"$bay01", "", {{{0, 0, 0}, 1, {}}}});
    }
    ASSERT_NO_FATAL_FAILURE(put_model("many.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const polygon_model* pm = model_get_by_id(model_load_file("many.pof"));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->ship_bay->num_paths, MAX_SHIP_BAY_PATHS);
    EXPECT_EQ(pm->ship_bay->path_indexes[0], 39);
    EXPECT_EQ(pm->ship_bay->path_indexes[30], 0);
}

TEST_F(ModelTest, SubsystemsFindTheirPathsWhichStartFarOut)
{
    modelwriter::Model model = with_submodels({{"radar", 0}});
    model.submodels[1].properties = "$special=subsystem";
    model.paths = {{"radar path", "$radar", {{{100, 0, 0}, 1, {}}, {{0, 0, 0}, 1, {}}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("paths.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    subsystem_definition defs[2];
    std::strcpy(defs[0].subobj_name, "radar");
    std::strcpy(defs[1].subobj_name, "engine");
    ASSERT_GE(model_load_file("paths.pof", 2, defs), 0);
    EXPECT_EQ(defs[0].path_num, 0);
    EXPECT_EQ(defs[1].path_num, -2);
    const polygon_model* pm = model_get_by_id(defs[0].model_num);
    ASSERT_NE(pm, nullptr);
    EXPECT_FLOAT_EQ(pm->paths[0].verts[0].pos.x, 500.0f);
}

TEST_F(ModelTest, ASubsystemPathOfOnePointRefusesTheModel)
{
    modelwriter::Model model = with_submodels({{"radar", 0}});
    model.paths = {{"radar path", "radar", {{{100, 0, 0}, 1, {}}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("short.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    subsystem_definition def;
    std::strcpy(def.subobj_name, "radar");
    kest::testing::LogLines log({});
    EXPECT_EQ(model_load_file("short.pof", 1, &def), -1);
    EXPECT_TRUE(log.contains("Subsystem Path (radar path) Parent (radar) in model (short.pof) has less than 2 "
                             "vertices/points!"));
    EXPECT_EQ(Polygon_models[0], nullptr);
}

TEST_F(ModelTest, TheInnerRadiusReachesTheRootsEyes)
{
    modelwriter::Model model = box_model(3.0f);
    ASSERT_NO_FATAL_FAILURE(put_model("plain.pof", model));
    model.eyes = {{0, {0, 0, 5}, {0, 0, 1}}};
    ASSERT_NO_FATAL_FAILURE(put_model("eye.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FLOAT_EQ(model_get_inner_radius(model_load_file("plain.pof")), 3.0f);
    EXPECT_FLOAT_EQ(model_get_inner_radius(model_load_file("eye.pof")), 5.1f);
}

namespace
{

// A model of submodels only, drawn from seed: short names of few letters (so
// that they meet as detail versions, replacements and debris), some of them
// lod0 names, parents, damaged ones and debris objects.
std::unique_ptr<polygon_model> random_submodels(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    auto word = [&] {
        static const char letters[] = "abcAB1";
        std::string text;
        for (int length = 1 + pick(3); length > 0; --length) {
            text += letters[pick(6)];
        }
        return text;
    };
    auto pm = std::make_unique<polygon_model>();
    pm->n_models = 1 + pick(40);
    pm->submodel.assign(static_cast<std::size_t>(pm->n_models), submodel_def{});
    std::vector<std::string> names;
    // Every fifth model has many pieces of its first submodel, often too many.
    const bool many_pieces = seed % 5 == 0;
    for (submodel_def& sm : pm->submodel) {
        std::string name = word();
        if (many_pieces && !names.empty() && pick(2) == 0) {
            name = "debris-" + names.front() + (pick(2) == 0 ? "" : word());
        }
        switch (many_pieces ? 3 : pick(6)) {
        case 0:
            name = names.empty() ? name : names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
            break;
        case 1:
            name += pick(2) == 0 ? "-destroyed" : "-DESTROYED";
            break;
        case 2:
            name = (pick(2) == 0 ? "debris-" : "x-debris-") + name + (pick(2) == 0 ? "" : "debris-" + word());
            break;
        default:
            break;
        }
        names.push_back(name);
        std::strncpy(sm.name, name.c_str(), sizeof(sm.name) - 1);
        if (pick(5) == 0) {
            std::strncpy(sm.lod0_name, word().c_str(), sizeof(sm.lod0_name) - 1);
        }
        sm.parent = pick(3) == 0 ? pick(pm->n_models) : -1;
        sm.is_damaged = pick(6) == 0;
    }
    pm->num_debris_objects = pick(4);
    for (int k = 0; k < pm->num_debris_objects; ++k) {
        pm->debris_objects[k] = pick(pm->n_models);
    }
    return pm;
}

// What the derivations leave in a submodel, as one text.
std::string derived_state(const polygon_model& pm)
{
    std::string text;
    for (const submodel_def& sm : pm.submodel) {
        text += std::string(sm.name) + ": replacement " + std::to_string(sm.replacement) + " replaces " +
                std::to_string(sm.replaces) + " parent " + std::to_string(sm.parent) +
                (sm.is_live_debris ? " live" : "") + (sm.is_damaged ? " damaged" : "") + " debris";
        for (int k = 0; k < sm.num_live_debris; ++k) {
            text += " " + std::to_string(sm.live_debris[k]);
        }
        text += " details " + std::to_string(sm.num_details) + ":";
        for (const int detail : sm.details) {
            text += " " + std::to_string(detail);
        }
        text += "\n";
    }
    return text;
}

} // namespace

// The tables of names find what a search of every submodel for each one
// finds, on many random models.
TEST(ModelNames, TheNameTablesFindWhatThePlainSearchFinds)
{
    int refused = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        const std::unique_ptr<polygon_model> fast = random_submodels(seed);
        const std::unique_ptr<polygon_model> plain = random_submodels(seed);
        kest::testing::LogCapture log;
        model_find_replacements(fast.get());
        model_find_replacements_reference(plain.get());
        const bool fast_kept = model_find_live_debris(fast.get());
        ASSERT_EQ(fast_kept, model_find_live_debris_reference(plain.get())) << seed;
        refused += fast_kept ? 0 : 1;
        if (fast_kept) {
            model_find_detail_versions(fast.get());
            model_find_detail_versions_reference(plain.get());
        }
        ASSERT_EQ(derived_state(*fast), derived_state(*plain)) << seed;
    }
    // Some models had too many live debris pieces for one submodel.
    EXPECT_GT(refused, 0);
}

// Many submodels that share a few names, of letters far apart and close (so
// that each has namesakes at many levels), children, damaged ones and debris
// objects among them: the tables find what the plain search finds.
TEST(ModelNames, ManyNamesakesFindWhatThePlainSearchFinds)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        static const char letters[] = "abcdefghijAHZ0";
        auto make = [&] {
            std::mt19937 again(seed);
            auto pick_again = [&](int count) { return static_cast<int>(again() % static_cast<unsigned>(count)); };
            auto pm = std::make_unique<polygon_model>();
            pm->n_models = 1 + pick_again(120);
            pm->submodel.assign(static_cast<std::size_t>(pm->n_models), submodel_def{});
            const int length = 1 + pick_again(2);
            for (submodel_def& sm : pm->submodel) {
                for (int k = 0; k < length; ++k) {
                    sm.name[k] = letters[pick_again(k == 0 ? 14 : 2)];
                }
                if (pick_again(8) == 0) {
                    sm.lod0_name[0] = letters[pick_again(14)];
                    sm.lod0_name[1] = length > 1 ? 'a' : '\0';
                }
                sm.parent = pick_again(3) == 0 ? 0 : -1;
                sm.is_damaged = pick_again(7) == 0;
                sm.is_live_debris = pick_again(9) == 0;
            }
            pm->num_debris_objects = pick_again(5);
            for (int k = 0; k < pm->num_debris_objects; ++k) {
                pm->debris_objects[k] = pick_again(pm->n_models);
            }
            return pm;
        };
        const std::unique_ptr<polygon_model> fast = make();
        const std::unique_ptr<polygon_model> plain = make();
        kest::testing::LogCapture log;
        model_find_detail_versions(fast.get());
        model_find_detail_versions_reference(plain.get());
        ASSERT_EQ(derived_state(*fast), derived_state(*plain)) << seed;
    }
}

// Thousands of sibling submodels are matched by name in time that grows with
// their count: ten times as many take about ten times the thread's processor
// time (the margin allowed is thirty). The sizes are such that a step which
// went over every submodel for each, however cheap (a comparison of two
// lengths), would pass the margin. Pairs of a part and its
// lower-detail version, and children that share eight names in turn (each
// "a" has thousands of namesakes at each level, which once took time the
// square of their count).
TEST(ModelNames, ManySiblingSubmodelsAreMatchedInTimeThatGrowsWithTheirCount)
{
    const struct {
        const char* what;
        int shorter;
        std::function<void(char* name, int i)> name;
        std::function<void(const polygon_model& pm, int count)> check;
    } cases[] = {
        {"pairs", 6000,
         [](char* name, int i) {
             // Every tenth part with a damaged version.
             if (i % 20 == 2) {
                 std::snprintf(name, NAME_LENGTH, "part%06da-destroyed", (i - 2) / 2);
             } else {
                 std::snprintf(name, NAME_LENGTH, "part%06d%c", i / 2, i % 2 == 0 ? 'a' : 'b');
             }
         },
         [](const polygon_model& pm, int) {
             EXPECT_EQ(pm.submodel[0].replacement, 2);
             EXPECT_EQ(pm.submodel[4].details[0], 5);
         }},
        {"namesakes", 4000, [](char* name, int i) { std::snprintf(name, NAME_LENGTH, "%c", 'a' + i % 8); },
         [](const polygon_model& pm, int count) {
             // The last "b" to "h" are the versions of every "a".
             const int last_eight = (count - 1) / 8 * 8;
             for (int level = 1; level < 8; ++level) {
                 const int last = last_eight + level < count ? last_eight + level : last_eight + level - 8;
                 EXPECT_EQ(pm.submodel[8].details[level - 1], last) << level;
             }
             EXPECT_EQ(pm.submodel[9].num_details, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto least_time = [&c](int count) {
            auto least = std::chrono::nanoseconds::max();
            for (int run = 0; run < 3; ++run) {
                auto pm = std::make_unique<polygon_model>();
                pm->n_models = count;
                pm->submodel.assign(static_cast<std::size_t>(count), submodel_def{});
                for (int i = 0; i < count; ++i) {
                    c.name(pm->submodel[static_cast<std::size_t>(i)].name, i);
                    pm->submodel[static_cast<std::size_t>(i)].parent = i == 0 ? -1 : 0;
                }
                kest::testing::LogCapture log;
                const auto start = kest::testing::thread_work_time();
                model_find_replacements(pm.get());
                EXPECT_TRUE(model_find_live_debris(pm.get()));
                model_find_detail_versions(pm.get());
                least = std::min(least, kest::testing::thread_work_time() - start);
                c.check(*pm, count);
            }
            return least;
        };
        const auto short_took = least_time(c.shorter);
        const auto long_took = least_time(10 * c.shorter);
        EXPECT_LT(long_took, 30 * short_took)
            << std::chrono::duration_cast<std::chrono::milliseconds>(short_took).count() << " ms for " << c.shorter
            << ", " << std::chrono::duration_cast<std::chrono::milliseconds>(long_took).count() << " ms for "
            << 10 * c.shorter;
    }
}
