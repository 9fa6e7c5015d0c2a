// What the HTML/CSS interface's own files share and nobody else uses.
#pragma once

#include "qrtui/Event.h"
#include "qrtui/core.h"

#include <litehtml.h>

#include <memory>
#include <string>

struct lua_State;

namespace qrtui {

class Document;

// The Lua state document scripts run in; null while scripting has not
// started.
lua_State* document_lua_state();

// Draws a rectangle (x, y, w, h in document pixels) in one colour, textured
// with the part (u0, v0)-(u1, v1) of the texture when one is given.
void draw_quad(core::RenderInterface* render_interface, float x, float y, float w, float h,
    const core::Colourb& colour, core::TextureHandle texture = 0, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
    float v1 = 1.0f);

// A readable address of an element for messages: "tag#id.class < parent ...".
std::string element_address(const litehtml::element* element);

// The html element of a document and of markup set into an element later:
// once litehtml has built and styled the tree, and before it makes the
// tables' grids, the document holds the tree to its layout bounds.
class RootElement final : public litehtml::html_tag {
public:
    RootElement(const std::shared_ptr<litehtml::document>& doc, Document* owner);

    void init() override;

private:
    Document* m_owner;
};

// A <script> block: litehtml keeps no script text, so this element keeps it
// and hands it to its document, in document order, once it is parsed.
class ScriptElement : public litehtml::element {
public:
    ScriptElement(const std::shared_ptr<litehtml::document>& doc, Document* owner, std::string src);

    void parse_attributes() override;
    bool appendChild(const ptr& el) override;
    const litehtml::tchar_t* get_tagName() const override { return "script"; }
    litehtml::style_display get_display() const override { return litehtml::display_none; }

private:
    Document* m_owner;
    std::string m_src;
    std::string m_text;
};

// An inline handler ("onclick" ...): a Lua function in the document's
// environment called with the event (a table), the element and the
// document's root element.
class InlineEventHandler : public core::EventListener {
public:
    InlineEventHandler(Document* document, std::weak_ptr<litehtml::element> element, int function_reference);
    ~InlineEventHandler() override;
    InlineEventHandler(const InlineEventHandler&) = delete;
    InlineEventHandler& operator=(const InlineEventHandler&) = delete;

    void ProcessEvent(Event& event) override;
    // Drops the function (the Lua state is closing).
    void Release();

private:
    Document* m_document;
    std::weak_ptr<litehtml::element> m_element;
    lua_State* m_state;
    int m_reference;
};

// Pushes the event as a table: type, parameters, target_element,
// current_element and a StopPropagation function.
void push_event_table(lua_State* L, Event& event, int stop_box_index);

} // namespace qrtui
