// The scripts' handles of the mission's parse objects (ships as the mission
// file gave them, such as those still to arrive) and of their subsystem
// status entries. A handle refers to its record by address and is valid only
// while that address lies in the mission's parse-object list and the list
// still holds the mission the handle was made in: the next mission's records
// take the same addresses, and nothing of an ended mission, nor of the one
// after it, is reached through an old handle.
#pragma once

#include "scripting/ade.h"

class parse_object;

struct parse_object_h {
    parse_object* obj = nullptr;
    // parse_object_list_generation() when the handle was made.
    unsigned int generation = 0;

    parse_object_h() = default;
    explicit parse_object_h(parse_object* record);
    bool isValid() const;
};

// An entry of the parse object's block of Subsys_status, counted from 0.
struct parse_subsys_h {
    parse_object* obj = nullptr;
    int index = -1;
    unsigned int generation = 0;

    parse_subsys_h() = default;
    parse_subsys_h(parse_object* record, int entry);
    bool isValid() const;
};

const ade_obj<parse_object_h>& l_ParseObject();
const ade_obj<parse_subsys_h>& l_ParseSubsystem();
