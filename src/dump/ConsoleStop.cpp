#include "dump/ConsoleStop.h"

#include <atomic>
#include <thread>

namespace Dump::ConsoleStop {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> inputEnded{false};

// Set once the output is written; made before any handler can run.
HANDLE FinishedEvent()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

} // namespace

BOOL WINAPI OnControl(DWORD event)
{
    interrupted = true;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(FinishedEvent(), kHoldMs);
    return TRUE;
}

void InstallHandler()
{
    FinishedEvent();
    SetConsoleCtrlHandler(OnControl, TRUE);
}

void Install()
{
    InstallHandler();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return;
    std::thread([input] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) { }
        inputEnded = true;
    }).detach();
}

bool Interrupted()
{
    return interrupted;
}

bool InputEnded()
{
    return inputEnded;
}

void Finished()
{
    SetEvent(FinishedEvent());
}

} // namespace Dump::ConsoleStop
