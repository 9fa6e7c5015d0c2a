/*
 * Takes the sample wedge, adds weapon banks, a two-part turret and two paths, and returns the
 * result as encoded text, so a caller needs no type of the model writer.
 */
#include "armed_model.h"

#include "modelwriter.h"
#include "samples.h"

namespace editor_test {

std::string armed_wedge_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    modelwriter::WeaponBank bank;
    bank.slots.push_back({{1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}});
    model.gun_banks = {bank, bank};
    model.missile_banks = {bank};
    // The two submodels land at x -3 and 3, as x grows by 6 after each.
    float x = -3.0f;
    for (const char* name : {"turret01", "turret01a"}) {
        modelwriter::Submodel sub;
        sub.name = name;
        sub.properties = "$special=subsystem";
        sub.parent = 0;
        sub.offset = {x, 0.0f, -9.0f};
        sub.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        model.submodels.push_back(sub);
        x += 6.0f;
    }
    modelwriter::Turret turret;
    // Base and gun are submodel numbers: 2 and 3 meet the two appended above as long as the sample
    // wedge brings two of its own.
    turret.base = 2;
    turret.gun = 3;
    turret.firing_points = {{0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.2f}};
    model.gun_turrets = {turret};
    for (const char* name : {"$bay01", "$bay02"}) {
        modelwriter::Path path;
        path.name = name;
        path.vertices.push_back({{0.0f, 0.0f, 1.0f}, 1.0f, {}});
        model.paths.push_back(path);
    }
    return modelwriter::encode(model);
}

} // namespace editor_test
