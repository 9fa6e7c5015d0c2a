/*
 * Reveals its content from left to right by setting a horizontal limit on the rendering interface
 * while it draws. Adding or removing a child notes the start time and asks for the sound, which
 * the next OnUpdate plays once. At each drawing RevealLimit turns the time passed into a pixel
 * position, and afterwards the limit goes back to infinity so that whatever is drawn next is not
 * cut.
 */
#include "qrtui/elements/ScrollingTextElement.h"

#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/RocketRenderingInterface.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace qrtui {
namespace elements {

namespace {

RocketRenderingInterface* rendering_interface_of(const litehtml::element* element)
{
    Document* document = Document::FromElement(element);
    core::RenderInterface* ri =
        document != nullptr ? document->GetContext()->GetRenderInterface() : core::GetRenderInterface();
    auto* rendering = dynamic_cast<RocketRenderingInterface*>(ri);
    Assertion(rendering != nullptr, "This element can only be used with out custom render interface!");
    return rendering;
}

} // namespace

ScrollingTextElement::ScrollingTextElement(const std::shared_ptr<litehtml::document>& doc) : litehtml::html_tag(doc)
{
}

void ScrollingTextElement::OnAttributeChange(const std::set<std::string>& changed_attributes)
{
    if (changed_attributes.count("duration") == 0) {
        return;
    }
    const char* text = get_attr("duration", nullptr);
    if (text == nullptr) {
        return;
    }
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Text without a number, or an infinite one, leaves the last duration in force. Zero and
    // negative values are accepted, and RevealLimit treats them as a finished reveal.
    if (end != text && std::isfinite(value)) {
        m_duration = value;
    }
}

void ScrollingTextElement::parse_attributes()
{
    litehtml::html_tag::parse_attributes();
    OnAttributeChange({"duration"});
}

void ScrollingTextElement::OnChildChange()
{
    // Each change restarts the reveal. Several children added in one frame still give one sound,
    // since the flag is only raised again.
    m_start_time = core::ElapsedTime();
    m_play_sound = true;
}

bool ScrollingTextElement::appendChild(const litehtml::element::ptr& el)
{
    const bool added = litehtml::html_tag::appendChild(el);
    OnChildChange();
    return added;
}

bool ScrollingTextElement::removeChild(const litehtml::element::ptr& el)
{
    const bool removed = litehtml::html_tag::removeChild(el);
    OnChildChange();
    return removed;
}

void ScrollingTextElement::OnUpdate()
{
    if (m_play_sound) {
        // A sound table without the entry plays nothing.
        if (static_cast<std::size_t>(Typing_sound) < Snds_iface.size()) {
            gamesnd_play_interface_sound(interface_snd_id(Typing_sound));
        }
        m_play_sound = false;
    }
}

float ScrollingTextElement::RevealLimit() const
{
    constexpr float none = std::numeric_limits<float>::infinity();
    if (m_start_time < 0.0f) {
        return none;
    }
    const float elapsed = core::ElapsedTime() - m_start_time;
    // A reveal of no length is over at once.
    const float progress = m_duration > 0.0f ? elapsed / m_duration : none;
    if (progress > 1.0f) {
        return none;
    }
    const litehtml::element::ptr parent = this->parent();
    if (!parent) {
        return none;
    }
    // The parent's client (padding) box.
    const litehtml::position placement = parent->get_placement();
    // The placement and width cover the content alone, so the left padding is taken off the start
    // and both paddings are added to the width.
    const auto client_left = static_cast<float>(placement.x - parent->padding_left());
    const auto client_width =
        static_cast<float>(parent->get_position().width + parent->padding_left() + parent->padding_right());
    const float x = client_left + progress * client_width;
    // Rounds down to a whole step. With a duration of 2, 0.5 seconds passed, a left edge of 100
    // and a width of 400, x is 200 and the limit 195.
    return x - std::fmod(x, Reveal_step);
}

void ScrollingTextElement::OnBeforeRender()
{
    // Before the first child change there is no reveal, and the limit is left alone.
    if (m_start_time < 0.0f) {
        return;
    }
    if (RocketRenderingInterface* rendering = rendering_interface_of(this)) {
        rendering->setHorizontalSwipeOffset(RevealLimit());
    }
}

void ScrollingTextElement::OnAfterRender()
{
    if (RocketRenderingInterface* rendering = rendering_interface_of(this)) {
        rendering->setHorizontalSwipeOffset(std::numeric_limits<float>::infinity());
    }
}

void ScrollingTextElement::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip)
{
    OnBeforeRender();
    litehtml::html_tag::draw(hdc, x, y, clip);
    OnAfterRender();
}

void ScrollingTextElement::draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
    litehtml::draw_flag flag, int zindex)
{
    // litehtml draws an element's own box and its children in separate calls, so each call needs
    // the limit set around it.
    OnBeforeRender();
    litehtml::html_tag::draw_children(hdc, x, y, clip, flag, zindex);
    OnAfterRender();
}

} // namespace elements
} // namespace qrtui
