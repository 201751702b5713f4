#pragma once
// The log window: the messages one window (and, when asked, its
// descendants) is sent and posted, as they come, in a virtual list; pause,
// clear, a filter by message names, copy of the selected lines, and the
// count of records the hook had to drop. Closing it ends the log and removes
// the hooks.

#include "core/MessageLog.h"
#include "gui/LogLines.h"
#include "toolkit/Form.h"

#include <memory>

class TLogForm : public toolkit::Form {
public:
    toolkit::CheckBox* CheckBox1 = nullptr; // "Children"
    toolkit::Button* Button1 = nullptr;     // "Pause" / "Resume"
    toolkit::Button* Button2 = nullptr;     // "Clear"
    toolkit::Label* Label1 = nullptr;       // "Filter"
    toolkit::Edit* Edit1 = nullptr;         // the filter
    toolkit::Label* Label2 = nullptr;       // the dropped records, when there are any
    toolkit::VirtualList* List1 = nullptr;

    void FormCreate(toolkit::Object* Sender);
    void FormDestroy(toolkit::Object* Sender);
    void CheckBox1Click(toolkit::Object* Sender);
    void Button1Click(toolkit::Object* Sender);
    void Button2Click(toolkit::Object* Sender);
    void Edit1Change(toolkit::Object* Sender);
    void List1Copy(toolkit::Object* Sender);

    static const toolkit::FormLayout<TLogForm>& Layout();

    // Starts logging `window` (ending the log in hand), shows the form and
    // returns true; or returns false with the reason, in one line, in `refusal`.
    bool StartLog(HWND window, std::string& refusal);
    // Ends the log: the hooks are removed. The lines stay.
    void StopLog();
    // Takes what the hook has written since the last time (the form's timer
    // does this).
    void Poll();

    bool Logging() const noexcept { return FLogger != nullptr; }
    TLogLines& Lines() noexcept { return FLines; }

private:
    void WMTimer(toolkit::Message& Msg);
    void WMClose(toolkit::Message& Msg);
    bool Restart(std::string& refusal);
    void ShowDropped();

    std::unique_ptr<MessageLog::Logger> FLogger;
    HWND FWindow = nullptr;
    TLogLines FLines;
    bool FPaused = false;
};
