#include "gamesequence/gamesequence.h"

#include "osapi/osapi.h"

#include "globalincs/pstypes.h"

int viewer_mode_bits = 0;

namespace {

// Ring buffer of the current state's waiting events.
int Gameseq_events[MAX_GAMESEQ_EVENTS];
int Gameseq_event_head = 0;
int Gameseq_event_count = 0;

} // namespace

void gameseq_init()
{
    static_assert(GS_EVENT_QUIT_GAME == OS_GS_EVENT_QUIT_GAME, "the OS layer queues the quit event by number");
    Gameseq_event_head = 0;
    Gameseq_event_count = 0;
    os_set_game_event_queue(gameseq_queue_event);
}

void gameseq_queue_event(int event)
{
    Assertion(Gameseq_event_count < MAX_GAMESEQ_EVENTS, "Too many game events queued (%d)!", Gameseq_event_count);
    if (Gameseq_event_count >= MAX_GAMESEQ_EVENTS) {
        return;
    }
    Gameseq_events[(Gameseq_event_head + Gameseq_event_count) % MAX_GAMESEQ_EVENTS] = event;
    ++Gameseq_event_count;
}

int gameseq_get_event()
{
    if (Gameseq_event_count == 0) {
        return -1;
    }
    const int event = Gameseq_events[Gameseq_event_head];
    Gameseq_event_head = (Gameseq_event_head + 1) % MAX_GAMESEQ_EVENTS;
    --Gameseq_event_count;
    return event;
}
