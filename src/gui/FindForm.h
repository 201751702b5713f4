#pragma once
// The find window: a small window owned by the main window, with the text to
// look for. It does not search itself: Enter, F3 and "Find Next" ask the
// owner for the next match, Shift+F3 and "Find Previous" for the previous
// one, and the owner tells it what came of it. The owner searches on a
// thread of its own, so that this window keeps taking keys meanwhile:
// Escape stops a search under way, and otherwise closes the window; closing
// it stops a search under way too.

#include "toolkit/Form.h"

#include <functional>
#include <string>
#include <string_view>

class TFindForm : public toolkit::Form {
public:
    toolkit::Label* FindWhatLabel = nullptr;
    toolkit::Edit* QueryEdit = nullptr;
    toolkit::Button* FindNextButton = nullptr;
    toolkit::Button* FindPreviousButton = nullptr;
    toolkit::Label* OutcomeLabel = nullptr;
    toolkit::Label* SearchingLabel = nullptr;

    void FormCreate(toolkit::Object* sender);

    void FindNextClick(toolkit::Object* sender);
    void FindPreviousClick(toolkit::Object* sender);
    void StopOrClose(toolkit::Object* sender);
    void WMClose(toolkit::Message& msg);

    static const toolkit::FormLayout<TFindForm>& Layout();

    // Asked for a search: the text and whether it goes backward.
    std::function<void(const std::wstring& text, bool backward)> OnFind;
    // Asked to stop the search under way.
    std::function<void()> OnStop;

    // Shows the window, active, with the text box's text selected.
    void Open();
    std::wstring Query() const;
    // A search is under way: said in the outcome's place until the outcome
    // is shown, which changes the outcome's text only once it is known.
    void ShowSearching();
    // What came of a search, one of the program's own texts.
    void ShowOutcome(std::string_view ownText);

private:
    bool searching_ = false;
};
