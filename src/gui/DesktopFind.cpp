#include "gui/DesktopFind.h"

#include "core/WindowText.h"
#include "gui/Captions.h"
#include "gui/FindForm.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The match after the window shown now in the order searched (before it,
// backward), wrapping at the ends; the first (the last) when none is shown.
size_t Chosen(const BackgroundSearch::Result& result, HWND shown)
{
    const auto& matches = result.matches;
    const auto& order = result.order;
    const auto shownAt = static_cast<size_t>(shown ? std::find(order.begin(), order.end(), shown) - order.begin()
                                                   : order.end() - order.begin());
    const bool anyShown = shownAt < order.size();
    size_t chosen = 0;
    if (!result.backward) {
        while (anyShown && chosen < matches.size() && matches[chosen].at <= shownAt)
            ++chosen;
        if (chosen == matches.size())
            chosen = 0;
    } else {
        chosen = matches.size() - 1;
        const size_t before = shownAt; // the end of the order when none is shown
        while (chosen > 0 && matches[chosen].at >= before)
            --chosen;
        if (matches[chosen].at >= before)
            chosen = matches.size() - 1;
    }
    return chosen;
}

} // namespace

DesktopFind::DesktopFind(Host host) : host_(std::move(host)) { }

void DesktopFind::Open()
{
    if (!form_) {
        toolkit::Application::Instance().CreateForm(form_, host_.form.Handle());
        form_->OnFind = [this](const std::wstring& text, bool backward) { Find(text, backward); };
        form_->OnStop = [this] { Stop(); };
        RECT owner{};
        RECT find{};
        GetWindowRect(host_.form.Handle(), &owner);
        GetWindowRect(form_->Handle(), &find);
        const int offset = MulDiv(32, host_.form.Dpi(), toolkit::DesignDpi);
        SetWindowPos(form_->Handle(), nullptr, owner.right - (find.right - find.left) - offset, owner.top + offset, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    form_->Open();
}

void DesktopFind::Next(bool backward)
{
    if (!form_ || form_->Query().empty())
        Open();
    else
        Find(form_->Query(), backward);
}

void DesktopFind::Find(const std::wstring& text, bool backward)
{
    if (text.empty() || !form_) {
        MessageBeep(MB_OK);
        return;
    }
    // Pressed again while the same search goes on: that search answers it.
    if (search_.Running() && search_.Text() == text && search_.Backward() == backward)
        return;
    // The find window and the frame are this program's means of finding:
    // never found themselves.
    std::vector<HWND> excluded{form_->Handle()};
    if (const HWND own = host_.ownWindow())
        excluded.push_back(own);
    search_.Start(host_.form.Handle(), host_.done, text, backward, std::move(excluded));
    form_->ShowSearching();
}

void DesktopFind::Stop()
{
    search_.Stop();
    if (form_)
        form_->ShowOutcome(texts::FindStopped);
}

void DesktopFind::Cancel()
{
    search_.Stop();
}

void DesktopFind::Done(WPARAM number)
{
    std::optional<BackgroundSearch::Result> result = search_.Finish(number);
    if (!result || !form_)
        return;
    // A frame first shown while the search ran is not found either.
    const HWND own = host_.ownWindow();
    std::erase_if(result->matches, [&](const BackgroundSearch::Match& match) { return own && match.root == own; });
    const auto& matches = result->matches;
    const std::string searchedText = std::to_string(result->searched) + std::string(texts::FindSearched);
    if (matches.empty()) {
        form_->ShowOutcome(std::string(texts::FindNoMatch) + " " + searchedText);
        return;
    }
    // Selecting builds the root's subtree: one step, as a click is.
    WindowText::WaitScope scope;
    const size_t chosen = Chosen(*result, host_.shown());
    if (!host_.show(matches[chosen].window, matches[chosen].root)) {
        form_->ShowOutcome(std::string(texts::FindGone) + " " + searchedText);
        return;
    }
    form_->ShowOutcome(std::string(texts::FindMatch) + std::to_string(chosen + 1) + std::string(texts::FindOf) +
                       std::to_string(matches.size()) + ". " + searchedText);
}
