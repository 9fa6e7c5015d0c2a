#include "qrtui/html_tree_local.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace qrtui {

namespace {

// Every block the parser takes is kept in one list, so that a stopped parse
// (whose own clean-up never runs) gives all of them back.
struct Block {
    Block* prev;
    Block* next;
    std::size_t size;
    // Of a node: the depth a walk found, with the walk's epoch.
    std::uint64_t depth;
};
static_assert(sizeof(Block) % alignof(std::max_align_t) == 0, "blocks keep the allocator's alignment");

// The type field of a block of a node's size, read as a number: the block
// may hold something else.
unsigned int raw_type(const GumboNode* node)
{
    unsigned int value = 0;
    static_assert(sizeof(GumboNodeType) == sizeof(value), "the node type is read whole");
    std::memcpy(&value, reinterpret_cast<const char*>(node) + offsetof(GumboNode, type), sizeof(value));
    return value;
}

// The addresses of blocks: open addressing with linear probing, so that a
// block costs no allocation of its own.
class BlockSet {
public:
    bool Contains(const void* block) const
    {
        if (m_slots.empty()) {
            return false;
        }
        for (std::size_t i = Home(block);; i = (i + 1) & Mask()) {
            if (m_slots[i] == block) {
                return true;
            }
            if (m_slots[i] == nullptr) {
                return false;
            }
        }
    }

    // Throws std::bad_alloc.
    void Insert(const void* block)
    {
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        std::size_t i = Home(block);
        while (m_slots[i] != nullptr) {
            i = (i + 1) & Mask();
        }
        m_slots[i] = block;
        ++m_count;
    }

    void Erase(const void* block)
    {
        if (m_slots.empty()) {
            return;
        }
        std::size_t hole = Home(block);
        while (m_slots[hole] != block) {
            if (m_slots[hole] == nullptr) {
                return;
            }
            hole = (hole + 1) & Mask();
        }
        m_slots[hole] = nullptr;
        --m_count;
        // The blocks after the hole that would no longer be found move into
        // it.
        for (std::size_t i = (hole + 1) & Mask(); m_slots[i] != nullptr; i = (i + 1) & Mask()) {
            const std::size_t home = Home(m_slots[i]);
            const bool reachable = hole < i ? home > hole && home <= i : home > hole || home <= i;
            if (!reachable) {
                m_slots[hole] = m_slots[i];
                m_slots[i] = nullptr;
                hole = i;
            }
        }
    }

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }

private:
    std::size_t Mask() const { return m_slots.size() - 1; }

    std::size_t Home(const void* block) const
    {
        std::uint64_t key = reinterpret_cast<std::uintptr_t>(block);
        key ^= key >> 29;
        key *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t>(key >> 32) & Mask();
    }

    void Grow()
    {
        std::vector<const void*> old(std::max<std::size_t>(1024, m_slots.size() * 2), nullptr);
        old.swap(m_slots);
        m_count = 0;
        for (const void* block : old) {
            if (block != nullptr) {
                Insert(block);
            }
        }
    }

    std::vector<const void*> m_slots;
    std::size_t m_count = 0;
};

} // namespace

// The parser's allocator. Every node the parser makes is a block of the
// node's size; once such a block is linked into the tree (its parent set),
// its depth is walked up through blocks of that size only, so that a block of
// the same size that is not a node is never read past its end nor followed
// anywhere else. A walk keeps the depth it finds at each node on its way up,
// and a later walk ends at the first node whose kept depth is of the current
// epoch: a new epoch begins whenever a clone the adoption agency made waits
// to be checked, since that step of the parser is the one that moves nodes
// already in the tree, and it makes a clone each time. So a walk costs a step
// a new node, not one a level. Stops jump back to the parse with longjmp:
// between the parse and the allocator there are only the parser's C frames.
// So does an assertion of the parser's that fails (the packaged parser keeps
// them, and some documents fail them): its abort is caught for the time of
// the parse.
struct HtmlTree::Meter {
    ParseLimits limits;
    Block head {&head, &head, 0, 0};
    std::size_t live = 0;
    std::size_t peak = 0;
    std::size_t nodes = 0;
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::size_t depths_checked = 0;
    std::size_t depths_differing = 0;
    BlockSet node_blocks;
    // The depths walks keep are those of this epoch (the high half of a
    // node's depth in its header).
    std::uint64_t epoch = 1;
    std::vector<const GumboNode*> path;
    // Blocks of a node's size not yet linked into the tree.
    std::vector<const GumboNode*> pending;
    // The end of the last token whose nodes kept the limits, and of the last
    // one read while the counts were a margin within them.
    std::size_t progress = 0;
    std::size_t safe_progress = 0;
    const char* text = nullptr;
    Stop stop = Stop::None;
    sigjmp_buf jump;

    [[noreturn]] void Halt(Stop why)
    {
        stop = why;
        siglongjmp(jump, 1);
    }

    static Block* HeaderOf(const GumboNode* node)
    {
        return reinterpret_cast<Block*>(const_cast<GumboNode*>(node)) - 1;
    }

    static bool IsElement(const GumboNode* node)
    {
        return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
    }

    // The depth of a linked node (elements from the top down to it), or 0
    // when the block is not a node of the tree.
    std::size_t Depth(const GumboNode* node)
    {
        path.clear();
        std::size_t depth = 0; // above the way
        for (const GumboNode* at = node; at != nullptr; at = at->parent) {
            if (!node_blocks.Contains(at) || raw_type(at) > GUMBO_NODE_TEMPLATE) {
                return 0;
            }
            const std::uint64_t kept = HeaderOf(at)->depth;
            if (at != node && kept >> 32 == epoch) {
                depth = static_cast<std::size_t>(kept & 0xffffffffu);
                break;
            }
            if (path.size() > limits.depth + 8) {
                return limits.depth + 1;
            }
            path.push_back(at);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            depth += IsElement(*it) ? 1 : 0;
            HeaderOf(*it)->depth = epoch << 32 | depth;
        }
        return depth;
    }

    // Depth's plain form: every step of the way up.
    std::size_t WalkedDepth(const GumboNode* node) const
    {
        std::size_t depth = 0;
        std::size_t steps = 0;
        for (const GumboNode* at = node; at != nullptr; at = at->parent) {
            if (!node_blocks.Contains(at) || raw_type(at) > GUMBO_NODE_TEMPLATE || ++steps > limits.depth + 9) {
                return steps > limits.depth + 9 ? limits.depth + 1 : 0;
            }
            depth += IsElement(at) ? 1 : 0;
        }
        return depth;
    }

    // Checks the nodes linked since the last call. Returns the reason to
    // stop, or None.
    Stop CheckPending()
    {
        for (const GumboNode* node : pending) {
            if (raw_type(node) <= GUMBO_NODE_TEMPLATE &&
                (node->parse_flags & GUMBO_INSERTION_ADOPTION_AGENCY_CLONED) != 0) {
                ++epoch;
                break;
            }
        }
        std::size_t kept = 0;
        for (const GumboNode* node : pending) {
            if (raw_type(node) > GUMBO_NODE_TEMPLATE) {
                continue; // not a node
            }
            if (node->parent == nullptr && node->type != GUMBO_NODE_DOCUMENT) {
                pending[kept++] = node; // not linked yet
                continue;
            }
            if (node->type == GUMBO_NODE_DOCUMENT) {
                continue;
            }
            const std::size_t depth = Depth(node);
            if (limits.check_depths) {
                ++depths_checked;
                // Past the limit, how far is no matter.
                const std::size_t past = limits.depth + 1;
                depths_differing += std::min(WalkedDepth(node), past) != std::min(depth, past) ? 1 : 0;
            }
            if (depth == 0 && !node_blocks.Contains(node->parent)) {
                continue;
            }
            const bool element = node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
            if (element && depth > limits.depth) {
                return Stop::Depth;
            }
            if (element && ++elements > limits.elements) {
                return Stop::Elements;
            }
            if (!is_parser_copy(node)) {
                progress = std::max(progress, TokenEnd(node));
                if (WithinMargin()) {
                    safe_progress = progress;
                }
            }
        }
        pending.resize(kept);
        return Stop::None;
    }

    // Whether the counts leave room for what the parser adds at the end of
    // a text: the elements it implies, a node of the token the text ends in,
    // the copies of formatting elements it reopens for that node.
    bool WithinMargin() const
    {
        constexpr std::size_t margin = 64;
        return elements + margin <= limits.elements && nodes + margin <= limits.nodes &&
               peak <= limits.bytes - limits.bytes / 16;
    }

    std::size_t TokenEnd(const GumboNode* node) const
    {
        const std::size_t start = node_offset(node);
        const GumboStringPiece* piece = nullptr;
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            piece = &node->v.element.original_tag;
        } else {
            piece = &node->v.text.original_text;
        }
        if (piece->data != nullptr && piece->data >= text && piece->data == text + start) {
            return start + piece->length;
        }
        return start;
    }

    void* Allocate(std::size_t size)
    {
        const Stop checked = CheckPending();
        if (checked != Stop::None) {
            Halt(checked);
        }
        if (size == sizeof(GumboNode)) {
            if (++nodes > limits.nodes) {
                Halt(Stop::Nodes);
            }
            attributes = 0;
        } else if (size == sizeof(GumboAttribute) && ++attributes > limits.attributes) {
            Halt(Stop::Attributes);
        }
        if (size > limits.bytes || live > limits.bytes - size) {
            Halt(Stop::Memory);
        }
        void* raw = std::malloc(sizeof(Block) + size);
        if (raw == nullptr) {
            Halt(Stop::Memory);
        }
        auto* block = static_cast<Block*>(raw);
        block->size = size;
        block->depth = 0;
        block->prev = head.prev;
        block->next = &head;
        head.prev->next = block;
        head.prev = block;
        live += size;
        peak = std::max(peak, live);
        void* data = block + 1;
        if (size == sizeof(GumboNode)) {
            std::memset(data, 0xff, size);
            bool noted = false;
            try {
                node_blocks.Insert(data);
                pending.push_back(static_cast<const GumboNode*>(data));
                noted = true;
            } catch (const std::bad_alloc&) {
            }
            if (!noted) {
                Halt(Stop::Memory);
            }
        }
        return data;
    }

    void Free(void* data)
    {
        if (data == nullptr) {
            return;
        }
        Block* block = static_cast<Block*>(data) - 1;
        if (block->size == sizeof(GumboNode)) {
            node_blocks.Erase(data);
            pending.erase(std::remove(pending.begin(), pending.end(), static_cast<const GumboNode*>(data)),
                pending.end());
        }
        block->prev->next = block->next;
        block->next->prev = block->prev;
        live -= block->size;
        std::free(block);
    }

    void FreeAll()
    {
        while (head.next != &head) {
            Block* block = head.next;
            block->prev->next = block->next;
            block->next->prev = block->prev;
            std::free(block);
        }
        live = 0;
        node_blocks.Clear();
        pending.clear();
    }
};

namespace {

// The parse of this thread, while it runs, and what the process did on an
// abort before.
thread_local HtmlTree::Meter* Parsing = nullptr;
struct sigaction Aborting_before;

void on_abort(int signal, siginfo_t* info, void* context)
{
    if (HtmlTree::Meter* meter = Parsing) {
        Parsing = nullptr;
        meter->Halt(HtmlTree::Stop::Failed);
    }
    // Another thread's abort goes on as it would have.
    if ((Aborting_before.sa_flags & SA_SIGINFO) != 0) {
        Aborting_before.sa_sigaction(signal, info, context);
    } else if (Aborting_before.sa_handler != SIG_DFL && Aborting_before.sa_handler != SIG_IGN) {
        Aborting_before.sa_handler(signal);
    }
}

// Catches the parser's abort on this thread while it lives.
class AbortCatch {
public:
    explicit AbortCatch(HtmlTree::Meter* meter)
    {
        struct sigaction action {};
        action.sa_sigaction = &on_abort;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGABRT, &action, &Aborting_before);
        Parsing = meter;
    }
    ~AbortCatch()
    {
        Parsing = nullptr;
        sigaction(SIGABRT, &Aborting_before, nullptr);
    }
    AbortCatch(const AbortCatch&) = delete;
    AbortCatch& operator=(const AbortCatch&) = delete;
};

void* meter_allocate(void* userdata, std::size_t size)
{
    return static_cast<HtmlTree::Meter*>(userdata)->Allocate(size);
}

void meter_free(void* userdata, void* data)
{
    static_cast<HtmlTree::Meter*>(userdata)->Free(data);
}

} // namespace

HtmlTree::HtmlTree(std::string source, const ParseLimits& limits)
    : m_text(std::move(source)), m_meter(std::make_unique<Meter>())
{
    const std::string& text = m_text;
    Meter* meter = m_meter.get();
    meter->limits = limits;
    meter->text = text.data();
    // litehtml's own options, with this allocator. They keep every parse
    // error (max_errors -1), each with a copy of the stack of open elements,
    // as litehtml's own parse of the same text will: the memory bound holds
    // that parse too.
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &meter_allocate;
    options.deallocator = &meter_free;
    options.userdata = meter;
    const AbortCatch catching(meter);
    if (sigsetjmp(meter->jump, 1) == 0) {
        GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
        // The last nodes, linked after the last block was taken.
        const Stop last = meter->CheckPending();
        if (last != Stop::None) {
            meter->stop = last;
        } else {
            m_output = output;
        }
    }
    m_stop = meter->stop;
    if (m_stop != Stop::None) {
        m_output = nullptr;
        m_stop_offset = std::min(meter->progress, text.size());
        m_safe_stop_offset = std::min(meter->safe_progress, m_stop_offset);
        meter->FreeAll();
    }
}

HtmlTree::~HtmlTree()
{
    // The parser's own clean-up recurses once per level of the tree: the
    // blocks go all at once.
    m_meter->FreeAll();
}

std::size_t HtmlTree::GetPeakBytes() const
{
    return m_meter->peak;
}

std::size_t HtmlTree::GetDepthsDiffering() const
{
    return m_meter->depths_differing;
}

std::size_t HtmlTree::GetDepthsChecked() const
{
    return m_meter->depths_checked;
}

bool is_parser_copy(const GumboNode* node)
{
    return (node->parse_flags &
               (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)) != 0;
}

std::size_t node_offset(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return node->v.element.start_pos.offset;
    case GUMBO_NODE_DOCUMENT:
        return 0;
    default:
        return node->v.text.start_pos.offset;
    }
}

const GumboVector* node_children(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    default:
        return nullptr;
    }
}

} // namespace qrtui
