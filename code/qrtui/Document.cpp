/*
 * Turns markup text into a litehtml element tree and gives it scripts, event handlers and bounded
 * layout. Load has DocumentParser prepare the text, then litehtml builds the tree and calls back
 * into create_element for special tags, into BoundLayout when the html element is initialised, and
 * into AddScript for script blocks. After that come adoption of the elements, the queued scripts
 * and the load event, in that order. SetInnerRml takes the same path for markup placed under an
 * existing element. Listeners are keyed by raw element pointer, so adopted elements must pass
 * through ForgetElements before they leave the tree.
 */
#include "qrtui/Document.h"

#include "qrtui/Context.h"
#include "qrtui/DocumentParser.h"
#include "qrtui/RocketLuaSystemInterface.h"
#include "qrtui/elements/AnimationElement.h"
#include "qrtui/elements/ScrollingTextElement.h"
#include "qrtui/lua_values.h"
#include "qrtui/qrtui_local.h"
#include "qrtui/text_local.h"

#include "globalincs/pstypes.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace qrtui {

namespace {

// The interface's defaults: block and inline boxes as a browser has them, but
// without the page margins and heading sizes a game screen does not want.
const char* const Master_style_sheet = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main,
scrolltext { display: block; }
li { display: list-item; }
head, script, style, link, title, meta, include { display: none; }
table { display: table; border-spacing: 0; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; }
caption { display: table-caption; }
img, anim { display: inline-block; }
span, a, b, i, em, strong, u, small, big, sub, sup, label { display: inline; }
b, strong, th { font-weight: bold; }
i, em { font-style: italic; }
u { text-decoration: underline; }
pre { white-space: pre; }
ul, ol { padding-left: 20px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
)";

// Events an element can carry an inline handler for ("on" + name).
const char* const Inline_event_names[] = {"click", "dblclick", "mouseover", "mouseout", "mousemove", "mouseup",
    "mousedown", "mousescroll", "keydown", "keyup", "textinput", "focus", "blur", "load", "unload", "show", "hide",
    "scrollchange", "change", "submit", "resize"};

// Text nodes have an empty tag name. Handler binding, id lookup and the depth counts use this test
// to pass over them.
bool is_tag_element(const litehtml::element* element)
{
    const char* tag = element->get_tagName();
    return tag != nullptr && tag[0] != '\0';
}

bool is_tag(const litehtml::element::ptr& element)
{
    return is_tag_element(element.get());
}

// litehtml keeps an element's attributes in a protected map.
struct TagAttributes : litehtml::html_tag {
    // A protected member may be named through the derived struct, and the resulting member pointer
    // has the base class type, so it applies to an html_tag that is not a TagAttributes. The
    // reference is to the live map: erasing from it changes the element.
    static litehtml::string_map& Of(litehtml::html_tag* tag) { return tag->*(&TagAttributes::m_attrs); }
};

// The element as the style sheet limits see it: its place among its
// siblings, its tag, classes and attributes.
ElementShape::Element shape_of(litehtml::element* element)
{
    ElementShape::Element shape;
    shape.tag = element->get_tagName();
    if (auto* tag = dynamic_cast<litehtml::html_tag*>(element)) {
        for (const auto& attribute : TagAttributes::Of(tag)) {
            shape.attributes.emplace_back(attribute.first, attribute.second);
        }
    }
    shape.AddClasses(element->get_attr("class", ""));
    const litehtml::element::ptr parent = element->parent();
    if (!parent) {
        return shape;
    }
    // Two ways of counting are kept apart: siblings and position include text nodes, while count,
    // index and the type figures skip them. For the second div in "text, div, text, div" this
    // gives siblings 4, position 3, count 2, index 2, types 2 and type_index 2.
    shape.siblings = static_cast<std::uint32_t>(parent->get_children_count());
    shape.count = 0;
    shape.types = 0;
    for (std::size_t i = 0; i < parent->get_children_count(); ++i) {
        const litehtml::element::ptr child = parent->get_child(static_cast<int>(i));
        if (child->get_display() == litehtml::display_inline_text) {
            continue;
        }
        ++shape.count;
        const bool same = std::string(child->get_tagName()) == shape.tag;
        shape.types += same ? 1 : 0;
        // The running totals are noted when the element itself is met, and the loop goes on so
        // that count and types end as totals over all siblings.
        if (child.get() == element) {
            shape.position = static_cast<std::uint32_t>(i);
            shape.index = shape.count;
            shape.type_index = shape.types;
        }
    }
    return shape;
}

// Visits in document order, a parent before its children. The child count is read after the
// parent's visit, so children the visitor adds to that parent are walked too. A null root is a
// no-op.
template <typename Visit>
void walk(const litehtml::element::ptr& root, Visit&& visit)
{
    if (!root) {
        return;
    }
    visit(root);
    for (std::size_t i = 0; i < root->get_children_count(); ++i) {
        walk(root->get_child(static_cast<int>(i)), visit);
    }
}

// One observer serves all documents. Null means nobody is listening.
Document::MarkupObserver Markup_observer = nullptr;

} // namespace

void Document::SetMarkupObserver(MarkupObserver observer)
{
    Markup_observer = observer;
}

// Callers ask for the state each time they need it, and inline handlers compare it with the one
// they were made in, to notice that the scripting state has been replaced.
lua_State* document_lua_state()
{
    return The_script_state.get_lua_state();
}

// Documents share this one context. The flag keeps the master sheet from being parsed again on
// later calls.
litehtml::context& html_context()
{
    static litehtml::context context;
    static bool loaded = false;
    if (!loaded) {
        context.load_master_stylesheet(Master_style_sheet);
        loaded = true;
    }
    return context;
}

Document::Document(Context* context, std::string source_url)
    : m_context(context), m_source_url(std::move(source_url))
{
}

// The elements are forgotten while tree and listener map are both intact, because plugins receive
// each element in OnElementDestroy and the handlers are looked up by its address.
Document::~Document()
{
    if (m_doc) {
        ForgetElements(m_doc->root());
    }
    // Listeners and handlers go before the elements they point at.
    m_listeners.clear();
    m_retired_handlers.clear();
    m_values.clear();
    m_doc.reset();
}

// Returns false with no tree held when litehtml yields no root or the tables nest too deep. Style
// limits and held elements start afresh here, whereas SetInnerRml builds on what the document has
// already used.
bool Document::Load(const std::string& text)
{
    m_style_limits = StyleLimits();
    m_held_elements = 0.0;
    DocumentParser parser(m_source_url, &m_style_limits);
    const std::string prepared = parser.Parse(text);
    // The four zeros say that no document surrounds this text; SetInnerRml passes the depth and
    // counts of the tree it adds to.
    if (Markup_observer != nullptr) {
        Markup_observer(prepared, 0, 0, 0, 0);
    }
    // The flag arms BoundLayout for the one litehtml call below. Layout bounding has to happen
    // inside that call, from RootElement::init, and m_doc is not yet assigned then, so BoundLayout
    // works from the element it is handed.
    m_layout_unbounded = true;
    m_table_nesting = 0;
    m_doc = litehtml::document::createFromString(prepared.c_str(), this, &html_context());
    m_layout_unbounded = false;
    if (!m_doc || !m_doc->root()) {
        core::Log(core::LT_ERROR, "Failed to parse document '%s'", m_source_url.c_str());
        m_doc.reset();
        return false;
    }
    // Both figures are needed. BoundLayout empties the html element when tables nest too deep, so
    // measuring the finished tree alone would find nothing wrong; m_table_nesting still holds the
    // depth from before the emptying.
    const int tables = std::max(m_table_nesting, TableNesting(m_doc->root()));
    if (tables > Max_table_nesting) {
        core::Log(core::LT_ERROR, "Document '%s' nests tables %d deep (at most %d); it is not loaded",
            m_source_url.c_str(), tables, Max_table_nesting);
        m_doc.reset();
        return false;
    }
    // Adoption comes first so that scripts find the inline handlers in place, and the load event
    // comes last so that it also reaches listeners the scripts have added.
    AdoptElements(m_doc->root());
    RunScripts();
    m_layout_dirty = true;
    DispatchEvent(GetRootElement().get(), "load", EventParameters(), false);
    return true;
}

litehtml::element::ptr Document::GetRootElement() const
{
    return m_doc ? m_doc->root() : nullptr;
}

// With duplicate ids the first element in document order wins: the walk runs to its end, but
// nothing replaces a found element. The comparison is exact, and an empty id matches nothing.
litehtml::element::ptr Document::GetElementById(const std::string& id) const
{
    if (!m_doc || id.empty()) {
        return nullptr;
    }
    litehtml::element::ptr found;
    walk(m_doc->root(), [&](const litehtml::element::ptr& element) {
        if (!found && is_tag(element)) {
            const char* value = element->get_attr("id", nullptr);
            if (value != nullptr && id == value) {
                found = element;
            }
        }
    });
    return found;
}

// Null for a null element or one without a litehtml document. The methods that change elements
// compare the result with this, which keeps them from touching another document's elements.
Document* Document::FromElement(const litehtml::element* element)
{
    if (element == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<litehtml::document> doc = element->get_document();
    if (!doc) {
        return nullptr;
    }
    // Every litehtml document of the program is made with a Document as its
    // container.
    return static_cast<Document*>(doc->container());
}

// The show event marks a change from hidden to visible, so showing a visible document again sends
// none, though with focus set it still comes to the front. The flag is set before the event so
// that handlers already see the document as visible.
void Document::Show(bool focus)
{
    const bool was_visible = m_visible;
    m_visible = true;
    if (focus) {
        m_context->PullToFront(this);
        m_context->SetFocusElement(GetRootElement().get());
    }
    if (!was_visible) {
        DispatchEvent(GetRootElement().get(), "show", EventParameters(), false);
    }
}

// Clearing the flag before the event makes a nested Hide from a handler return at once.
void Document::Hide()
{
    if (!m_visible) {
        return;
    }
    m_visible = false;
    DispatchEvent(GetRootElement().get(), "hide", EventParameters(), false);
}

// ---- Value store ----

core::ValueReference* Document::GetValue(const std::string& key) const
{
    // The store keeps ownership. The pointer is good until the key is set again or the values are
    // released.
    const auto found = m_values.find(key);
    return found != m_values.end() ? found->second.get() : nullptr;
}

// The old value is erased first because emplace leaves an existing entry as it is. A null value
// thus removes the key.
void Document::SetValue(const std::string& key, std::unique_ptr<core::ValueReference> value)
{
    m_values.erase(key);
    if (value) {
        m_values.emplace(key, std::move(value));
    }
}

// Must run while the Lua state is still the current one, or the handlers cannot give back their
// references. Released handlers stay in the listener lists but do nothing when an event reaches
// them. Retired handlers need no call here, as they were released on retirement.
void Document::ReleaseLuaValues()
{
    for (auto& entry : m_listeners) {
        for (auto& handler : entry.second.handlers) {
            handler->Release();
        }
    }
    m_values.clear();
}

// ---- Listeners ----

void Document::AddEventListener(litehtml::element* element, const std::string& event, core::EventListener* listener,
    bool in_capture)
{
    if (element == nullptr || listener == nullptr) {
        return;
    }
    // An address can be reused by a new element after the old one is destroyed, so the key alone
    // does not identify it. A fresh entry and a stale one both fail the comparison below and are
    // reset, which drops any listeners of the earlier element.
    ElementListeners& entry = m_listeners[element];
    const std::shared_ptr<litehtml::element> current = entry.element.lock();
    if (current.get() != element) {
        // The entry belonged to an element that is gone.
        entry = ElementListeners();
        // Held weakly, so having listeners does not keep an element alive.
        entry.element = element->shared_from_this();
    }
    // No check for duplicates: a listener added twice is called twice, and RemoveEventListener
    // takes off one registration per call.
    entry.listeners.push_back({event, listener, in_capture});
    listener->OnAttach(element);
}

// Event, listener and capture flag must all match. The entry is erased before OnDetach runs, and
// neither the list nor the listener is touched afterwards.
void Document::RemoveEventListener(litehtml::element* element, const std::string& event,
    core::EventListener* listener, bool in_capture)
{
    const auto found = m_listeners.find(element);
    if (found == m_listeners.end()) {
        return;
    }
    auto& listeners = found->second.listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->event == event && it->listener == listener && it->in_capture == in_capture) {
            listeners.erase(it);
            listener->OnDetach(element);
            return;
        }
    }
}

void Document::ProcessListeners(litehtml::element* element, Event& event)
{
    const auto found = m_listeners.find(element);
    if (found == m_listeners.end() || found->second.element.lock().get() != element) {
        return;
    }
    // A listener may add or remove listeners: run over a copy.
    const std::vector<Listener> listeners = found->second.listeners;
    // The copy holds plain pointers, so a listener removed by an earlier one is still called in
    // this pass and must live until it ends. Inline handlers of forgotten elements do, through
    // m_retired_handlers.
    for (const Listener& listener : listeners) {
        if (listener.event != event.GetType()) {
            continue;
        }
        // On the target itself both kinds of listener run, in the order they were added. On the
        // way down the capturing ones run, and on the way back up the others.
        const bool capture = event.GetPhase() == Event::PHASE_CAPTURE;
        if (event.GetPhase() == Event::PHASE_TARGET || capture == listener.in_capture) {
            listener.listener->ProcessEvent(event);
        }
    }
}

// ---- Elements ----

void Document::AdoptElements(const litehtml::element::ptr& root)
{
    // Call this once per element: a second pass would bind its inline handlers again, and they
    // would then fire twice.
    walk(root, [this](const litehtml::element::ptr& element) {
        if (!is_tag(element)) {
            return;
        }
        core::ForEachPlugin(core::EVT_ELEMENT, [&](core::Plugin* plugin) { plugin->OnElementCreate(element.get()); });
        BindInlineHandlers(element);
    });
}

// The counterpart of AdoptElements, to be called while the subtree still exists. Listeners other
// than inline handlers are dropped without an OnDetach call.
void Document::ForgetElements(const litehtml::element::ptr& root)
{
    walk(root, [this](const litehtml::element::ptr& element) {
        if (!is_tag(element)) {
            return;
        }
        core::ForEachPlugin(core::EVT_ELEMENT, [&](core::Plugin* plugin) { plugin->OnElementDestroy(element.get()); });
        // Looked up after the plugins have run, since a callback may itself add or remove
        // listeners and so invalidate an earlier iterator.
        const auto found = m_listeners.find(element.get());
        if (found == m_listeners.end()) {
            return;
        }
        // A handler may be running now (one that replaced its own element):
        // it is silenced here and deleted at the next update.
        for (auto& handler : found->second.handlers) {
            handler->Release();
            m_retired_handlers.push_back(std::move(handler));
        }
        m_listeners.erase(found);
    });
}

// Compiles each "on..." attribute into a Lua function, stores it in the registry and registers a
// handler for it. A faulty attribute is reported and skipped, and the remaining ones are still
// bound.
void Document::BindInlineHandlers(const litehtml::element::ptr& element)
{
    lua_State* L = nullptr;
    for (const char* name : Inline_event_names) {
        const std::string attribute = std::string("on") + name;
        const char* code = element->get_attr(attribute.c_str(), nullptr);
        if (code == nullptr) {
            continue;
        }
        // The state is fetched at the first handler attribute, so elements without one cause no
        // message when scripting is off. Returning here gives one message per element, as its
        // other attributes would meet the same missing state.
        if (L == nullptr) {
            L = document_lua_state();
            if (L == nullptr) {
                log_printf("libRocket message: scripting is not running, '%s' of %s is ignored\n",
                    attribute.c_str(), element_address(element.get()).c_str());
                return;
            }
        }
        // An onclick of "Close() -- done" becomes "return function(event, element, document)
        // Close() -- done", a newline and "end". Without the newline the trailing Lua comment
        // would swallow the "end".
        const std::string chunk = std::string("return function(event, element, document) ") + code + "\nend";
        const std::string location = m_source_url + ": " + element_address(element.get()) + " " + attribute;
        const int top = lua_gettop(L);
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), location.c_str()) != 0) {
            core::GetLuaSystemInterface()->reportError(L, location);
            lua_settop(L, top);
            continue;
        }
        // Running the chunk builds the function and leaves it on the stack. The attribute's own
        // code waits until ProcessEvent calls it.
        if (lua_pcall(L, 0, 1, 0) != 0 || !lua_isfunction(L, -1)) {
            core::GetLuaSystemInterface()->reportError(L, location);
            lua_settop(L, top);
            continue;
        }
        // The environment is set while the function is still on the stack, because luaL_ref pops
        // it.
        core::GetLuaSystemInterface()->applyDocumentEnvironment(L, -1, element.get());
        const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_settop(L, top);

        auto handler = std::make_unique<InlineEventHandler>(this, element, reference);
        // Registering comes before the handler is stored. AddEventListener sets the entry's
        // element; were the handler pushed into a fresh entry first, that call would take the
        // entry for a stale one and reset it, destroying the handler.
        AddEventListener(element.get(), name, handler.get(), false);
        m_listeners[element.get()].handlers.push_back(std::move(handler));
    }
}

// Gives the largest number of table boxes on a path from the top of the tree down through root,
// counting ancestors of root as well. The display style decides, not the tag. For a td holding a
// table that holds another, inside one outer table, the result is 3.
int Document::TableNesting(const litehtml::element::ptr& root)
{
    auto is_table = [](const litehtml::element* element) {
        const litehtml::style_display display = element->get_display();
        return display == litehtml::display_table || display == litehtml::display_inline_table;
    };
    int above = 0;
    for (litehtml::element::ptr parent = root ? root->parent() : nullptr; parent; parent = parent->parent()) {
        above += is_table(parent.get()) ? 1 : 0;
    }
    // Depth first with an explicit stack: the tree may be deep.
    int deepest = 0;
    std::vector<std::pair<litehtml::element::ptr, int>> pending;
    if (root) {
        pending.emplace_back(root, above);
    }
    while (!pending.empty()) {
        // The pair is copied before pop_back destroys it. Its number counts the tables above the
        // element, and the element's own box is added next.
        auto [element, tables] = pending.back();
        pending.pop_back();
        tables += is_table(element.get()) ? 1 : 0;
        deepest = std::max(deepest, tables);
        for (std::size_t i = 0; i < element->get_children_count(); ++i) {
            pending.emplace_back(element->get_child(static_cast<int>(i)), tables);
        }
    }
    return deepest;
}

// The script is queued, not run, because litehtml is still building the tree at this point. The
// weak pointer lets RunScripts notice that the block has since gone.
void Document::AddScript(std::string code, std::string source, std::weak_ptr<litehtml::element> element)
{
    m_scripts.push_back({std::move(code), std::move(source), std::move(element)});
}

// Reached from RootElement::init. Clearing the flag at once limits the work to the first html
// element initialised per parse, and makes later init calls, such as the one in Render, pass
// straight through.
void Document::BoundLayout(const litehtml::element::ptr& html)
{
    if (!m_layout_unbounded) {
        return;
    }
    m_layout_unbounded = false;
    // Tables nested past their bound refuse the text whole once litehtml is
    // done: nothing of it is left for litehtml to make grids of.
    m_table_nesting = TableNesting(html);
    if (m_table_nesting > Max_table_nesting) {
        // Children are taken from the end, and the loop rereads the count, so no index goes stale.
        // The caller then sees the excess in m_table_nesting and refuses the text.
        while (html->get_children_count() > 0) {
            html->removeChild(html->get_child(static_cast<int>(html->get_children_count()) - 1));
        }
        return;
    }
    litehtml::element::ptr root = html;
    // For markup added under an existing element, html is just a branch, so the climb finds the
    // top of the whole tree. On a first load the two are the same element.
    while (root->parent()) {
        root = root->parent();
    }
    std::string why;
    if (LayoutLimits::Bound(root, html.get(), m_held_elements, why)) {
        if (html->parent()) {
            core::Log(core::LT_ERROR, "%s: the markup for '%s': %s; what follows is left out", m_source_url.c_str(),
                element_address(html->parent().get()).c_str(), why.c_str());
        } else {
            core::Log(core::LT_ERROR, "%s: %s; what follows is left out", m_source_url.c_str(), why.c_str());
        }
    }
}

LayoutLimits::Work Document::GetLayoutWork() const
{
    return m_doc ? LayoutLimits::Measure(m_doc->root(), m_held_elements) : LayoutLimits::Work();
}

// The queue is swapped out before anything runs. A script that calls SetInnerRml queues and runs
// its own blocks in a nested call, and the outer batch is neither repeated nor disturbed.
void Document::RunScripts()
{
    std::vector<Script> scripts;
    scripts.swap(m_scripts);
    if (scripts.empty()) {
        return;
    }
    lua_State* L = document_lua_state();
    if (L == nullptr) {
        log_printf("libRocket message: scripting is not running, the scripts of '%s' are ignored\n",
            m_source_url.c_str());
        return;
    }
    core::LuaSystemInterface* lua_interface = core::GetLuaSystemInterface();
    litehtml::element::ptr root = GetRootElement();
    for (const Script& script : scripts) {
        // A script the layout bounds left out does not run.
        const litehtml::element::ptr element = script.element.lock();
        litehtml::element::ptr head = element;
        while (head && head->parent()) {
            head = head->parent();
        }
        // A detached block has a different topmost ancestor, or none if it has been destroyed. The
        // test is made just before each script, so one removed by an earlier script of the batch
        // is skipped too.
        if (!element || head != root) {
            continue;
        }
        std::string code = script.code;
        std::string location = m_source_url;
        // With a src the file's text replaces the block's own, and its path names the chunk in
        // error messages. A file that cannot be read skips this script alone.
        if (!script.source.empty()) {
            location = script.source;
            if (!core::ReadWholeFile(script.source, code)) {
                core::Log(core::LT_ERROR, "Failed to open file '%s'!", script.source.c_str());
                continue;
            }
        }
        const int top = lua_gettop(L);
        if (luaL_loadbuffer(L, code.data(), code.size(), location.c_str()) != 0) {
            lua_interface->reportError(L, location);
            lua_settop(L, top);
            continue;
        }
        // The chunk must be on top of the stack again when it is called. The steps below push its
        // environment table, set "document" in it to the root element, and pop it.
        lua_interface->applyDocumentEnvironment(L, -1, root.get());
        // The scripts know their document as "document".
        lua_getfenv(L, -1);
        pushElement(L, root.get());
        lua_setfield(L, -2, "document");
        lua_pop(L, 1);
        call_document_function(L, 0);
        lua_settop(L, top);
    }
}

// ---- Changes after loading ----

void Document::NotifyAttributeChange(litehtml::element* element, const std::string& name)
{
    if (auto* custom = dynamic_cast<elements::CustomElement*>(element)) {
        custom->OnAttributeChange({name});
    }
    m_layout_dirty = true;
}

void Document::SetAttribute(litehtml::element* element, const std::string& name, const std::string& value)
{
    if (element == nullptr || FromElement(element) != this) {
        return;
    }
    // litehtml reads these again when it styles the element anew: they are
    // held to the bounds of the document's text.
    std::string bounded = value;
    // The lowered name serves to pick the limit; litehtml gets the name as it was given. Values of
    // other attributes pass unchanged.
    const std::string key = lowered(name);
    if (key == "style") {
        const std::string where = "the style of '" + element_address(element) + "'";
        bounded = StyleLimits::CheckDeclarations(value, where);
    } else if (key == "class") {
        bounded = DocumentParser::LimitClassNames(value);
    } else if (key == "colspan" || key == "rowspan") {
        bounded = DocumentParser::LimitSpan(value);
    }
    element->set_attr(name.c_str(), bounded.c_str());
    NotifyAttributeChange(element, name);
}

// Elements that are not html_tags have no attribute map and are ignored, and so is null, since the
// cast then gives null.
void Document::RemoveAttribute(litehtml::element* element, const std::string& name)
{
    auto* tag = dynamic_cast<litehtml::html_tag*>(element);
    if (tag == nullptr || FromElement(element) != this) {
        return;
    }
    // An empty value is what litehtml's readers treat as unset for the
    // attributes this interface reads.
    TagAttributes::Of(tag).erase(name);
    NotifyAttributeChange(element, name);
}

// Replaces the children of element. The old ones go before the new markup is judged, so markup
// that is refused leaves the element empty.
void Document::SetInnerRml(litehtml::element* element, const std::string& rml)
{
    if (element == nullptr || !m_doc || FromElement(element) != this) {
        return;
    }
    // The held reference keeps the element alive while plugins and scripts run during this call.
    litehtml::element::ptr self = element->shared_from_this();
    while (element->get_children_count() > 0) {
        litehtml::element::ptr child = element->get_child(static_cast<int>(element->get_children_count()) - 1);
        ForgetElements(child);
        element->removeChild(child);
    }
    // The markup is held to the bounds of the document around it: nesting
    // below the element, and the elements the document keeps. litehtml adds
    // the markup as a document of its own (html, head and body elements with
    // the markup below body) under the element; the parser's reading counts
    // those.
    std::size_t depth = 0;
    // The element itself counts: for a div directly in the body of html, depth is 3.
    for (const litehtml::element* e = element; e != nullptr; e = e->parent().get()) {
        depth += is_tag_element(e) ? 1 : 0;
    }
    std::size_t kept = 0;
    std::size_t kept_text = 0;
    std::size_t kept_depths = 0;
    // Runs after the old children are removed, so they do not use up the allowance. kept_depths
    // sums the depth of each tag with the root at 1: html, body and two divs in body give kept 4
    // and kept_depths 1 + 2 + 3 + 3 = 9. Text nodes are counted separately.
    std::vector<std::pair<const litehtml::element*, std::size_t>> pending {{m_doc->root().get(), 0}};
    while (!pending.empty()) {
        const auto [e, above] = pending.back();
        pending.pop_back();
        if (!is_tag_element(e)) {
            ++kept_text;
            continue;
        }
        ++kept;
        kept_depths += above + 1;
        for (std::size_t i = 0; i < e->get_children_count(); ++i) {
            pending.emplace_back(e->get_child(static_cast<int>(i)).get(), above + 1);
        }
    }
    // Its style blocks count as the document's once it is taken.
    StyleLimits limits = m_style_limits;
    DocumentParser parser(m_source_url, &limits);
    parser.SetPlace(depth, kept, kept_text, kept_depths);
    std::vector<ElementShape::Element> ancestors;
    // Collected from the element upwards, then reversed so that the outermost ancestor comes
    // first. Place and ancestors must be set before Parse.
    for (litehtml::element* e = element; e != nullptr; e = e->parent().get()) {
        if (is_tag_element(e)) {
            ancestors.push_back(shape_of(e));
        }
    }
    std::reverse(ancestors.begin(), ancestors.end());
    parser.SetAncestors(std::move(ancestors));
    const std::string prepared = parser.Parse(rml);
    // Its elements are matched against the document's sheets as they are
    // added.
    if (!limits.Admits(*parser.GetShape())) {
        core::Log(core::LT_ERROR, "The markup for '%s' takes more styling work than a document may; it is left out",
            element_address(element).c_str());
        m_layout_dirty = true;
        return;
    }
    // The parser worked on a copy, so markup refused above leaves the document's own limits as
    // they were. From here on the added style counts.
    m_style_limits = limits;
    // Children from this index on are the ones this call adds. Both the removal and the adoption
    // below start there.
    const std::size_t first_new = element->get_children_count();
    if (Markup_observer != nullptr) {
        Markup_observer(prepared, depth, kept, kept_text, kept_depths);
    }
    m_layout_unbounded = true;
    m_table_nesting = 0;
    m_doc->append_children_from_string(*element, prepared.c_str());
    m_layout_unbounded = false;
    if (std::max(m_table_nesting, TableNesting(self)) > Max_table_nesting) {
        core::Log(core::LT_ERROR, "The markup for '%s' nests tables more than %d deep; it is left out",
            element_address(element).c_str(), Max_table_nesting);
        // The new children have not been adopted yet, so they are removed without ForgetElements.
        // The scripts they queued are dropped with them, which leaves RunScripts nothing to do.
        while (element->get_children_count() > first_new) {
            element->removeChild(element->get_child(static_cast<int>(element->get_children_count()) - 1));
        }
        m_scripts.clear();
    }
    for (std::size_t i = first_new; i < element->get_children_count(); ++i) {
        AdoptElements(element->get_child(static_cast<int>(i)));
    }
    RunScripts();
    m_layout_dirty = true;
}

void Document::Update()
{
    // In a deeper dispatch a retired handler may still be on the call stack, and deleting it would
    // pull the object from under its running code.
    if (DispatchScope::Depth() <= 1) {
        m_retired_handlers.clear();
    }
    // An element may go away during another's update.
    std::vector<std::shared_ptr<elements::CustomElement>> alive;
    // Expired entries are weeded out here. The strong pointers in alive also shield the second
    // loop from changes to m_custom_elements, which grows if an update creates elements.
    for (auto it = m_custom_elements.begin(); it != m_custom_elements.end();) {
        if (auto element = it->lock()) {
            alive.push_back(std::move(element));
            ++it;
        } else {
            it = m_custom_elements.erase(it);
        }
    }
    for (const auto& element : alive) {
        element->OnUpdate();
    }
}

void Document::Render()
{
    if (!m_doc || !m_visible) {
        return;
    }
    const core::Vector2i& size = m_context->GetDimensions();
    // Layout depends on width alone: going from 1024x768 to 1024x600 keeps the layout and changes
    // just the clip rectangle.
    if (m_layout_dirty || m_laid_out_width != size.x) {
        // What changed since (a hover restyles the elements) is held to the
        // layout bounds again; the grids are made again of what is left.
        std::string why;
        std::vector<litehtml::element::ptr> left_out;
        // The whole tree is bounded, with the root given as both arguments. Its elements were
        // adopted earlier, so those left out are collected and forgotten, unlike in BoundLayout,
        // which runs before adoption.
        if (LayoutLimits::Bound(m_doc->root(), m_doc->root().get(), m_held_elements, why, &left_out)) {
            core::Log(core::LT_ERROR, "%s: %s; what follows is left out", m_source_url.c_str(), why.c_str());
            for (const litehtml::element::ptr& element : left_out) {
                ForgetElements(element);
            }
            m_doc->root()->init();
        }
        m_doc->render(size.x);
        m_layout_dirty = false;
        m_laid_out_width = size.x;
    }
    const litehtml::position clip(0, 0, size.x, size.y);
    m_frame_tiles = 0;
    m_doc->draw(0, 0, 0, &clip);
    // Clips still open after drawing would leave the scissor region on for whatever is rendered
    // next.
    if (!m_clips.empty()) {
        m_clips.clear();
        m_context->GetRenderInterface()->EnableScissorRegion(false);
    }
}

// litehtml calls this for the tags it meets, and a null result makes it build its own element.
// Animated elements are also noted weakly in m_custom_elements so that Update can reach them.
std::shared_ptr<litehtml::element> Document::create_element(const litehtml::tchar_t* tag_name,
    const litehtml::string_map& attributes, const std::shared_ptr<litehtml::document>& doc)
{
    const std::string tag = tag_name != nullptr ? tag_name : "";
    if (tag == "html") {
        return std::make_shared<RootElement>(doc, this);
    }
    if (tag == "anim") {
        auto element = std::make_shared<elements::AnimationElement>(doc);
        m_custom_elements.push_back(element);
        return element;
    }
    if (tag == "scrolltext") {
        auto element = std::make_shared<elements::ScrollingTextElement>(doc);
        m_custom_elements.push_back(element);
        return element;
    }
    if (tag == "script") {
        // A missing src becomes an empty string, which tells RunScripts to use the text of the
        // block.
        const auto src = attributes.find("src");
        return std::make_shared<ScriptElement>(doc, this, src != attributes.end() ? src->second : std::string());
    }
    return nullptr;
}

// ---- Script blocks ----

ScriptElement::ScriptElement(const std::shared_ptr<litehtml::document>& doc, Document* owner, std::string src)
    : litehtml::element(doc), m_owner(owner), m_src(std::move(src))
{
}

// Relies on the block's text having been gathered by appendChild beforehand; the text is copied
// into the queue as it stands now.
void ScriptElement::parse_attributes()
{
    m_owner->AddScript(m_text, m_src, weak_from_this());
}

// ---- The html element ----

RootElement::RootElement(const std::shared_ptr<litehtml::document>& doc, Document* owner)
    : litehtml::html_tag(doc), m_owner(owner)
{
}

// The bounding must precede the base init, where litehtml builds its table grids from the children
// it finds.
void RootElement::init()
{
    m_owner->BoundLayout(shared_from_this());
    litehtml::html_tag::init();
}

// The child's text is taken and the child itself is not kept, so script code does not become part
// of the displayed content. Several pieces are joined in order.
bool ScriptElement::appendChild(const ptr& el)
{
    if (el) {
        litehtml::tstring text;
        el->get_text(text);
        m_text += text;
    }
    return true;
}

// ---- Inline handlers ----

InlineEventHandler::InlineEventHandler(Document* document, std::weak_ptr<litehtml::element> element,
    int function_reference)
    : m_document(document), m_element(std::move(element)), m_state(document_lua_state()),
      m_reference(function_reference)
{
}

InlineEventHandler::~InlineEventHandler()
{
    Release();
}

// A reference number has meaning only in the state that issued it. If scripting has been
// restarted, the old registry is gone and the number could belong to something else, so nothing is
// unreferenced. Clearing both members makes a second call, such as the destructor's, harmless.
void InlineEventHandler::Release()
{
    if (m_state != nullptr && m_reference != LUA_NOREF && m_state == document_lua_state()) {
        luaL_unref(m_state, LUA_REGISTRYINDEX, m_reference);
    }
    m_reference = LUA_NOREF;
    m_state = nullptr;
}

namespace {

// The flag comes from the closure and arguments are ignored, so a handler may write
// event.StopPropagation() or event:StopPropagation().
int stop_propagation(lua_State* L)
{
    auto* stopped = static_cast<bool*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (stopped != nullptr) {
        *stopped = true;
    }
    return 0;
}

// Integers are tried before floats, and what remains must be a string. It is pushed with its
// length, so embedded zero bytes survive.
void push_parameter(lua_State* L, const EventValue& value)
{
    if (const int* number = std::get_if<int>(&value)) {
        lua_pushinteger(L, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        lua_pushnumber(L, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

} // namespace

// Leaves one new table on the stack. stop_box_index must be an absolute index, because the pushes
// made before it is used would shift a relative one.
void push_event_table(lua_State* L, Event& event, int stop_box_index)
{
    lua_newtable(L);
    lua_pushlstring(L, event.GetType().data(), event.GetType().size());
    lua_setfield(L, -2, "type");
    lua_newtable(L);
    for (const auto& parameter : event.GetParameters()) {
        push_parameter(L, parameter.second);
        lua_setfield(L, -2, parameter.first.c_str());
    }
    lua_setfield(L, -2, "parameters");
    pushElement(L, event.GetTargetElement());
    lua_setfield(L, -2, "target_element");
    pushElement(L, event.GetCurrentElement());
    lua_setfield(L, -2, "current_element");
    lua_pushvalue(L, stop_box_index);
    lua_pushcclosure(L, &stop_propagation, 1);
    lua_setfield(L, -2, "StopPropagation");
}

void InlineEventHandler::ProcessEvent(Event& event)
{
    // State and element are held in locals because the handler may replace its own element, and
    // ForgetElements then releases this object while its function is still running.
    lua_State* L = m_state;
    litehtml::element::ptr element = m_element.lock();
    if (L == nullptr || m_reference == LUA_NOREF || !element || L != document_lua_state()) {
        return;
    }
    const int top = lua_gettop(L);
    // The flag StopPropagation sets: a block of the state, so that a handler
    // that keeps the function and calls it later writes only that.
    auto* stopped = static_cast<bool*>(lua_newuserdata(L, sizeof(bool)));
    *stopped = false;
    const int box = lua_gettop(L);
    // The function goes first, then event table, element and root element, in the order of the
    // parameters that BindInlineHandlers wrote into the chunk.
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_reference);
    push_event_table(L, event, box);
    pushElement(L, element.get());
    pushElement(L, m_document->GetRootElement().get());
    call_document_function(L, 3);
    // Read before the stack is reset: the userdata's place on the stack is what keeps it from
    // being collected.
    if (*stopped) {
        event.StopPropagation();
    }
    lua_settop(L, top);
}

} // namespace qrtui
