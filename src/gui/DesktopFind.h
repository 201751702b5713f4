#pragma once
// The search of the whole desktop that the find window asks for, on behalf
// of the main window: the find window, made the first time it is asked for;
// the search, on a thread of its own (BackgroundSearch); and, once it has
// searched every window, the match after the window shown now (before it,
// backward), wrapping at the ends, which the main window then shows as a
// click on its node would.

#include "gui/BackgroundSearch.h"
#include "toolkit/Form.h"

#include <windows.h>

#include <functional>
#include <string>

class TFindForm;

class DesktopFind {
public:
    // What the main window lends the search.
    struct Host {
        // Owns the find window; gets `done` when a search has searched
        // every window, to be handed to Done.
        toolkit::Form& form;
        UINT done;
        // A window of the program's own that is never found, as the find
        // window is not (the highlight frame); null when there is none.
        std::function<HWND()> ownWindow;
        // The window shown now; null when none is.
        std::function<HWND()> shown;
        // Shows the window under its root; false when it is not found there.
        std::function<bool(HWND wnd, HWND root)> show;
    };

    explicit DesktopFind(Host host);
    DesktopFind(const DesktopFind&) = delete;
    DesktopFind& operator=(const DesktopFind&) = delete;

    // Ctrl+F: the find window, made the first time beside the top right
    // corner of the host's window.
    void Open();
    // F3 and Shift+F3: the next or previous match of the text in the find
    // window; the find window itself while there is no text to find.
    void Next(bool backward);
    // The host's `done` message: the match chosen and shown, the outcome
    // told in the find window.
    void Done(WPARAM number);
    // Ends a search under way without a word: the host's window is going,
    // and the search's thread may be waiting for it to answer.
    void Cancel();

private:
    // Starts a search of the desktop; its outcome comes with Done.
    void Find(const std::wstring& text, bool backward);
    // The find window's Escape and its closing.
    void Stop();

    Host host_;
    // Made when first asked for; a form of the application, owned by the host's.
    TFindForm* form_ = nullptr;
    BackgroundSearch search_;
};
