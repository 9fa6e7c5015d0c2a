#include "gamesequence/gamesequence.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

TEST(GameSequence, EventsComeOutInQueueOrder)
{
    gameseq_init();
    EXPECT_EQ(gameseq_get_event(), -1);
    gameseq_queue_event(GS_EVENT_SHOW_GOALS);
    gameseq_queue_event(GS_EVENT_QUIT_GAME);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_SHOW_GOALS);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
    EXPECT_EQ(gameseq_get_event(), -1);
}

TEST(GameSequence, OverfullQueueIsAFaultAndKeepsTheWaitingEvents)
{
    gameseq_init();
    kest::testing::ScopedExceptionMode exceptions;
    for (int i = 0; i < MAX_GAMESEQ_EVENTS; ++i) {
        gameseq_queue_event(i);
    }
    EXPECT_THROW(gameseq_queue_event(99), os::dialogs::AssertException);
    for (int i = 0; i < MAX_GAMESEQ_EVENTS; ++i) {
        EXPECT_EQ(gameseq_get_event(), i);
    }
    EXPECT_EQ(gameseq_get_event(), -1);
}
