// Contexts of the HTML/CSS interface: named sets of documents drawn in one
// area, with the element that has the input focus and the one under the
// mouse. Mouse input arrives here in context coordinates; the contexts are
// kept in one list by name. A context counts its references: the list holds
// one, the input context one, a script's context value one. Main thread only.
#pragma once

#include "qrtui/core.h"

#include <memory>
#include <string>
#include <vector>

namespace qrtui {

class Context {
public:
    Context(std::string name, const core::Vector2i& dimensions, core::RenderInterface* render_interface);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const std::string& GetName() const { return m_name; }
    const core::Vector2i& GetDimensions() const { return m_dimensions; }
    void SetDimensions(const core::Vector2i& dimensions);
    core::RenderInterface* GetRenderInterface() const { return m_render_interface; }

    // Reads the file through the file interface; null when it cannot be read
    // or parsed. The context owns the document.
    Document* LoadDocument(const std::string& source_url);
    // A document without a source URL.
    Document* LoadDocumentFromMemory(const std::string& text);
    void UnloadDocument(Document* document);
    void UnloadAllDocuments();
    int GetNumDocuments() const { return static_cast<int>(m_documents.size()); }
    Document* GetDocument(int index) const;
    // Shown documents are drawn in this order; the last is on top.
    void PullToFront(Document* document);

    litehtml::element* GetFocusElement() const;
    void SetFocusElement(litehtml::element* element);
    litehtml::element* GetHoverElement() const;
    // The top visible document's html element, else the top document's.
    litehtml::element* GetRootElement() const;

    // Mouse input in context pixels; buttons 0 left, 1 right, 2 middle, 3
    // and 4 extra. True while the mouse is over no element.
    bool ProcessMouseMove(int x, int y, int key_modifier_state);
    bool ProcessMouseButtonDown(int button_index, int key_modifier_state);
    bool ProcessMouseButtonUp(int button_index, int key_modifier_state);

    bool Update();
    bool Render();

    void AddReference() { ++m_references; }
    // Deletes the context when the last reference goes.
    void RemoveReference();
    int GetReferenceCount() const { return m_references; }

    // A document of this context is going: forget what points into it.
    void ForgetDocumentElements(Document* document);

private:
    litehtml::element* ElementAt(int x, int y, Document** document) const;
    void UpdateHover(int key_modifier_state);

    std::string m_name;
    core::Vector2i m_dimensions;
    core::RenderInterface* m_render_interface;
    std::vector<std::unique_ptr<Document>> m_documents;
    std::weak_ptr<litehtml::element> m_focus;
    std::weak_ptr<litehtml::element> m_hover;
    std::weak_ptr<litehtml::element> m_active;
    std::weak_ptr<litehtml::element> m_last_click;
    float m_last_click_time = -1.0f;
    int m_mouse_x = 0;
    int m_mouse_y = 0;
    int m_references = 0;
};

// While one lives, unloaded documents are kept and deleted only when the
// last scope ends: an event's listeners may unload the document it runs in.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    // Scopes alive now.
    static int Depth();
};

// ---- The context list ----

// A new context with one reference held by the list; null when the name is
// taken. Without a render interface the registered one is used.
Context* CreateContext(const std::string& name, const core::Vector2i& dimensions,
    core::RenderInterface* render_interface = nullptr);
// Starts the interface when it has not started (the context "default").
Context* GetContext(const std::string& name);
Context* GetContext(int index);
int GetNumContexts();
// Unloads every context's documents and drops the list's references: a
// context a script still holds stays as an empty shell until it lets go.
void ReleaseContexts();

} // namespace qrtui
