// The command-line program's entry: the arguments as CommandLineToArgvW
// splits them, the document to standard output, errors to standard error.

#include "base/Error.h"
#include "base/Text.h"
#include "dump/ConsoleStop.h"
#include "dump/Dump.h"
#include "dump/MessageCommand.h"
#include "dump/Server.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

// UTF-8 bytes as they are to a file or a pipe; as characters to a console,
// which would otherwise read them in its own code page.
bool Write(DWORD stream, const std::string& utf8)
{
    HANDLE handle = GetStdHandle(stream);
    if (utf8.empty())
        return true;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        // In pieces: older consoles refuse a single write of about 64 KB or
        // more. A piece ends before a low surrogate, so that no character is
        // split between two writes.
        const std::wstring wide = base::ToWide(base::Text(utf8, CP_UTF8));
        constexpr size_t piece = 8192;
        for (size_t at = 0; at < wide.size();) {
            size_t count = std::min(wide.size() - at, piece);
            if (at + count < wide.size() && IS_LOW_SURROGATE(wide[at + count]))
                --count;
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(count), &written, nullptr) || written == 0)
                return false;
            at += written;
        }
        return true;
    }
    for (size_t at = 0; at < utf8.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(utf8.size() - at, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(handle, utf8.data() + at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

bool IsConsole(DWORD stream)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

} // namespace

int main()
{
    Dump::Outcome outcome;
    try {
        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
        std::vector<std::wstring> args;
        for (int i = 1; argv && i < count; ++i)
            args.emplace_back(argv[i]);
        LocalFree(argv);
        Dump::ServeOptions serve;
        if (Dump::IsServeCommand(args, serve)) {
            // The server reads standard input itself; its answers are
            // written as they come, and nothing else goes to standard output.
            Dump::ConsoleStop::InstallHandler();
            outcome.exitCode = Dump::Serve(
                GetStdHandle(STD_INPUT_HANDLE), serve,
                [](const std::string& line) { return Write(STD_OUTPUT_HANDLE, line); }, Dump::ConsoleStop::Interrupted);
            if (outcome.exitCode != 0)
                outcome.errors = "wintree-dump: cannot write to standard output: " +
                                 base::Utf8(base::SystemErrorText(GetLastError())) + "\n";
        } else if (Dump::IsMessagesCommand(args)) {
            Dump::ConsoleStop::Install();
            outcome = Dump::RunMessages(args, [](const std::string& text) { return Write(STD_OUTPUT_HANDLE, text); },
                                        {Dump::ConsoleStop::Interrupted, Dump::ConsoleStop::InputEnded});
        } else {
            outcome = Dump::Run(args);
        }
    } catch (const std::exception& error) {
        outcome = {1, {}, std::string("wintree-dump: ") + error.what() + "\n"};
    }
    // A picture's bytes are no text for a console to show.
    if (outcome.binary && IsConsole(STD_OUTPUT_HANDLE))
        outcome = {1,
                   {},
                   "wintree-dump: a picture is not written to a console: redirect standard output or give --output "
                   "FILE.png\n"};
    if (!Write(STD_OUTPUT_HANDLE, outcome.out)) {
        const std::string cause = base::Utf8(base::SystemErrorText(GetLastError()));
        Write(STD_ERROR_HANDLE, "wintree-dump: cannot write to standard output: " + cause + "\n");
        outcome.exitCode = 1;
    } else {
        Write(STD_ERROR_HANDLE, outcome.errors);
    }
    Dump::ConsoleStop::Finished();
    return outcome.exitCode;
}
