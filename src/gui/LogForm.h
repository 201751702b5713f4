#pragma once
// The log window: the messages one window (and, when asked, its
// descendants, or every window of its thread or of its program) is sent
// and posted, as they come, in a virtual list; pause, clear, a filter by
// message names, copy of the selected lines, the log as
// shown saved to a file, and the count of records the hook had to drop.
// The groups of messages and their names, checked when kept, choose what
// the hook leaves out; the counts show each name logged and left out.
// Closing it ends the log and removes the hooks.

#include "core/MessageLog.h"
#include "gui/LogCounts.h"
#include "gui/LogLines.h"
#include "toolkit/Form.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TLogForm : public toolkit::Form {
public:
    toolkit::CheckBox* ChildrenCheck = nullptr; // "Children"
    // The log's scope beside "Children": one of the three at most.
    toolkit::CheckBox* ThreadCheck = nullptr;  // "Thread": every window of the window's thread
    toolkit::CheckBox* ProgramCheck = nullptr; // "Program": every window of its program
    toolkit::Button* PauseButton = nullptr;    // "Pause" / "Resume"
    toolkit::Button* ClearButton = nullptr;    // "Clear"
    toolkit::Button* SaveButton = nullptr;     // "Save..."
    toolkit::Label* FilterLabel = nullptr;     // "Filter"
    toolkit::Edit* FilterEdit = nullptr;       // the filter
    toolkit::Label* DroppedLabel = nullptr;    // the dropped records, when there are any
    toolkit::VirtualList* LineList = nullptr;
    toolkit::Label* StatusLabel = nullptr;     // the status: why there is no log, what was saved
    toolkit::CheckBox* CountsCheck = nullptr;  // "Counts": the counts in place of the lines
    toolkit::ListView* GroupList = nullptr;    // the groups, each with its names: checked, kept
    toolkit::VirtualList* CountList = nullptr; // the counts, sorted by a click on a column's header

    void FormCreate(toolkit::Object* sender);
    void FormDestroy(toolkit::Object* sender);
    void ToggleChildren(toolkit::Object* sender);
    void ToggleThread(toolkit::Object* sender);
    void ToggleProgram(toolkit::Object* sender);
    void TogglePause(toolkit::Object* sender);
    void ClearLines(toolkit::Object* sender);
    void SaveLines(toolkit::Object* sender);
    void ApplyFilter(toolkit::Object* sender);
    void CopyLines(toolkit::Object* sender);
    void GroupChecked(toolkit::Object* sender);
    void ToggleCounts(toolkit::Object* sender);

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
    // The groups and names that the group list leaves out.
    const MessageFilter::Choice& Choice() const noexcept { return choice_; }
    // The counts as the counts' list shows them, taken again now.
    TLogCounts& Counts()
    {
        RefreshCounts();
        return counts_;
    }

private:
    void WMTimer(toolkit::Message& msg);
    void WMClose(toolkit::Message& msg);
    bool Restart(std::string& refusal);
    // The scope the check boxes choose; `chosen`, just turned on, turns
    // the other two off.
    MessageLog::Scope Scope() const;
    void ChooseScope(toolkit::CheckBox* chosen);
    // Takes what the hook has written (at most a ring's worth) into the lines.
    std::uint64_t Take(MessageLog::Logger& logger);
    void ShowDropped(std::uint64_t dropped);
    void ShowStatus(const std::string& utf8);
    void FillGroups();
    void RefreshCounts();

    std::unique_ptr<MessageLog::Logger> logger_;
    // The groups and names kept and left out: the next log keeps them too.
    MessageFilter::Choice choice_;
    // Each row of the group list: its group, and a name of it (empty: the
    // group's own row); and whether it was checked, to tell what the user
    // changed.
    struct GroupRow {
        int group;
        std::string name;
    };
    std::vector<GroupRow> groupRows_;
    std::vector<bool> groupChecks_;
    TLogCounts counts_;
    // The hook's counts of what it left out, as last read, and as they
    // were when the lines were cleared.
    std::map<std::string, std::uint64_t> leftOut_;
    std::map<std::string, std::uint64_t> leftOutAtClear_;
    ULONGLONG countsTaken_ = 0;
    HWND target_ = nullptr;
    TLogLines lines_;
    bool paused_ = false;
    std::uint64_t droppedShown_ = 0;
    std::size_t threadsNotLoggedShown_ = 0; // a program's threads not in the log, as said
};
