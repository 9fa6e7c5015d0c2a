// The plain form of the energy transfer system's step spreading, kept beside
// the one in use so that tests can compare the two.
#pragma once

// As ets_distribute_steps, one step per pass: its work grows with the
// difference to twelve.
void ets_distribute_steps_reference(int levels[3]);
