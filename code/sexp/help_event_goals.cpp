// Help texts of the "Event/Goals" menu.
#include "sexp/operator_codes.h"
#include "sexp/sexp_help_local.h"

#include "globalincs/pstypes.h"

namespace {

// Supplies the help texts for tests on mission goals and events as a constant table of code and
// text pairs, exposed through a single block at the end. The entries cover the running mission
// first, with delayed and "incomplete" tests, and then the results of earlier campaign missions.
// Most come in true and false pairs whose wording mirrors each other, so a change to one usually
// has to be carried over to its partner. Everything is constant data with no order of calls to
// respect.
constexpr sexp_help_source Texts[] = {
    {OP_IS_GOAL_TRUE_DELAY,
     "is-goal-true-delay (Boolean operator)\r\n"
     "\tReturns true once the given mission goal has been completed and the given number of seconds has passed since. "
     "Becomes false for good when the goal fails.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the mission goal.\r\n"
     "\t2:\tDelay in seconds after the goal was completed (0 for none)."},
    {OP_IS_GOAL_FALSE_DELAY,
     "is-goal-false-delay (Boolean operator)\r\n"
     "\tReturns true once the given mission goal has failed and the given number of seconds has passed since. Becomes "
     "false for good when the goal is completed.\r\n"
     "\r\n"
     "Takes 2 arguments...\r\n"
     "\t1:\tName of the mission goal.\r\n"
     "\t2:\tDelay in seconds after the goal failed (0 for none)."},
    {OP_IS_GOAL_INCOMPLETE,
     "is-goal-incomplete (Boolean operator)\r\n"
     "\tReturns true while the given mission goal has been neither completed nor failed.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the mission goal."},
    {OP_IS_EVENT_TRUE_DELAY,
     "is-event-true-delay (Boolean operator)\r\n"
     "\tReturns true once the given event has come out true and more than the given number of seconds has passed "
     "since. Once the event has finished without coming true, it is false for good.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the event.\r\n"
     "\t2:\tDelay in seconds after the event came true (0 for none).\r\n"
     "\t3:\t(optional) Condition that is evaluated along with the test but does not change its result; default none."},
    {OP_IS_EVENT_TRUE_MSECS_DELAY,
     "is-event-true-msecs-delay (Boolean operator)\r\n"
     "\tReturns true once the given event has come out true and more than the given number of milliseconds has passed "
     "since. Once the event has finished without coming true, it is false for good.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the event.\r\n"
     "\t2:\tDelay in milliseconds after the event came true (0 for none).\r\n"
     "\t3:\t(optional) Condition that is evaluated along with the test but does not change its result; default none."},
    {OP_IS_EVENT_FALSE_DELAY,
     "is-event-false-delay (Boolean operator)\r\n"
     "\tReturns true once the given event has finished without coming true and more than the given number of seconds "
     "has passed since. Once the event has come out true, it is false for good.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the event.\r\n"
     "\t2:\tDelay in seconds after the event finished (0 for none).\r\n"
     "\t3:\t(optional) Condition that is evaluated along with the test but does not change its result; default none."},
    {OP_IS_EVENT_FALSE_MSECS_DELAY,
     "is-event-false-msecs-delay (Boolean operator)\r\n"
     "\tReturns true once the given event has finished without coming true and more than the given number of "
     "milliseconds has passed since. Once the event has come out true, it is false for good.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the event.\r\n"
     "\t2:\tDelay in milliseconds after the event finished (0 for none).\r\n"
     "\t3:\t(optional) Condition that is evaluated along with the test but does not change its result; default none."},
    {OP_IS_EVENT_INCOMPLETE,
     "is-event-incomplete (Boolean operator)\r\n"
     "\tReturns true while the given event has not finished yet.\r\n"
     "\r\n"
     "Takes 1 argument...\r\n"
     "\t1:\tName of the event."},
    {OP_IS_PREVIOUS_GOAL_TRUE,
     "is-previous-goal-true (Boolean operator)\r\n"
     "\tTells how a goal of an earlier mission of the campaign turned out.\r\n"
     "\tReturns true when it was completed.\r\n"
     "\tWhen the mission is not played in a campaign, or the earlier mission's results are not to be used, the answer "
     "is given by the third argument.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the earlier mission.\r\n"
     "\t2:\tName of the goal in that mission.\r\n"
     "\t3:\t(optional) Answer to give outside a campaign; default true."},
    {OP_IS_PREVIOUS_GOAL_FALSE,
     "is-previous-goal-false (Boolean operator)\r\n"
     "\tTells how a goal of an earlier mission of the campaign turned out.\r\n"
     "\tReturns true when it failed.\r\n"
     "\tWhen the mission is not played in a campaign, or the earlier mission's results are not to be used, the answer "
     "is given by the third argument.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the earlier mission.\r\n"
     "\t2:\tName of the goal in that mission.\r\n"
     "\t3:\t(optional) Answer to give outside a campaign; default false."},
    {OP_IS_PREVIOUS_EVENT_TRUE,
     "is-previous-event-true (Boolean operator)\r\n"
     "\tTells how an event of an earlier mission of the campaign turned out.\r\n"
     "\tReturns true when it came out true.\r\n"
     "\tWhen the mission is not played in a campaign, or the earlier mission's results are not to be used, the answer "
     "is given by the third argument.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the earlier mission.\r\n"
     "\t2:\tName of the event in that mission.\r\n"
     "\t3:\t(optional) Answer to give outside a campaign; default true."},
    {OP_IS_PREVIOUS_EVENT_FALSE,
     "is-previous-event-false (Boolean operator)\r\n"
     "\tTells how an event of an earlier mission of the campaign turned out.\r\n"
     "\tReturns true when it came out false.\r\n"
     "\tWhen the mission is not played in a campaign, or the earlier mission's results are not to be used, the answer "
     "is given by the third argument.\r\n"
     "\r\n"
     "Takes 2 or 3 arguments...\r\n"
     "\t1:\tName of the earlier mission.\r\n"
     "\t2:\tName of the event in that mission.\r\n"
     "\t3:\t(optional) Answer to give outside a campaign; default false."},
};

} // namespace

// The table is named Texts here as it is in the sibling help sources, and the unnamed namespace is
// what keeps those equal names from clashing at link time. This block is therefore the one name
// from this source that others can link to. Referring to the table from it is sound for the whole
// run, because a variable at namespace scope has static storage duration and is not destroyed when
// some function returns.
extern constexpr sexp_help_block Help_event_goals = {Texts, array_size(Texts)};
