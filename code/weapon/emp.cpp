#include "weapon/emp.h"

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "math/random.h"

#include <cstring>

float Emp_hud_intensity = 0.0f;
emp_gauge_text Emp_gauge_texts[NUM_TEXT_STAMPS];

void emp_hud_level_reset()
{
    Emp_hud_intensity = 0.0f;
    for (emp_gauge_text& record : Emp_gauge_texts) {
        record = emp_gauge_text();
    }
}

bool emp_hud_effect_active()
{
    return Emp_hud_intensity > 0.0f;
}

bool emp_gauge_visible_roll()
{
    if (!emp_hud_effect_active()) {
        return true;
    }
    return rand_float01() > Emp_hud_intensity;
}

void emp_jitter_position(int* x, int* y)
{
    if (!emp_hud_effect_active()) {
        return;
    }
    const float reach = 8.0f * Emp_hud_intensity;
    *x += static_cast<int>(rand_float_range(-reach, reach));
    *y += static_cast<int>(rand_float_range(-reach, reach));
}

void emp_scramble_gauge_text(char* text, int group)
{
    if (!emp_hud_effect_active()) {
        return;
    }
    Assertion(group >= -1 && group < NUM_TEXT_STAMPS, "(gauge_id >= EG_NULL) && (gauge_id < NUM_TEXT_STAMPS)");
    if (group < -1 || group >= NUM_TEXT_STAMPS) {
        return;
    }
    if (rand_float01() > Emp_hud_intensity) {
        return;
    }
    if (group == -1) {
        text[0] = '\0';
        return;
    }
    emp_gauge_text& record = Emp_gauge_texts[group];
    if (record.text_stamp != -1 && !stamp_passed(record.text_stamp)) {
        std::strcpy(text, record.text);
    }
}

void emp_draw_hud_string(int x, int y, int group, const char* text)
{
    char buffer[EMP_GAUGE_TEXT_LEN];
    std::strncpy(buffer, text, EMP_GAUGE_TEXT_LEN - 1);
    buffer[EMP_GAUGE_TEXT_LEN - 1] = '\0';
    if (buffer[0] == '\0') {
        return;
    }
    if (emp_hud_effect_active()) {
        emp_scramble_gauge_text(buffer, group);
        emp_jitter_position(&x, &y);
    }
    gr_string(static_cast<float>(x), static_cast<float>(y), buffer, RESIZE_STRETCH);
}
