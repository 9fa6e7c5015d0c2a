// The HUD gauge table the script tests load: on a 1024 x 768 base, the
// scripted gauge "Probe" at (100, 50) and the custom radar gauge "Box" at
// (3, 4) with the text "hello" and the image "box".
#pragma once

namespace scripting_test {

inline constexpr const char* Hud_gauge_table = "#Gauge Config\n"
                                               "$Base: 1024 768\n"
                                               "$Gauges:\n"
                                               "+Scripted Gauge:\nPosition: 100 50\nName: Probe\n"
                                               "+Custom:\nPosition: 3 4\nName: Box\nText: hello\nGauge Type: radar\n"
                                               "Filename: box\n"
                                               "$End Gauges\n"
                                               "#End\n";

} // namespace scripting_test
