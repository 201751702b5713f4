#include "gui/WindowNodes.h"

#include "core/Outline.h"
#include "core/SubTreeWalk.h"
#include "core/WindowTree.h"

#include <algorithm>

namespace {

std::uint32_t Low32(HWND wnd)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(wnd));
}

HWND FromLow32(std::uint32_t window)
{
    // Widened with its sign, as the system widens a handle from a 32-bit program.
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

// How a label shows on its node's one line: its control characters escaped
// as in the tips, ended at a NUL, as the control (and the lists) show it.
std::wstring OnOneLine(std::wstring_view text)
{
    text = text.substr(0, text.find(L'\0'));
    const bool plain = std::none_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
    return plain ? std::wstring(text) : Outline::EscapeControls(text);
}

} // namespace

void WindowNodes::Attach(toolkit::TreeView& tree)
{
    tree_ = &tree;
    tree.OnClear = [this] { Forget(); };
}

void WindowNodes::Forget()
{
    entries_.clear();
    sorted_ = true;
    classNames_.clear();
    classNumbers_.clear();
    texts_.clear();
    notes_.clear();
}

toolkit::TreeNode WindowNodes::AddRoot(const Node& node)
{
    return Add({}, node);
}

toolkit::TreeNode WindowNodes::AddChild(toolkit::TreeNode parent, const Node& node)
{
    return Add(parent, node);
}

toolkit::TreeNode WindowNodes::Add(toolkit::TreeNode parent, const Node& node)
{
    Entry entry;
    Keep(entry, node);
    const std::wstring label = OnOneLine(TextOf(node));
    const auto data = reinterpret_cast<std::uintptr_t>(node.window);
    const toolkit::TreeNode added = parent ? tree_->AddChild(parent, label, data) : tree_->AddRoot(label, data);
    entry.item = added.Item();
    if (entry.texted)
        texts_[entry.item] = node.text;
    sorted_ = sorted_ && (entries_.empty() || entries_.back().window <= entry.window);
    entries_.push_back(entry);
    return added;
}

void WindowNodes::Keep(Entry& entry, const Node& node)
{
    entry.window = Low32(node.window);
    entry.className = ClassNumber(node.className);
    entry.owned = node.owned;
    entry.hidden = node.hidden;
    entry.gone = node.gone;
    entry.titled = node.titled;
    entry.texted = !node.text.empty();
}

std::uint32_t WindowNodes::ClassNumber(const std::wstring& className)
{
    const auto [at, added] = classNumbers_.try_emplace(className, static_cast<std::uint32_t>(classNames_.size()));
    if (added)
        classNames_.push_back(className);
    return at->second;
}

std::pair<std::deque<WindowNodes::Entry>::iterator, std::deque<WindowNodes::Entry>::iterator> WindowNodes::EntriesOf(
    std::uint32_t window) const
{
    const auto byWindow = [](const Entry& a, const Entry& b) { return a.window < b.window; };
    if (!sorted_) {
        std::stable_sort(entries_.begin(), entries_.end(), byWindow);
        sorted_ = true;
    }
    Entry key;
    key.window = window;
    return std::equal_range(entries_.begin(), entries_.end(), key, byWindow);
}

WindowNodes::Entry* WindowNodes::EntryOf(toolkit::TreeNode node) const
{
    if (!node || !tree_ || entries_.empty())
        return nullptr;
    if (entries_.back().item == node.Item())
        return &entries_.back();
    const auto [first, last] = EntriesOf(Low32(reinterpret_cast<HWND>(tree_->Data(node))));
    const auto at = std::find_if(first, last, [&](const Entry& entry) { return entry.item == node.Item(); });
    return at != last ? &*at : nullptr;
}

HWND WindowNodes::Window(toolkit::TreeNode node) const
{
    return node && tree_ ? reinterpret_cast<HWND>(tree_->Data(node)) : nullptr;
}

WindowNodes::Node WindowNodes::Of(toolkit::TreeNode node) const
{
    const Entry* entry = EntryOf(node);
    return entry ? DataOf(*entry) : Node{};
}

WindowNodes::Node WindowNodes::DataOf(const Entry& entry) const
{
    Node node;
    node.window = FromLow32(entry.window);
    node.owned = entry.owned;
    node.hidden = entry.hidden;
    node.gone = entry.gone;
    node.titled = entry.titled;
    node.className = classNames_[entry.className];
    if (entry.texted)
        node.text = texts_.at(entry.item);
    return node;
}

void WindowNodes::Change(toolkit::TreeNode node, const Node& changed)
{
    Entry* entry = EntryOf(node);
    if (!entry)
        return;
    // The index holds the window: a node keeps its window.
    Node kept = changed;
    kept.window = FromLow32(entry->window);
    Keep(*entry, kept);
    if (entry->texted)
        texts_[entry->item] = kept.text;
    else
        texts_.erase(entry->item);
    tree_->SetLabel(node, LabelOf(*entry));
}

void WindowNodes::SetNote(toolkit::TreeNode node, const std::wstring& note)
{
    Entry* entry = EntryOf(node);
    if (!entry || (!entry->noted && note.empty()))
        return;
    entry->noted = !note.empty();
    if (entry->noted)
        notes_[entry->item] = note;
    else
        notes_.erase(entry->item);
    tree_->SetLabel(node, LabelOf(*entry));
}

std::wstring WindowNodes::TextOf(const Node& node)
{
    if (!node.window)
        return node.text;
    SubTreeWalk::WalkNode found;
    found.owned = node.owned;
    found.hidden = node.hidden;
    found.className = node.className;
    return node.titled ? WindowTree::WithWindowText(found.Text(), node.text) : found.Text();
}

std::wstring WindowNodes::LabelOf(const Entry& entry) const
{
    std::wstring label = OnOneLine(TextOf(DataOf(entry)));
    if (entry.noted)
        label += notes_.at(entry.item);
    return label;
}

std::wstring WindowNodes::Text(toolkit::TreeNode node) const
{
    const Entry* entry = EntryOf(node);
    return entry ? TextOf(DataOf(*entry)) : std::wstring();
}

std::vector<toolkit::TreeNode> WindowNodes::NodesOf(HWND wnd) const
{
    std::vector<toolkit::TreeNode> nodes;
    if (!wnd)
        return nodes;
    const auto [first, last] = EntriesOf(Low32(wnd));
    for (auto at = first; at != last; ++at)
        nodes.emplace_back(at->item);
    return nodes;
}

void WindowNodes::ForEach(const std::function<void(toolkit::TreeNode)>& visit) const
{
    // A copy of the nodes: a visit may ask for a node's entry, which sorts them.
    std::vector<toolkit::TreeNode> all;
    all.reserve(entries_.size());
    for (const Entry& entry : entries_)
        all.emplace_back(entry.item);
    for (const toolkit::TreeNode node : all)
        visit(node);
}
