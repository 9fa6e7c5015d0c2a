// Joining a mission in progress: the master's steps for each joiner, once
// per frame. Main thread only.
#pragma once

void multi_ingame_server_frame();
// Joining machine: an observer that joined a running game enters the mission.
void multi_ingame_observer_enter();
