#pragma once
// Finding windows by what the user knows of them. One rule for the find
// window and for wintree-dump --find:
// - a query that names a window's handle, in a form ParseHandle reads, finds
//   that window alone;
// - "#N" finds the windows whose control ID is N, and those whose class name
//   or program's file name holds it; it asks no window for its text;
// - any other query finds the windows whose class name, program's file name
//   or text (the "TEXT" row's value) holds it, ignoring case. The text, the
//   one question that costs a round trip to the window's program, is asked
//   only of a window that the other two did not match.

#include "core/SubTreeWalk.h"
#include "core/WindowFacts.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WindowSearch {

class WindowQuery {
public:
    explicit WindowQuery(std::wstring_view text);

    // An empty query matches nothing.
    bool Empty() const noexcept { return folded_.empty(); }
    // The window a query names by its handle; null for any other query.
    HWND NamedWindow() const noexcept { return handle_ ? reinterpret_cast<HWND>(*handle_) : nullptr; }
    // The class name as the walk read it, so that it is not asked again.
    bool Matches(const SubTreeWalk::WalkNode& node);
    bool Matches(HWND wnd);

private:
    template <class ClassName>
    bool MatchesWith(HWND wnd, const ClassName& className);
    std::wstring ProgramName(HWND wnd);

    std::wstring folded_;
    std::optional<std::uintptr_t> handle_;
    std::optional<std::uint32_t> id_;
    // Each process's program asked once per query.
    WindowFacts::ProcessImages images_;
};

// The roots a search goes through: those "EnumMostTop" lists, then the
// hidden top-level windows without an owner (a window hidden from the tree
// is still found, marked "$" as the tree marks it).
std::vector<HWND> SearchRoots();

// Every window of the desktop, from the roots of SearchRoots as selecting
// each root builds its subtree (a root has depth 0), with whether it matches.
// A window in `excluded` is left out with everything below it. A query that
// names a window goes straight to it: only the windows from its root down to
// it are handed to `visit` (WalkPath), none when the tree would not hold it.
// Returns the number of windows searched. Once `stop` (when given) is true, the search
// ends before the next window, and the number is of those searched so far.
int SearchDesktop(WindowQuery& query, const std::vector<HWND>& excluded,
                  const std::function<void(const SubTreeWalk::WalkNode& node, bool match)>& visit,
                  const std::atomic<bool>* stop = nullptr);

} // namespace WindowSearch
