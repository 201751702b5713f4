#pragma once
// The window program's own texts: its windows' captions, labels, column
// headers, commands and fonts, as the code page 932 (Shift-JIS) bytes that
// the program defines (the controls convert them from that code page, so
// they read the same whatever the system's ANSI code page is). The texts
// that what the program knows about windows uses are in core/Texts.h.

#include "core/Texts.h"

#include <string_view>

namespace texts {

inline constexpr std::string_view FormCaption = "Form1";
// "クラス情報"
// Each multibyte character apart from the letter after it: a letter that
// is a hex digit would run on in its escape. Laid out by hand.
// clang-format off
inline constexpr std::string_view ClassInfoLabel = "\x83" "N" "\x83\x89" "\x83" "X" "\x8F\xEE" "\x95\xF1";
// "ウィンドウ情報"
inline constexpr std::string_view WindowInfoLabel =
    "\x83" "E" "\x83" "B" "\x83\x93" "\x83" "h" "\x83" "E" "\x8F\xEE" "\x95\xF1";
// What the window count shows before "EnumMostTop" first counts.
inline constexpr std::string_view WindowCountLabel = "Label3";
inline constexpr std::string_view AtCursor = "At Cursor";
inline constexpr std::string_view EnumMostTop = "EnumMostTop";
// " 項   目" and " 内   容": a blank, a double-byte character, three blanks,
// a double-byte character.
inline constexpr std::string_view ItemHeader = " " "\x8D\x80" "   " "\x96\xDA";
inline constexpr std::string_view ContentHeader = " " "\x93\xE0" "   " "\x97" "e";
// "ＭＳ Ｐゴシック" and "ＭＳ ゴシック"
inline constexpr std::string_view FormFont =
    "\x82" "l" "\x82" "r" " " "\x82" "o" "\x83" "S" "\x83" "V" "\x83" "b" "\x83" "N";
inline constexpr std::string_view ListFont = "\x82" "l" "\x82" "r" " " "\x83" "S" "\x83" "V" "\x83" "b" "\x83" "N";
// clang-format on
// The name of the global atom whose value is the hot-key id.
inline constexpr char HotKeyAtomName[] = "MySecretHotkeyF11";

// The commands of the context menus, English like the button captions.
inline constexpr std::string_view HighlightCommand = "Highlight";
inline constexpr std::string_view CopyCommand = "Copy";
inline constexpr std::string_view RefreshCommand = "Refresh";
inline constexpr std::string_view FindCommand = "Find...";
inline constexpr std::string_view ShowDetailsCommand = "Show details in nodes";
inline constexpr std::string_view ByProgramCommand = "By program";
inline constexpr std::string_view OnlyThisProgramCommand = "Only this program";

// The find window.
inline constexpr std::string_view FindCaption = "Find";
inline constexpr std::string_view FindWhatLabel = "Find what:";
inline constexpr std::string_view FindNextButton = "Find Next";
inline constexpr std::string_view FindPreviousButton = "Find Previous";
inline constexpr std::string_view FindStatusEmpty = "";
// "No match. 812 windows searched." and "Match 2 of 7. 812 windows searched."
inline constexpr std::string_view FindNoMatch = "No match.";
inline constexpr std::string_view FindMatch = "Match ";
inline constexpr std::string_view FindOf = " of ";
inline constexpr std::string_view FindSearched = " windows searched.";
// While a search goes on, and when Escape or closing the find window stopped it.
inline constexpr std::string_view FindSearching = "Searching...";
inline constexpr std::string_view FindStopped = "Search stopped.";
// A match that went away before it could be shown.
inline constexpr std::string_view FindGone = "The window found is gone.";

// The properties window.
inline constexpr std::string_view PropertiesCommand = "Properties";
// "Properties of $00012345"
inline constexpr std::string_view PropertiesCaption = "Properties of ";
inline constexpr std::string_view PropertiesGone = "This window no longer exists; the facts shown were read before.";

// Acting on a window: the "Window" submenu of the tree's and the
// properties window's context menus, and the questions asked first.
inline constexpr std::string_view WindowMenu = "Window";
inline constexpr std::string_view FrontCommand = "Bring to front";
inline constexpr std::string_view ShowCommand = "Show";
inline constexpr std::string_view HideCommand = "Hide";
inline constexpr std::string_view MinimizeCommand = "Minimize";
inline constexpr std::string_view MaximizeCommand = "Maximize";
inline constexpr std::string_view RestoreCommand = "Restore";
inline constexpr std::string_view EnableCommand = "Enable";
inline constexpr std::string_view DisableCommand = "Disable";
inline constexpr std::string_view TopmostCommand = "Topmost";
inline constexpr std::string_view NoTopmostCommand = "Not topmost";
inline constexpr std::string_view CloseCommand = "Close...";
inline constexpr std::string_view UndoCommand = "Undo";
inline constexpr std::string_view ChangesCommand = "Changes...";
inline constexpr std::string_view EditCommand = "Edit...";
// A window's picture, whole: to the clipboard, or to a PNG file.
inline constexpr std::string_view CopyPictureCommand = "Copy picture";
inline constexpr std::string_view SavePictureCommand = "Save picture...";
inline constexpr std::string_view PictureSaveFilter = "PNG picture (*.png)";
inline constexpr std::string_view PictureSaveCannot = "Cannot save the picture to ";
// The edit window of one window: its text, place, styles, each bit by name.
// "Edit $00012345"
inline constexpr std::string_view EditCaption = "Edit ";
inline constexpr std::string_view EditTextLabel = "Text:";
inline constexpr std::string_view EditPlaceLabel = "X, Y, width, height:";
inline constexpr std::string_view EditStyleLabel = "Style:";
inline constexpr std::string_view EditExStyleLabel = "Extended style:";
inline constexpr std::string_view EditApplyButton = "Apply";
inline constexpr std::string_view EditUndoButton = "Undo";
inline constexpr std::string_view EditBitHeader = "Bit";
inline constexpr std::string_view EditOfHeader = "Of";
inline constexpr std::string_view EditStyleOf = "style";
inline constexpr std::string_view EditExStyleOf = "extended style";
inline constexpr std::string_view EditApplied = "Applied.";
inline constexpr std::string_view EditUnchanged = "Nothing changed.";
// "Close 'Untitled - Notepad' (notepad.exe)?"
inline constexpr std::string_view CloseQuestion = "Close '%s' (%s)?";
// "Hide 'Untitled - Notepad' (notepad.exe)?..."
inline constexpr std::string_view HideQuestion =
    "Hide '%s' (%s)?\r\n\r\nHidden, it may be hard to find again: the tree (marked $), "
    "Find (Ctrl+F) and F3 still reach it, and Undo (Ctrl+Z) shows it again.";
inline constexpr std::string_view NothingToUndo =
    "Nothing to undo: no change of this session is left whose window still exists.";
// The last, greyed entry of "Changes...".
inline constexpr std::string_view ChangesNote = "Choosing a change undoes it and every newer change too";
// "Hide $00012345 failed: ..."
inline constexpr std::string_view ActionFailed = " failed: ";
inline constexpr std::string_view OwnWindowKept =
    "wintree's own windows are not hidden or disabled from here: they could not take the undo";

// The message log: the tree's command, and the log window's texts.
inline constexpr std::string_view LogMessagesCommand = "Log messages";
inline constexpr std::string_view LogCaption = "Log messages";
inline constexpr std::string_view LogChildren = "Children";
inline constexpr std::string_view LogPause = "Pause";
inline constexpr std::string_view LogResume = "Resume";
inline constexpr std::string_view LogClear = "Clear";
inline constexpr std::string_view LogFilter = "Filter";
inline constexpr std::string_view LogDropped = "Dropped: ";
inline constexpr std::string_view LogSave = "Save...";
inline constexpr std::string_view LogSaveFilter = "Text (*.txt)";
inline constexpr std::string_view LogSaveCannot = "Cannot save the log to ";
inline constexpr std::string_view LogSaved = "Saved to ";
inline constexpr std::string_view LogCannotLog = "Cannot log: ";
inline constexpr std::string_view LogWindowGone = "The window no longer exists: the log has ended.";
inline constexpr std::string_view LogThread = "Thread";
inline constexpr std::string_view LogProgram = "Program";
inline constexpr std::string_view LogThreadGone = "The window's thread has ended: the log has ended.";
inline constexpr std::string_view LogProgramGone = "The program has ended: the log has ended.";
inline constexpr std::string_view LogThreadsNotLogged =
    "Threads of the program not in the log (busy with another log, or not answering): ";
inline constexpr std::string_view LogNumberHeader = "No.";
inline constexpr std::string_view LogTimeHeader = "ms";
inline constexpr std::string_view LogWindowHeader = "Window";
inline constexpr std::string_view LogKindHeader = "S/P/R";
inline constexpr std::string_view LogMessageHeader = "Message";
inline constexpr std::string_view LogWParamHeader = "wParam";
inline constexpr std::string_view LogLParamHeader = "lParam";
inline constexpr std::string_view LogResultHeader = "Result";
inline constexpr std::string_view LogDecodedHeader = "Decoded";
// The groups of messages kept (checked) or left out, and the counts.
inline constexpr std::string_view LogGroupsHeader = "Groups kept";
inline constexpr std::string_view LogCounts = "Counts";
inline constexpr std::string_view LogCountNameHeader = "Message";
inline constexpr std::string_view LogCountLoggedHeader = "Logged";
inline constexpr std::string_view LogCountLeftOutHeader = "Left out";

} // namespace texts
