/*
 * Keeps the list of contexts and, for each one, its stack of documents and the elements that mouse
 * and focus events go to. A mouse move stores the position and finds the element under it,
 * searching from the top document down; button events then use that stored position and element.
 * Elements are held weakly, so a document can go at any moment without leaving dangling pointers
 * here. Documents unloaded while a DispatchScope is alive move to a shared retired list, which the
 * end of the outermost scope empties.
 */
#include "qrtui/Context.h"

#include "qrtui/Document.h"
#include "qrtui/rocket_ui.h"

#include <algorithm>

namespace qrtui {

namespace {

// How long after a click a second one on the same element is a double click.
constexpr float Double_click_time = 0.5f;

std::vector<Context*>& context_list()
{
    // Never destroyed: the contexts go in ReleaseContexts, while the engine
    // stands.
    static auto* contexts = new std::vector<Context*>;
    return *contexts;
}

// Shared by all contexts: a scope opened for one also delays deletion of documents unloaded from
// another.
int Dispatch_depth = 0;

std::vector<std::unique_ptr<Document>>& retired_documents()
{
    static auto* documents = new std::vector<std::unique_ptr<Document>>;
    return *documents;
}

EventParameters mouse_parameters(int x, int y, int key_modifier_state, int button = -1)
{
    EventParameters parameters;
    parameters["mouse_x"] = x;
    parameters["mouse_y"] = y;
    // Without a button the key is left out altogether, so move and hover events carry no "button"
    // parameter.
    if (button >= 0) {
        parameters["button"] = button;
    }
    AddModifierParameters(parameters, key_modifier_state);
    return parameters;
}

} // namespace

DispatchScope::DispatchScope()
{
    ++Dispatch_depth;
}

int DispatchScope::Depth()
{
    return Dispatch_depth;
}

DispatchScope::~DispatchScope()
{
    if (--Dispatch_depth == 0) {
        std::vector<std::unique_ptr<Document>> documents;
        // The list is emptied before any document is destroyed. If a destructor opens a scope or
        // retires a document, it works on the fresh list and not on the one being torn down.
        documents.swap(retired_documents());
    }
}

Context::Context(std::string name, const core::Vector2i& dimensions, core::RenderInterface* render_interface)
    : m_name(std::move(name)), m_dimensions(dimensions), m_render_interface(render_interface)
{
    // Plugins hear of the context before CreateContext has put it in the list or given it a
    // reference, so a lookup by name does not find it yet.
    core::ForEachPlugin(core::EVT_BASIC, [this](core::Plugin* plugin) { plugin->OnContextCreate(this); });
}

Context::~Context()
{
    // Documents go first, so plugins still get their unload calls with a live context and see
    // OnContextDestroy last.
    UnloadAllDocuments();
    core::ForEachPlugin(core::EVT_BASIC, [this](core::Plugin* plugin) { plugin->OnContextDestroy(this); });
}

void Context::SetDimensions(const core::Vector2i& dimensions)
{
    m_dimensions = dimensions;
    // Every document is marked, hidden ones included, as each may be shown later at the new size.
    for (auto& document : m_documents) {
        document->SetLayoutDirty();
    }
}

Document* Context::LoadDocument(const std::string& source_url)
{
    // Plugins are told before the file is read, so an open call may be followed by no load call.
    core::ForEachPlugin(core::EVT_DOCUMENT, [&](core::Plugin* plugin) { plugin->OnDocumentOpen(this, source_url); });
    std::string text;
    if (!core::ReadWholeFile(source_url, text)) {
        core::Log(core::LT_ERROR, "Failed to load document from '%s'", source_url.c_str());
        return nullptr;
    }
    auto document = std::make_unique<Document>(this, source_url);
    Document* loaded = document.get();
    // Listed before it loads: its scripts may look for it.
    m_documents.push_back(std::move(document));
    if (!loaded->Load(text)) {
        // Looked up by pointer, because scripts run during the load may have added or reordered
        // documents and this one need not be last.
        m_documents.erase(std::find_if(m_documents.begin(), m_documents.end(),
            [loaded](const std::unique_ptr<Document>& d) { return d.get() == loaded; }));
        return nullptr;
    }
    core::ForEachPlugin(core::EVT_DOCUMENT, [&](core::Plugin* plugin) { plugin->OnDocumentLoad(loaded); });
    return loaded;
}

Document* Context::LoadDocumentFromMemory(const std::string& text)
{
    // The empty source URL marks a document without a file. There is no OnDocumentOpen here, only
    // OnDocumentLoad on success.
    auto document = std::make_unique<Document>(this, std::string());
    Document* loaded = document.get();
    m_documents.push_back(std::move(document));
    if (!loaded->Load(text)) {
        m_documents.erase(std::find_if(m_documents.begin(), m_documents.end(),
            [loaded](const std::unique_ptr<Document>& d) { return d.get() == loaded; }));
        return nullptr;
    }
    core::ForEachPlugin(core::EVT_DOCUMENT, [&](core::Plugin* plugin) { plugin->OnDocumentLoad(loaded); });
    return loaded;
}

void Context::UnloadDocument(Document* document)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
        [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
    if (found == m_documents.end()) {
        return;
    }
    // The document leaves the list before "unload" is dispatched. A listener that unloads it again
    // finds nothing and returns, while the local pointer keeps it alive for the plugins and the
    // clean-up below.
    std::unique_ptr<Document> owned = std::move(*found);
    m_documents.erase(found);
    DispatchEvent(owned->GetRootElement().get(), "unload", EventParameters(), false);
    core::ForEachPlugin(core::EVT_DOCUMENT, [&](core::Plugin* plugin) { plugin->OnDocumentUnload(owned.get()); });
    ForgetDocumentElements(owned.get());
    // Inside a scope, code further up the stack may still be using the document, so it is retired.
    // Otherwise it is destroyed when this function returns.
    if (Dispatch_depth > 0) {
        retired_documents().push_back(std::move(owned));
    }
}

void Context::UnloadAllDocuments()
{
    // Testing for empty each time, instead of counting, also catches documents that an unload
    // listener loads meanwhile.
    while (!m_documents.empty()) {
        UnloadDocument(m_documents.back().get());
    }
}

Document* Context::GetDocument(int index) const
{
    if (index < 0 || index >= GetNumDocuments()) {
        return nullptr;
    }
    return m_documents[static_cast<std::size_t>(index)].get();
}

void Context::PullToFront(Document* document)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
        [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
    // A document already on top, or not in this context, changes nothing. Pulling A forward in A,
    // B, C gives B, C, A; only the owning pointers move, so raw Document pointers stay valid.
    if (found != m_documents.end() && found + 1 != m_documents.end()) {
        std::unique_ptr<Document> owned = std::move(*found);
        m_documents.erase(found);
        m_documents.push_back(std::move(owned));
    }
}

void Context::ForgetDocumentElements(Document* document)
{
    // The document must still exist here, since each element is traced back to its owner.
    // References that have already expired are cleared along the way.
    for (std::weak_ptr<litehtml::element>* held : {&m_focus, &m_hover, &m_active, &m_last_click}) {
        const auto element = held->lock();
        if (!element || Document::FromElement(element.get()) == document) {
            held->reset();
        }
    }
}

litehtml::element* Context::GetFocusElement() const
{
    // The temporary lock ends with this statement, so the returned pointer does not keep the
    // element alive. It is null when nothing has focus or the element is gone.
    return m_focus.lock().get();
}

void Context::SetFocusElement(litehtml::element* element)
{
    const auto previous = m_focus.lock();
    if (previous.get() == element) {
        return;
    }
    // The new focus is stored before either event goes out, so a "blur" listener that asks for the
    // focus element already gets the new one. The local shared pointer keeps the old element alive
    // through its event.
    if (element != nullptr) {
        m_focus = element->shared_from_this();
    } else {
        m_focus.reset();
    }
    if (previous) {
        DispatchEvent(previous.get(), "blur", EventParameters(), false);
    }
    if (element != nullptr) {
        DispatchEvent(element, "focus", EventParameters(), false);
    }
}

litehtml::element* Context::GetHoverElement() const
{
    return m_hover.lock().get();
}

litehtml::element* Context::GetRootElement() const
{
    for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it) {
        if ((*it)->IsVisible() && (*it)->GetRootElement()) {
            return (*it)->GetRootElement().get();
        }
    }
    return m_documents.empty() ? nullptr : m_documents.back()->GetRootElement().get();
}

litehtml::element* Context::ElementAt(int x, int y, Document** document) const
{
    *document = nullptr;
    for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it) {
        Document* candidate = it->get();
        litehtml::document* html = candidate->GetHtmlDocument();
        if (!candidate->IsVisible() || html == nullptr || !html->root()) {
            continue;
        }
        const litehtml::element::ptr hit = html->root()->get_element_by_point(x, y, x, y);
        if (!hit) {
            continue;
        }
        // litehtml answers with the root for any point: outside the laid-out
        // document the point belongs to the documents below.
        if (hit == html->root() && (x < 0 || y < 0 || x >= html->width() || y >= html->height())) {
            continue;
        }
        *document = candidate;
        return hit.get();
    }
    return nullptr;
}

void Context::UpdateHover(int key_modifier_state)
{
    Document* hovered = nullptr;
    litehtml::element* element = ElementAt(m_mouse_x, m_mouse_y, &hovered);
    // Documents other than the hovered one are told that the mouse left, so hover styles do not
    // linger when it crosses from one to another. The redraw boxes are not used; a change marks
    // the whole layout dirty.
    for (auto& document : m_documents) {
        litehtml::document* html = document->GetHtmlDocument();
        if (html == nullptr) {
            continue;
        }
        litehtml::position::vector redraw;
        const bool changed = document.get() == hovered
                                 ? html->on_mouse_over(m_mouse_x, m_mouse_y, m_mouse_x, m_mouse_y, redraw)
                                 : html->on_mouse_leave(redraw);
        if (changed) {
            document->SetLayoutDirty();
        }
    }

    const auto previous = m_hover.lock();
    if (previous.get() == element) {
        return;
    }
    // As with focus, the new element is stored first, then "mouseout" goes to the old element and
    // "mouseover" to the new one. Moving within one element sends neither.
    if (element != nullptr) {
        m_hover = element->shared_from_this();
    } else {
        m_hover.reset();
    }
    if (previous) {
        DispatchEvent(previous.get(), "mouseout", mouse_parameters(m_mouse_x, m_mouse_y, key_modifier_state));
    }
    if (element != nullptr) {
        DispatchEvent(element, "mouseover", mouse_parameters(m_mouse_x, m_mouse_y, key_modifier_state));
    }
}

bool Context::ProcessMouseMove(int x, int y, int key_modifier_state)
{
    m_mouse_x = x;
    m_mouse_y = y;
    UpdateHover(key_modifier_state);
    // Read again after the hover events, because their listeners may have unloaded the document or
    // changed what is held.
    const auto hover = m_hover.lock();
    if (hover) {
        DispatchEvent(hover.get(), "mousemove", mouse_parameters(x, y, key_modifier_state));
    }
    return !hover;
}

bool Context::ProcessMouseButtonDown(int button_index, int key_modifier_state)
{
    // The element comes from the last mouse move; a press does not search again. Holding it here
    // keeps it alive while the focus listeners run.
    const auto hover = m_hover.lock();
    if (button_index == 0) {
        // Remembered for the release, which makes a click only on the same element. A press over
        // nothing clears it.
        m_active = hover;
        if (hover) {
            Document* document = Document::FromElement(hover.get());
            if (document != nullptr) {
                PullToFront(document);
                // Focus goes to the document's root, not to the pressed element, and its events
                // come before "mousedown".
                SetFocusElement(document->GetRootElement().get());
                litehtml::position::vector redraw;
                if (document->GetHtmlDocument()->on_lbutton_down(m_mouse_x, m_mouse_y, m_mouse_x, m_mouse_y,
                        redraw)) {
                    document->SetLayoutDirty();
                }
            }
        }
    }
    if (hover) {
        DispatchEvent(hover.get(), "mousedown",
            mouse_parameters(m_mouse_x, m_mouse_y, key_modifier_state, button_index));
    }
    return !hover;
}

bool Context::ProcessMouseButtonUp(int button_index, int key_modifier_state)
{
    const auto hover = m_hover.lock();
    if (hover) {
        DispatchEvent(hover.get(), "mouseup", mouse_parameters(m_mouse_x, m_mouse_y, key_modifier_state, button_index));
    }
    // Other buttons end here: they send "mouseup" but never a click, and leave the pressed element
    // alone.
    if (button_index != 0) {
        return !hover;
    }
    const auto active = m_active.lock();
    // Cleared before the click is dispatched, so each press gives at most one click.
    m_active.reset();
    if (hover) {
        Document* document = Document::FromElement(hover.get());
        litehtml::position::vector redraw;
        if (document != nullptr &&
            document->GetHtmlDocument()->on_lbutton_up(m_mouse_x, m_mouse_y, m_mouse_x, m_mouse_y, redraw)) {
            document->SetLayoutDirty();
        }
    }
    // The null test matters: a press and release both over nothing would otherwise compare equal.
    if (hover && hover == active) {
        const EventParameters parameters = mouse_parameters(m_mouse_x, m_mouse_y, key_modifier_state, 0);
        DispatchEvent(hover.get(), "click", parameters);
        const float now = core::ElapsedTime();
        // Clicks at 10.0 and 10.3 seconds on one element give "click", then "click" and
        // "dblclick". The pair is then forgotten, so a third at 10.5 starts a new one. A gap of
        // exactly 0.5 is too long.
        if (m_last_click.lock() == hover && m_last_click_time >= 0.0f && now - m_last_click_time < Double_click_time) {
            DispatchEvent(hover.get(), "dblclick", parameters);
            m_last_click.reset();
            m_last_click_time = -1.0f;
        } else {
            m_last_click = hover;
            m_last_click_time = now;
        }
    }
    return !hover;
}

bool Context::Update()
{
    // Keeps documents unloaded during an update alive at least until the loop is over.
    const DispatchScope scope;
    // Walks by index, since an update may add or remove documents and so invalidate iterators.
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        m_documents[i]->Update();
    }
    return true;
}

bool Context::Render()
{
    for (auto& document : m_documents) {
        document->Render();
    }
    return true;
}

void Context::RemoveReference()
{
    // The caller must not touch the context after giving up its reference, as this may have
    // deleted it.
    if (--m_references <= 0) {
        delete this;
    }
}

// ---- The context list ----

Context* CreateContext(const std::string& name, const core::Vector2i& dimensions,
    core::RenderInterface* render_interface)
{
    // This lookup also starts the interface, so it comes before the registered render interface is
    // fetched.
    if (GetContext(name) != nullptr) {
        core::Log(core::LT_WARNING, "Context '%s' already exists.", name.c_str());
        return nullptr;
    }
    if (render_interface == nullptr) {
        render_interface = core::GetRenderInterface();
    }
    auto* context = new Context(name, dimensions, render_interface);
    // A new context counts zero references; this one belongs to the list, and ReleaseContexts
    // drops it.
    context->AddReference();
    context_list().push_back(context);
    return context;
}

Context* GetContext(const std::string& name)
{
    // The interface starts on first use.
    initialize();
    for (Context* context : context_list()) {
        if (context->GetName() == name) {
            return context;
        }
    }
    return nullptr;
}

Context* GetContext(int index)
{
    // Unlike the lookup by name, this does not start the interface, so it can return null before
    // first use.
    auto& contexts = context_list();
    if (index < 0 || index >= static_cast<int>(contexts.size())) {
        return nullptr;
    }
    return contexts[static_cast<std::size_t>(index)];
}

int GetNumContexts()
{
    return static_cast<int>(context_list().size());
}

void ReleaseContexts()
{
    std::vector<Context*> contexts;
    // With the list emptied first, unload listeners can create or look up contexts without
    // disturbing the loops below.
    contexts.swap(context_list());
    for (Context* context : contexts) {
        context->UnloadAllDocuments();
    }
    // A second pass, so that every context still exists while the documents of all of them unload.
    for (Context* context : contexts) {
        context->RemoveReference();
    }
}

} // namespace qrtui
