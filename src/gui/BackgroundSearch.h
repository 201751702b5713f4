#pragma once
// A search of the whole desktop on a thread of its own. Over thousands of
// windows a search takes seconds; meanwhile the program's windows keep
// answering (they paint, move, take keys, and can stop the search). The
// thread only asks the window manager and the windows searched; what it
// found goes back to the window that started it by a posted message, whose
// thread then selects the match in the tree as a click would.
//
// The thread asks this program's windows for their texts too, and such a
// request waits until this program's window thread answers it: so that
// thread never waits for the search without answering them (Stop).

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BackgroundSearch {
public:
    struct Match {
        std::size_t at; // its place in `order`
        HWND window;
        HWND root;
    };
    struct Result {
        std::wstring text;
        bool backward = false;
        int searched = 0;        // how many windows were searched
        std::vector<HWND> order; // every window searched, in the tree's order
        std::vector<Match> matches;
    };

    BackgroundSearch() = default;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;
    // Stops a search under way.
    ~BackgroundSearch();

    // Searches for `text`, leaving out `excluded` and what is below them, as
    // WindowSearch::SearchDesktop does; a search under way is stopped first.
    // When it has searched every window, `done` is posted to `notify` with
    // the search's number as its wParam.
    void Start(HWND notify, UINT done, const std::wstring& text, bool backward, std::vector<HWND> excluded);
    // Whether a search is under way (its message not yet taken by Finish).
    bool Running() const noexcept { return work_ != nullptr; }
    // The text and the direction of the search under way.
    const std::wstring& Text() const;
    bool Backward() const;
    // Ends the search under way, if any, before the next window it would
    // ask, and waits for its thread, answering meanwhile the messages sent
    // to this thread's windows. A message it has already posted is then
    // not one of a search under way.
    void Stop();
    // On the posted message: the search's result, its thread ended; nothing
    // for a message of a search since stopped or replaced. An error that
    // ended the search is raised here, on the window's thread.
    std::optional<Result> Finish(WPARAM number);

private:
    // What the thread works on; it lives until the thread has ended.
    struct Work {
        HWND notify = nullptr;
        UINT done = 0;
        WPARAM number = 0;
        std::vector<HWND> excluded;
        std::atomic<bool> stop{false};
        Result result;
        std::exception_ptr error;
    };
    static DWORD WINAPI Run(void* work) noexcept;
    // Waits for the thread to end, answering the messages sent to this thread.
    void Join() noexcept;

    std::unique_ptr<Work> work_;
    HANDLE thread_ = nullptr;
    WPARAM lastNumber_ = 0;
};
