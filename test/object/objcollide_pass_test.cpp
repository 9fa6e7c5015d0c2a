// The tuned collision pass against its plain form on random worlds: the same
// pairs reach the handlers in the same order, step after step, while objects
// move, leave and join, and where their extents tie.
#include "object/objcollide.h"
#include "object/objcollide_local.h"

#include "object/object.h"
#include "object_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using object_test::reset_objects;

namespace {

struct handled {
    int kind;
    int a;
    int b;
    bool operator==(const handled& other) const { return kind == other.kind && a == other.a && b == other.b; }
};

std::vector<handled>& handled_pairs()
{
    static std::vector<handled> pairs;
    return pairs;
}

// Records the pair and tests it again next step. Two ships that meet push
// each other a little on z, so the last sweep sees objects moved by earlier
// pairs, as the game's handlers leave them.
template <int Kind>
int record(collision_pair* pair)
{
    handled_pairs().push_back({Kind, OBJ_INDEX(pair->a), OBJ_INDEX(pair->b)});
    if (Kind == COLLISION_SHIP_SHIP) {
        pair->a->pos.z -= 0.75f;
        pair->b->pos.z += 0.75f;
    }
    pair->next_check = 1;
    return 0;
}

class CollisionPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_objects();
        std::copy(std::begin(Collision_pair_handlers), std::end(Collision_pair_handlers), m_saved);
        Collision_pair_handlers[COLLISION_SHIP_SHIP] = record<COLLISION_SHIP_SHIP>;
        Collision_pair_handlers[COLLISION_SHIP_WEAPON] = record<COLLISION_SHIP_WEAPON>;
        Collision_pair_handlers[COLLISION_DEBRIS_SHIP] = record<COLLISION_DEBRIS_SHIP>;
        Collision_pair_handlers[COLLISION_DEBRIS_WEAPON] = record<COLLISION_DEBRIS_WEAPON>;
    }
    void TearDown() override
    {
        std::copy(std::begin(m_saved), std::end(m_saved), Collision_pair_handlers);
        reset_objects();
    }

    // Runs the plain pass and then the tuned one from the same positions;
    // the tuned one's moves are kept.
    void expect_same_pairs(const std::vector<int>* list)
    {
        std::vector<vec3d> before;
        for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
            before.push_back(Objects[objnum].pos);
        }
        handled_pairs().clear();
        obj_collision_sort_and_check_reference(list);
        const std::vector<handled> plain = handled_pairs();
        for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
            Objects[objnum].pos = before[static_cast<std::size_t>(objnum)];
        }
        handled_pairs().clear();
        obj_collision_sort_and_check(list);
        ASSERT_EQ(handled_pairs().size(), plain.size());
        EXPECT_TRUE(handled_pairs() == plain);
        m_pairs_seen += plain.size();
    }

    std::size_t m_pairs_seen = 0;

private:
    collision_pair_handler m_saved[NUM_COLLISION_HANDLERS] = {};
};

TEST_F(CollisionPass, TunedPassHandsTheSamePairsInTheSameOrderAsThePlainOne)
{
    struct world {
        const char* name;
        int objects;
        float half_side;
        float grid; // positions snapped to it, so that extents tie; 0 for none
        bool given_list;
    };
    const world worlds[] = {
        {"sparse, every extent its own", 300, 3000.0f, 0.0f, false},
        {"crowded", 400, 400.0f, 0.0f, false},
        {"on a coarse grid, with many ties", 300, 300.0f, 50.0f, false},
        {"a list of the caller's", 200, 500.0f, 0.0f, true},
        {"a caller's list on a grid", 200, 300.0f, 100.0f, true},
    };
    const int types[] = {OBJ_SHIP, OBJ_WEAPON, OBJ_WEAPON, OBJ_DEBRIS};

    for (const world& w : worlds) {
        SCOPED_TRACE(w.name);
        reset_objects();
        m_pairs_seen = 0;
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> coord(-w.half_side, w.half_side);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, 3);
        const auto snap = [&](float c) { return w.grid > 0.0f ? std::round(c / w.grid) * w.grid : c; };
        const auto make = [&]() {
            const int type = types[pick(gen)];
            const vec3d pos{{{snap(coord(gen)), snap(coord(gen)), snap(coord(gen))}}};
            const float radius = type == OBJ_WEAPON ? 1.0f : (w.grid > 0.0f ? 20.0f : 5.0f + 40.0f * (unit(gen) + 1.0f));
            return obj_create(type, -1, -1, nullptr, &pos, radius, {Object::Object_Flags::Collides});
        };
        std::vector<int> alive;
        for (int i = 0; i < w.objects; ++i) {
            alive.push_back(make());
        }
        obj_commit_created_objects();

        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE(step);
            // Everything moves a little; weapons move far, leaving a trail.
            for (const int objnum : alive) {
                object& objp = Objects[objnum];
                objp.last_pos = objp.pos;
                const float reach = objp.type == OBJ_WEAPON ? 15.0f : 3.0f;
                objp.pos.x = snap(objp.pos.x + reach * unit(gen));
                objp.pos.y = snap(objp.pos.y + reach * unit(gen));
                objp.pos.z = snap(objp.pos.z + reach * unit(gen));
            }
            // Some leave and as many join; on one step half of them jump far.
            for (int k = 0; k < w.objects / 20; ++k) {
                std::uniform_int_distribution<std::size_t> which(0, alive.size() - 1);
                const std::size_t gone = which(gen);
                obj_delete(alive[gone]);
                alive[gone] = make();
            }
            if (step == 6) {
                for (std::size_t i = 0; i < alive.size(); i += 2) {
                    Objects[alive[i]].pos.x = -Objects[alive[i]].pos.x;
                }
            }
            obj_commit_created_objects();

            if (w.given_list) {
                std::vector<int> list = alive;
                std::shuffle(list.begin(), list.end(), gen);
                list.resize(list.size() * 3 / 4);
                ASSERT_NO_FATAL_FAILURE(expect_same_pairs(&list));
            } else {
                ASSERT_NO_FATAL_FAILURE(expect_same_pairs(nullptr));
            }
            if (HasFatalFailure()) {
                return;
            }
        }
        // The worlds are made for pairs to meet.
        EXPECT_GT(m_pairs_seen, 0u);
    }
}

TEST_F(CollisionPass, AnObjectLeavingTheListTakesItsOwnEntryOnly)
{
    std::vector<int> made;
    for (int i = 0; i < 6; ++i) {
        const vec3d pos{{{static_cast<float>(i) * 10.0f, 0.0f, 0.0f}}};
        made.push_back(obj_create(OBJ_SHIP, -1, -1, nullptr, &pos, 1.0f, {Object::Object_Flags::Collides}));
    }
    obj_commit_created_objects();
    ASSERT_EQ(Collider_list, made);

    // The last one fills the gap of the one leaving, and can leave in turn.
    obj_delete(made[1]);
    EXPECT_EQ(Collider_list, (std::vector<int>{made[0], made[5], made[2], made[3], made[4]}));
    obj_delete(made[5]);
    EXPECT_EQ(Collider_list, (std::vector<int>{made[0], made[4], made[2], made[3]}));
    obj_delete(made[0]);
    obj_delete(made[3]);
    EXPECT_EQ(Collider_list, (std::vector<int>{made[2], made[4]}));
}

} // namespace
