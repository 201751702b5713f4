#include "core/WindowSearch.h"

#include "core/HandleNumber.h"
#include "core/WindowFacts.h"
#include "core/WindowTree.h"

#include <algorithm>
#include <limits>

namespace WindowSearch {

namespace {

// Case folded as the system folds it for every language, so that a query
// written in either case finds the same windows.
std::wstring Fold(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

} // namespace

WindowQuery::WindowQuery(std::wstring_view text) : folded_(Fold(std::wstring(text)))
{
    // Any number that names a window names it by the handle the window
    // manager gives it, as --window takes it.
    if (const auto typed = HandleNumber::ParseHandle(text)) {
        if (const HWND window = WindowFacts::WindowHandle(reinterpret_cast<HWND>(*typed)))
            handle_ = reinterpret_cast<std::uintptr_t>(window);
    }
    if (text.size() > 1 && text.front() == L'#') {
        // The "ID" row shows the identifier as a 32-bit value, signed in decimal.
        const auto number = HandleNumber::ParseHandle(text.substr(1));
        const auto decimal = HandleNumber::ParseDecimal(text.substr(1), std::numeric_limits<std::int32_t>::max());
        if (decimal)
            id_ = static_cast<std::uint32_t>(static_cast<std::int32_t>(*decimal));
        else if (number && *number <= std::numeric_limits<std::uint32_t>::max())
            id_ = static_cast<std::uint32_t>(*number);
    }
}

std::wstring WindowQuery::ProgramName(HWND wnd)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(wnd, &processId);
    return Fold(images_.Name(processId));
}

template <class ClassName>
bool WindowQuery::MatchesWith(HWND wnd, const ClassName& className)
{
    if (Empty())
        return false;
    if (handle_)
        return *handle_ == reinterpret_cast<std::uintptr_t>(wnd);
    // The cheap questions first; the first answer that matches ends it. The
    // program's name is asked once per process.
    if (id_ && *id_ == static_cast<std::uint32_t>(GetWindowLongPtrW(wnd, GWLP_ID)))
        return true;
    if (Fold(className).find(folded_) != std::wstring::npos)
        return true;
    if (ProgramName(wnd).find(folded_) != std::wstring::npos)
        return true;
    if (id_)
        return false;
    return Fold(WindowText::GetWndText(wnd)).find(folded_) != std::wstring::npos;
}

bool WindowQuery::Matches(const SubTreeWalk::WalkNode& node)
{
    return MatchesWith(node.window, node.className);
}

bool WindowQuery::Matches(HWND wnd)
{
    return MatchesWith(wnd, WindowTree::GetWndClassName(wnd));
}

namespace {

BOOL CALLBACK HiddenRootProc(HWND wnd, LPARAM roots)
{
    if (!IsWindowVisible(wnd) && !GetWindow(wnd, GW_OWNER))
        reinterpret_cast<std::vector<HWND>*>(roots)->push_back(wnd);
    return TRUE;
}

} // namespace

std::vector<HWND> SearchRoots()
{
    WindowTree::TWindowList shown;
    const int n = WindowTree::EnumTopWindows(shown);
    std::vector<HWND> roots;
    roots.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i)
        roots.push_back(WindowTree::WindowAt(shown, i));
    // The hidden ones after: no root's subtree holds them.
    EnumWindows(HiddenRootProc, reinterpret_cast<LPARAM>(&roots));
    return roots;
}

int SearchDesktop(WindowQuery& query, const std::vector<HWND>& excluded,
                  const std::function<void(const SubTreeWalk::WalkNode& node, bool match)>& visit,
                  const std::atomic<bool>* stop)
{
    // Raised to end the walk where it is; it never leaves this routine.
    struct Stopped { };
    int searched = 0;
    int skipBelow = -1; // the depth of an excluded window whose subtree is being walked
    const auto see = [&](const SubTreeWalk::WalkNode& node) {
        if (stop && stop->load(std::memory_order_relaxed))
            throw Stopped{};
        if (skipBelow >= 0 && node.depth > skipBelow)
            return;
        skipBelow = -1;
        if (std::find(excluded.begin(), excluded.end(), node.window) != excluded.end()) {
            skipBelow = node.depth;
            return;
        }
        ++searched;
        visit(node, query.Matches(node));
    };
    if (const HWND named = query.NamedWindow()) {
        for (const SubTreeWalk::WalkNode& node : SubTreeWalk::WalkPath(named)) {
            if (stop && stop->load(std::memory_order_relaxed))
                break;
            // Below an excluded window, not searched.
            if (std::find(excluded.begin(), excluded.end(), node.window) != excluded.end())
                break;
            ++searched;
            visit(node, node.window == named);
        }
        return searched;
    }
    try {
        for (const HWND window : SearchRoots()) {
            SubTreeWalk::WalkNode root;
            root.window = window;
            root.hidden = !IsWindowVisible(root.window);
            root.className = WindowTree::GetWndClassName(root.window);
            see(root);
            if (skipBelow != 0)
                SubTreeWalk::WalkSubTree(root.window, see);
        }
    } catch (const Stopped&) {
    }
    return searched;
}

} // namespace WindowSearch
