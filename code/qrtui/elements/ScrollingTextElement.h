// The "scrolltext" element: its content is revealed from left to right over
// "duration" seconds (1.5 by default) in steps of 15 pixels, with the typing
// sound, whenever its children change. It draws through the program's own
// rendering interface, whose horizontal clip limit it sets around the drawing
// of itself and its descendants. Main thread only.
#pragma once

#include "qrtui/elements/CustomElement.h"

#include <litehtml.h>

namespace qrtui {
namespace elements {

class ScrollingTextElement : public litehtml::html_tag, public CustomElement {
public:
    // The interface sound of the reveal.
    static constexpr int Typing_sound = 20;
    // The reveal's step in pixels.
    static constexpr float Reveal_step = 15.0f;

    explicit ScrollingTextElement(const std::shared_ptr<litehtml::document>& doc);

    float GetDuration() const { return m_duration; }
    // Library clock at which the running reveal began; negative when none.
    float GetStartTime() const { return m_start_time; }

    // The clip limit for the reveal at this moment: +infinity once it is done
    // (or when none runs).
    float RevealLimit() const;

    // ---- CustomElement ----
    void OnUpdate() override;
    void OnAttributeChange(const std::set<std::string>& changed_attributes) override;

    // ---- litehtml ----
    void parse_attributes() override;
    bool appendChild(const litehtml::element::ptr& el) override;
    bool removeChild(const litehtml::element::ptr& el) override;
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
        litehtml::draw_flag flag, int zindex) override;

private:
    void OnChildChange();
    void OnBeforeRender();
    void OnAfterRender();

    float m_duration = 1.5f;
    float m_start_time = -1.0f;
    bool m_play_sound = false;
};

} // namespace elements
} // namespace qrtui
