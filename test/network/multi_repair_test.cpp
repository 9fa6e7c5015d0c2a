// Support ship service steps on the harness's fixture mission: the master
// sends each step, a client replays it.
#include "network/multi_repair.h"

#include "mission_state_fixture.h"

#include "ai/ai.h"
#include "ai/airearm.h"
#include "mission/missionships.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace mission_state_testing;

// Serves both as the bytes expected from the master and as the packet fed to a client. A missing
// ship is written as signature 0, and the ship under repair comes before the support ship.
std::vector<ubyte> repair(int code, const object* repaired, const object* support)
{
    multi_packet_builder packet(PKT_REPAIR_INFO);
    packet.add_ubyte(static_cast<ubyte>(code));
    packet.add_ushort(repaired != nullptr ? repaired->net_signature : 0);
    packet.add_ushort(support != nullptr ? support->net_signature : 0);
    return bytes_of(packet);
}

// Goes from the object to its ship and on to the AI record, and returns a reference, so each call
// reads the live state after a packet was handled.
ai_info& ai_of(const object* objp)
{
    return Ai_info[Ships[objp->instance].ai_index];
}

class RepairSteps : public NetMissionTest {
protected:
    void SetUp() override
    {
        NetMissionTest::SetUp();
        alpha2 = GameHarness::ship_object("Alpha 2");
        courier = GameHarness::ship_object("Courier");
        ASSERT_NE(alpha2, nullptr);
        ASSERT_NE(courier, nullptr);
        // Support ship state is kept outside the fixture, so it is reset before and after each
        // test; a ship still arriving from an earlier test would otherwise satisfy or upset the
        // checks.
        support_ships_reset();
    }
    void TearDown() override
    {
        support_ships_reset();
        NetMissionTest::TearDown();
    }

    // A support class for the species of Alpha 2's class.
    void give_support_class()
    {
        // The edit is made to the Courier's class and not to the ship, so it holds for all ships
        // of that class. With the species matched and the support flag set, a call for Alpha 2
        // finds a class to send.
        const ship_info& alpha = Ship_info[Ships[alpha2->instance].ship_info_index];
        ship_info& support = Ship_info[Ships[courier->instance].ship_info_index];
        support.species = alpha.species;
        support.flags.set(Ship::Class_Flags::Support);
    }

    object* alpha2 = nullptr;
    object* courier = nullptr;
};

TEST_F(RepairSteps, TheMasterSendsEachStepToEveryClient)
{
    make_master();
    multi_broadcast_repair_info(REPAIR_INFO_QUEUE, alpha2, courier);
    // Both clients must get the same bytes, so the packet carries nothing that depends on its
    // receiver.
    EXPECT_EQ(reliable_to(1), repair(REPAIR_INFO_QUEUE, alpha2, courier));
    EXPECT_EQ(reliable_to(2), repair(REPAIR_INFO_QUEUE, alpha2, courier));
    EXPECT_NE(log().find("Repair: REPAIR_INFO_QUEUE sent to all players (Alpha 2/Courier)\n"), std::string::npos);
    clear_sent();
    multi_broadcast_repair_info(REPAIR_INFO_ABORT, alpha2, nullptr);
    EXPECT_EQ(reliable_to(1), repair(REPAIR_INFO_ABORT, alpha2, nullptr));
    EXPECT_NE(log().find("(Alpha 2/<none>)"), std::string::npos);

    // The support schedule sends its own steps: a ship added to the
    // arriving support ship's waiting list, and taken off it.
    give_support_class();
    clear_sent();
    // No broadcast is called here: the packet has to come from the schedule itself. It names no
    // support ship, so the second signature is 0.
    support_ship_call_in(alpha2);
    ASSERT_NE(Arriving_support_ship, nullptr);
    EXPECT_EQ(reliable_to(1), repair(REPAIR_INFO_WARP_ADD, alpha2, nullptr));
    clear_sent();
    EXPECT_EQ(repair_schedule_remove(alpha2), 1);
    EXPECT_EQ(reliable_to(1), repair(REPAIR_INFO_WARP_REMOVE, alpha2, nullptr));

    // A client sends none.
    make_client();
    // The buffer still holds what was sent as master, so it is emptied before the check that a
    // client adds nothing.
    clear_sent();
    multi_broadcast_repair_info(REPAIR_INFO_QUEUE, alpha2, courier);
    EXPECT_TRUE(reliable_to(1).empty());
}

TEST_F(RepairSteps, AClientCallsASupportShipInWithoutTheBookkeeping)
{
    make_client();
    give_support_class();
    // Six bytes are read: one for the packet type, one for the step and two for each signature.
    EXPECT_EQ(receive(repair(REPAIR_INFO_WARP_ADD, alpha2, nullptr), 0), 6);
    ASSERT_NE(Arriving_support_ship, nullptr);
    EXPECT_EQ(repair_wait_listed(alpha2), 1);
    // The client puts Alpha 2 on the waiting list and has the support ship arrive, but the AI flag
    // stays off.
    EXPECT_FALSE(ai_of(alpha2).ai_flags[AI::AI_Flags::Awaiting_repair]);
    EXPECT_NE(log().find("Repair: REPAIR_INFO_WARP_ADD received (Alpha 2/<None>)\n"), std::string::npos);
    receive(repair(REPAIR_INFO_WARP_REMOVE, alpha2, nullptr), 0);
    EXPECT_EQ(repair_wait_listed(alpha2), 0);
}

TEST_F(RepairSteps, ABeginWithoutASupportShipChangesNoAiMode)
{
    make_client();
    // The modes are noted first because the step still marks Alpha 2 as being repaired; the
    // comparison shows that the missing support ship held back the mode changes alone.
    const int courier_mode = ai_of(courier).mode;
    const int alpha_mode = ai_of(alpha2).mode;
    receive(repair(REPAIR_INFO_BEGIN, alpha2, nullptr), 0);
    EXPECT_TRUE(ai_of(alpha2).ai_flags[AI::AI_Flags::Being_repaired]);
    EXPECT_EQ(ai_of(courier).mode, courier_mode);
    EXPECT_EQ(ai_of(alpha2).mode, alpha_mode);

    // The same step with the Courier named does set its mode, so the unchanged modes above come
    // from the missing ship.
    receive(repair(REPAIR_INFO_BEGIN, alpha2, courier), 0);
    EXPECT_EQ(ai_of(courier).mode, AIM_DOCK);
}

TEST_F(RepairSteps, StepsAfterTheStartOfLeavingChangeNothingButAreRead)
{
    make_client();
    Net_player->flags |= NETINFO_FLAG_LEAVING_MISSION;
    // An ignored step must still report its full length, since whatever follows it in the buffer
    // starts there.
    EXPECT_EQ(receive(repair(REPAIR_INFO_BEGIN, alpha2, courier), 0), 6);
    EXPECT_FALSE(ai_of(alpha2).ai_flags[AI::AI_Flags::Being_repaired]);
    EXPECT_NE(ai_of(courier).mode, AIM_DOCK);

    // Steps from a machine that is not the server, naming no ship, a ship
    // serving itself or a step the book-keeping does not know are passed by.
    Net_player->flags &= ~NETINFO_FLAG_LEAVING_MISSION;
    // The four packets go in one after another and share the check at the end, which works because
    // none of them may set the flag.
    for (const std::vector<ubyte>& packet :
        {repair(REPAIR_INFO_BEGIN, nullptr, courier), repair(REPAIR_INFO_BEGIN, alpha2, alpha2),
            repair(REPAIR_INFO_UPDATE, alpha2, courier), repair(REPAIR_INFO_ONWAY, alpha2, nullptr)}) {
        EXPECT_EQ(receive(packet, 0), 6);
    }
    // The last argument is the sender's record. Here it is 2 and not the server's 0, so a step
    // that would otherwise be valid is passed by.
    EXPECT_EQ(receive(repair(REPAIR_INFO_BEGIN, alpha2, courier), 2), 6);
    EXPECT_FALSE(ai_of(alpha2).ai_flags[AI::AI_Flags::Being_repaired]);
}

} // namespace
