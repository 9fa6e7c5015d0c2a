#include "qrtui/html_tree_local.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace qrtui {

namespace {

// Every block the parser takes is kept in one list, so that a stopped parse
// (whose own clean-up never runs) gives all of them back.
struct Block {
    Block* prev;
    Block* next;
    std::size_t size;
    std::size_t pad;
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

} // namespace

// The parser's allocator. Every node the parser makes is a block of the
// node's size; once such a block is linked into the tree (its parent set),
// its depth is walked up through blocks of that size only, so that a block of
// the same size that is not a node is never read past its end nor followed
// anywhere else. Stops jump back to the parse with longjmp: between the parse
// and the allocator there are only the parser's C frames.
struct HtmlTree::Meter {
    ParseLimits limits;
    Block head {&head, &head, 0, 0};
    std::size_t live = 0;
    std::size_t peak = 0;
    std::size_t nodes = 0;
    std::size_t elements = 0;
    std::size_t attributes = 0;
    std::unordered_set<const void*> node_blocks;
    // Blocks of a node's size not yet linked into the tree.
    std::vector<const GumboNode*> pending;
    // The end of the last token whose nodes kept the limits.
    std::size_t progress = 0;
    const char* text = nullptr;
    Stop stop = Stop::None;
    std::jmp_buf jump;

    [[noreturn]] void Halt(Stop why)
    {
        stop = why;
        std::longjmp(jump, 1);
    }

    // The depth of a linked node (elements from the top down to it), or 0
    // when the block is not a node of the tree.
    std::size_t Depth(const GumboNode* node) const
    {
        std::size_t depth = 0;
        std::size_t steps = 0;
        for (const GumboNode* at = node; at != nullptr; at = at->parent) {
            if (node_blocks.count(at) == 0 || raw_type(at) > GUMBO_NODE_TEMPLATE || ++steps > limits.depth + 8) {
                return steps > limits.depth + 8 ? limits.depth + 1 : 0;
            }
            if (at->type == GUMBO_NODE_ELEMENT || at->type == GUMBO_NODE_TEMPLATE) {
                ++depth;
            }
        }
        return depth;
    }

    // Checks the nodes linked since the last call. Returns the reason to
    // stop, or None.
    Stop CheckPending()
    {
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
            if (depth == 0 && node_blocks.count(node->parent) == 0) {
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
            }
        }
        pending.resize(kept);
        return Stop::None;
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
                node_blocks.insert(data);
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
            node_blocks.erase(data);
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
        node_blocks.clear();
        pending.clear();
    }
};

namespace {

void* meter_allocate(void* userdata, std::size_t size)
{
    return static_cast<HtmlTree::Meter*>(userdata)->Allocate(size);
}

void meter_free(void* userdata, void* data)
{
    static_cast<HtmlTree::Meter*>(userdata)->Free(data);
}

} // namespace

HtmlTree::HtmlTree(const std::string& text, const ParseLimits& limits) : m_meter(std::make_unique<Meter>())
{
    Meter* meter = m_meter.get();
    meter->limits = limits;
    meter->text = text.data();
    meter->node_blocks.reserve(1024);
    // litehtml's own options, with this allocator.
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &meter_allocate;
    options.deallocator = &meter_free;
    options.userdata = meter;
    if (setjmp(meter->jump) == 0) {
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
