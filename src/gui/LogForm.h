#pragma once
// The log window: the messages one window (and, when asked, its
// descendants) is sent and posted, as they come, in a virtual list; pause,
// clear, a filter by message names, copy of the selected lines, the log as
// shown saved to a file, and the count of records the hook had to drop.
// Closing it ends the log and removes the hooks.

#include "core/MessageLog.h"
#include "gui/LogLines.h"
#include "toolkit/Form.h"

#include <memory>
#include <string>

class TLogForm : public toolkit::Form {
public:
    toolkit::CheckBox* ChildrenCheck = nullptr; // "Children"
    toolkit::Button* PauseButton = nullptr;     // "Pause" / "Resume"
    toolkit::Button* ClearButton = nullptr;     // "Clear"
    toolkit::Button* SaveButton = nullptr;      // "Save..."
    toolkit::Label* FilterLabel = nullptr;      // "Filter"
    toolkit::Edit* FilterEdit = nullptr;        // the filter
    toolkit::Label* DroppedLabel = nullptr;     // the dropped records, when there are any
    toolkit::VirtualList* LineList = nullptr;
    toolkit::Label* StatusLabel = nullptr; // the status: why there is no log, what was saved

    void FormCreate(toolkit::Object* sender);
    void FormDestroy(toolkit::Object* sender);
    void ToggleChildren(toolkit::Object* sender);
    void TogglePause(toolkit::Object* sender);
    void ClearLines(toolkit::Object* sender);
    void SaveLines(toolkit::Object* sender);
    void ApplyFilter(toolkit::Object* sender);
    void CopyLines(toolkit::Object* sender);

    static const toolkit::FormLayout<TLogForm>& Layout();

    // Shows the form and starts logging `window` (ending the log in hand);
    // returns true, or false with the reason, in one line, in `refusal`,
    // which the form's status tells too.
    bool StartLog(HWND window, std::string& refusal);
    // Ends the log: the hooks are removed. The lines stay.
    void StopLog();
    // Takes what the hook has written since the last time (the form's timer
    // does this).
    void Poll();
    // Writes the lines shown, under the column headers, apart by TABs, as
    // UTF-8, to `path`: the whole file or nothing. The status says what was
    // done, or why not (then false).
    bool SaveTo(const std::wstring& path);
    // The lines shown as the copy and the saved file give them.
    std::wstring HeaderText() const;

    bool Logging() const noexcept { return logger_ != nullptr; }
    TLogLines& Lines() noexcept { return lines_; }

private:
    void WMTimer(toolkit::Message& msg);
    void WMClose(toolkit::Message& msg);
    bool Restart(std::string& refusal);
    // Takes what the hook has written (at most a ring's worth) into the lines.
    std::uint64_t Take(MessageLog::Logger& logger);
    void ShowDropped(std::uint64_t dropped);
    void ShowStatus(const std::string& utf8);

    std::unique_ptr<MessageLog::Logger> logger_;
    // The groups and names kept and left out: the next log keeps them too.
    MessageFilter::Choice choice_;
    HWND target_ = nullptr;
    TLogLines lines_;
    bool paused_ = false;
    std::uint64_t droppedShown_ = 0;
};
