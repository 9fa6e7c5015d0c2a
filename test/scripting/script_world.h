// What the scripting tests' game worlds share: the harness's fixture mission
// with a second gunship, a tiny image file, and an object slot handed out
// again on purpose.
#pragma once

#include "game_harness.h"
#include "imagewriters.h"

#include "object/object.h"

#include <string>

namespace scripting_test {

// The fixture mission with "Gunship 2", a friendly of the turret class at
// (200, 0, 300), before the wings.
inline std::string mission_with_second_gunship()
{
    std::string text = kest::testing::GameHarness::fixture_mission();
    std::string second_gunship = "$Name: Gunship 2\n$Class: ";
    second_gunship += kest::testing::GameHarness::Turret_class;
    second_gunship += "\n$Team: Friendly\n$Location: 200, 0, 300\n"
                      "$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n"
                      "$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
                      "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
                      "$Determination: 10\n\n";
    text.insert(text.find("#Wings\n"), second_gunship);
    return text;
}

// An uncompressed 2 x 2 true-colour TGA file of one grey.
inline std::string tiny_tga()
{
    imagewriters::TgaImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(2 * 2 * 3, 0x7f);
    return imagewriters::tga_encode(image);
}

// The next object obj_create hands out is objp's (free) slot.
inline void reuse_slot_next(object* objp)
{
    objp->prev->next = objp->next;
    objp->next->prev = objp->prev;
    objp->next = obj_free_list.next;
    objp->prev = &obj_free_list;
    obj_free_list.next->prev = objp;
    obj_free_list.next = objp;
}

} // namespace scripting_test
