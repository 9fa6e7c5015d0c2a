// The small status read-outs: where the ship is flying, the supernova
// countdown, network ping and lag, voice chat, the chat line being typed, the
// objective and subspace notices, the support ship's progress, the kill count,
// the flashing warning text, the damage list and the mission time.
#pragma once

#include "hud/hudgauge.h"
#include "io/timer.h"

#include <string>
#include <vector>

// ---- Texts the read-outs show ----

// "%d ms" below 1000, "> 1 sec" from there, "" for 0 or less.
std::string hud_ping_text(int ping_ms);
// The objective notice's status: "complete (2/3)" and the like for primary
// and secondary goals, "complete" or "failed" for bonus goals.
std::string hud_objective_status_text(int kind, int status, int done, int total);
// "%02d:%02d"; "99:99" when negative or 100 minutes or more.
std::string hud_dock_time_text(int seconds);
// "%.2f" below 1, else "x%.0f".
std::string hud_time_compression_text(float compression);

class HudGaugeFlightPath : public HudGauge {
public:
    HudGaugeFlightPath();
    void initBitmap(const char* fname);
    void setHalfSize(int w, int h) { m_half_w = w; m_half_h = h; }
    void render(float frametime) override;

private:
    int m_marker = -1;
    int m_marker_frames = 0;
    int m_half_w = 0;
    int m_half_h = 0;
};

class HudGaugeSupernova : public HudGauge {
public:
    HudGaugeSupernova();
    void render(float frametime) override;
};

class HudGaugePing : public HudGauge {
public:
    HudGaugePing();
    void render(float frametime) override;
};

class HudGaugeVoiceStatus : public HudGauge {
public:
    HudGaugeVoiceStatus();
    void render(float frametime) override;
};

class HudGaugeMultiMsg : public HudGauge {
public:
    HudGaugeMultiMsg();
    bool canRender() override { return true; }
    void render(float frametime) override;
};

class HudGaugeObjectiveNotify : public HudGauge {
public:
    HudGaugeObjectiveNotify();
    void initBitmaps(const char* fname);
    void setObjTextOffsetY(int y) { m_objective_text_y = y; }
    void setObjValueOffsetY(int y) { m_objective_value_y = y; }
    void setSubspaceTextOffsetY(int y) { m_subspace_text_y = y; }
    void setSubspaceValueOffsetY(int y) { m_subspace_value_y = y; }
    void setRedAlertTextOffsetY(int y) { m_red_alert_text_y = y; }
    void setRedAlertValueOffsetY(int y) { m_red_alert_value_y = y; }
    void initialize() override;
    void pageIn() override;
    void render(float frametime) override;

private:
    // The notice's own flash: true in the bright phase.
    bool flashBright();
    void setFlashColor(bool bright_phase);

    int m_background = -1;
    int m_background_frames = 0;
    int m_objective_text_y = 0;
    int m_objective_value_y = 0;
    int m_subspace_text_y = 0;
    int m_subspace_value_y = 0;
    int m_red_alert_text_y = 0;
    int m_red_alert_value_y = 0;
    stamp m_flash_end = 1;
    stamp m_flash_next = 1;
    bool m_flash_phase = false;
};

class HudGaugeSupport : public HudGauge {
public:
    HudGaugeSupport();
    void initBitmaps(const char* fname);
    void setHeaderOffsets(int x, int y) { m_header_x = x; m_header_y = y; }
    void setTextOffsetY(int y) { m_text_y = y; }
    void setDockStatusOffsetX(int x) { m_dock_status_x = x; }
    void setDockTimeOffsetX(int x) { m_dock_time_x = x; }
    void pageIn() override;
    void render(float frametime) override;
    // The status line the gauge shows now; empty when it shows none.
    std::string statusText() const;

private:
    int m_background = -1;
    int m_background_frames = 0;
    int m_header_x = 0;
    int m_header_y = 0;
    int m_text_y = 0;
    int m_dock_status_x = 0;
    int m_dock_time_x = 0;
};

class HudGaugeLag : public HudGauge {
public:
    HudGaugeLag();
    void initBitmaps(const char* fname);
    void pageIn() override;
    void render(float frametime) override;

private:
    void flashAndDraw(int interval_ms, int frame);

    int m_animation = -1;
    int m_animation_frames = 0;
    stamp m_flash_end = 0;
    stamp m_flash_next = 0;
    bool m_flash_phase = false;
};

class HudGaugeKills : public HudGauge {
public:
    HudGaugeKills();
    void initBitmaps(const char* fname);
    void setTextOffsets(int x, int y) { m_text_x = x; m_text_y = y; }
    void setTextValueOffsets(int x, int y) { m_value_x = x; m_value_y = y; }
    void pageIn() override;
    void render(float frametime) override;
    // Where the value text starts so that its right edge sits at the value
    // offset.
    int valueX(const char* text) const;

private:
    int m_background = -1;
    int m_background_frames = 0;
    int m_text_x = 0;
    int m_text_y = 0;
    int m_value_x = 0;
    int m_value_y = 0;
};

class HudGaugeTextWarnings : public HudGauge {
public:
    HudGaugeTextWarnings();
    void initialize() override;
    void render(float frametime) override;
    bool phase() const { return m_phase; }

private:
    stamp m_next_phase = 1;
    bool m_phase = false;
};

class HudGaugeDamage : public HudGauge {
public:
    HudGaugeDamage();
    void initBitmaps(const char* fname_top, const char* fname_entry, const char* fname_bottom);
    void setHeaderOffsets(int x, int y) { m_header_x = x; m_header_y = y; }
    void setHullIntegOffsets(int x, int y) { m_hull_x = x; m_hull_y = y; }
    void setHullIntegValueOffsetX(int x) { m_hull_value_x = x; }
    void setTopBgHeight(int h) { m_top_height = h; }
    void setSubsysIntegStartOffsets(int x, int y) { m_subsys_x = x; m_subsys_y = y; }
    void setSubsysIntegValueOffsetX(int x) { m_subsys_value_x = x; }
    void setBottomBgOffset(int offset) { m_bottom_offset = offset; }
    void setLineHeight(int h) { m_line_height = h; }
    void initialize() override;
    void pageIn() override;
    void render(float frametime) override;

    struct entry {
        std::string name;
        int integrity = 0;
        int type = 0;
    };
    // The damaged subsystems in the order they are listed: lowest first.
    std::vector<entry> listedEntries();

private:
    int m_top = -1, m_top_frames = 0;
    int m_middle = -1, m_middle_frames = 0;
    int m_bottom = -1, m_bottom_frames = 0;
    int m_header_x = 0, m_header_y = 0;
    int m_hull_x = 0, m_hull_y = 0;
    int m_hull_value_x = 0;
    int m_top_height = 0;
    int m_subsys_x = 0, m_subsys_y = 0;
    int m_subsys_value_x = 0;
    int m_bottom_offset = 0;
    int m_line_height = 0;
    stamp m_flash = 1;
    bool m_flash_phase = false;
    stamp m_entry_flash = 1;
    bool m_entry_flash_phase = false;
};

class HudGaugeMissionTime : public HudGauge {
public:
    HudGaugeMissionTime();
    void initBitmaps(const char* fname);
    void setTimeTextOffsets(int x, int y) { m_time_x = x; m_time_y = y; }
    void setTimeValueOffsets(int x, int y) { m_value_x = x; m_value_y = y; }
    void pageIn() override;
    void render(float frametime) override;

private:
    int m_background = -1;
    int m_background_frames = 0;
    int m_time_x = 0;
    int m_time_y = 0;
    int m_value_x = 0;
    int m_value_y = 0;
};
