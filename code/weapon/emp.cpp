#include "weapon/emp.h"

float Emp_hud_intensity = 0.0f;
emp_gauge_text Emp_gauge_texts[NUM_TEXT_STAMPS];

void emp_hud_level_reset()
{
    Emp_hud_intensity = 0.0f;
    for (emp_gauge_text& record : Emp_gauge_texts) {
        record = emp_gauge_text();
    }
}
