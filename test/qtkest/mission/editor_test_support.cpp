#include "editor_test_support.h"

#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <cstring>

namespace editor_test {

void reset_world()
{
    waypoint_clear_all();
    obj_init();
    ships_reset_for_mission();
}

int make_ship(const char* name, int type)
{
    int shipnum = 0;
    while (shipnum < MAX_SHIPS && Ships[shipnum].objnum != -1) {
        ++shipnum;
    }
    EXPECT_LT(shipnum, MAX_SHIPS);
    const vec3d origin = vmd_zero_vector;
    const int objnum = obj_create(type, -1, shipnum, nullptr, &origin, 1.0f, {});
    EXPECT_GE(objnum, 0);
    obj_commit_created_objects();
    Ships[shipnum].objnum = objnum;
    std::strncpy(Ships[shipnum].ship_name, name, NAME_LENGTH - 1);
    return objnum;
}

mvo::kest::MessageButton FakeDialogProvider::showButtonDialog(mvo::kest::DialogType type, const std::string& title,
    const std::string& message, const mvo::kest::MessageButtons& buttons)
{
    boxes.push_back({type, title, message, buttons});
    if (answers.empty()) {
        return mvo::kest::MessageButton::Ok;
    }
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

SignalLog::SignalLog(mvo::kest::Editor& editor)
{
    QObject::connect(&editor, &mvo::kest::Editor::missionLoaded,
        [this](const std::string& path) { lines.push_back("loaded:" + path); });
    QObject::connect(&editor, &mvo::kest::Editor::missionChanged, [this] { lines.push_back("changed"); });
    QObject::connect(&editor, &mvo::kest::Editor::currentObjectChanged,
        [this](int obj) { lines.push_back("current:" + std::to_string(obj)); });
    QObject::connect(&editor, &mvo::kest::Editor::objectMarkingChanged, [this](int obj, bool marked) {
        lines.push_back("marking:" + std::to_string(obj) + ":" + (marked ? "1" : "0"));
    });
}

} // namespace editor_test
