// Class records that a running mission changes keep their earlier values
// here until the next mission starts and puts them back.

#include "ship/ship.h"

#include "model/model_subsystem.h"

#include <vector>

namespace {

struct saved_expl_propagates {
    int ship_class;
    int value;
};

struct saved_subsystem_flags {
    int ship_class;
    int subsystem;
    subsystem_flagset flags;
};

// Each entry holds the value from before the first change since the last
// restore; classes and subsystems are kept by index, so that a restore never
// writes through a pointer into tables read since.
std::vector<saved_expl_propagates> Saved_expl_propagates;
std::vector<saved_subsystem_flags> Saved_subsystem_flags;

} // namespace

void ship_class_save_expl_propagates(const ship_info* sip)
{
    const int ship_class = static_cast<int>(sip - Ship_info.data());
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return;
    }
    for (const saved_expl_propagates& saved : Saved_expl_propagates) {
        if (saved.ship_class == ship_class) {
            return;
        }
    }
    Saved_expl_propagates.push_back({ship_class, sip->expl_propagates});
}

void ship_class_save_subsystem_flags(const subsystem_definition* def)
{
    for (int ship_class = 0; ship_class < ship_info_size(); ++ship_class) {
        const ship_info& sip = Ship_info[ship_class];
        if (sip.subsystems == nullptr || def < sip.subsystems || def >= sip.subsystems + sip.n_subsystems) {
            continue;
        }
        const int subsystem = static_cast<int>(def - sip.subsystems);
        for (const saved_subsystem_flags& saved : Saved_subsystem_flags) {
            if (saved.ship_class == ship_class && saved.subsystem == subsystem) {
                return;
            }
        }
        Saved_subsystem_flags.push_back({ship_class, subsystem, def->flags});
        return;
    }
}

void ship_class_restore_mission_changes()
{
    for (const saved_expl_propagates& saved : Saved_expl_propagates) {
        if (saved.ship_class < ship_info_size()) {
            Ship_info[saved.ship_class].expl_propagates = saved.value;
        }
    }
    for (const saved_subsystem_flags& saved : Saved_subsystem_flags) {
        if (saved.ship_class >= ship_info_size()) {
            continue;
        }
        ship_info& sip = Ship_info[saved.ship_class];
        if (sip.subsystems != nullptr && saved.subsystem < sip.n_subsystems) {
            sip.subsystems[saved.subsystem].flags = saved.flags;
        }
    }
    ship_class_forget_mission_changes();
}

void ship_class_forget_mission_changes()
{
    Saved_expl_propagates.clear();
    Saved_subsystem_flags.clear();
}
