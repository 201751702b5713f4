#include "gui/BackgroundSearch.h"

#include "base/Error.h"
#include "core/WindowSearch.h"
#include "core/WindowText.h"

#include <utility>

BackgroundSearch::~BackgroundSearch()
{
    Stop();
}

void BackgroundSearch::Start(HWND notify, UINT done, const std::wstring& text, bool backward,
                             std::vector<HWND> excluded)
{
    Stop();
    auto work = std::make_unique<Work>();
    work->notify = notify;
    work->done = done;
    work->number = ++lastNumber_;
    work->excluded = std::move(excluded);
    work->result.text = text;
    work->result.backward = backward;
    HANDLE thread = CreateThread(nullptr, 0, &BackgroundSearch::Run, work.get(), 0, nullptr);
    if (!thread)
        base::RaiseLastError("CreateThread");
    thread_ = thread;
    work_ = std::move(work);
}

const std::wstring& BackgroundSearch::Text() const
{
    static const std::wstring none;
    return work_ ? work_->result.text : none;
}

bool BackgroundSearch::Backward() const
{
    return work_ && work_->result.backward;
}

DWORD WINAPI BackgroundSearch::Run(void* parameter) noexcept
{
    Work& work = *static_cast<Work*>(parameter);
    try {
        // The search is one step of its own, on this thread: a program
        // that does not answer costs it one wait at most.
        WindowText::WaitScope scope;
        WindowSearch::WindowQuery query(work.result.text);
        HWND root = nullptr;
        Result& result = work.result;
        result.searched = WindowSearch::SearchDesktop(
            query, work.excluded,
            [&](const SubTreeWalk::WalkNode& node, bool match) {
                if (node.depth == 0)
                    root = node.window;
                if (match)
                    result.matches.push_back({result.order.size(), node.window, root});
                result.order.push_back(node.window);
            },
            &work.stop);
    } catch (...) {
        work.error = std::current_exception();
    }
    // Stopped: whoever stopped it waits for this thread and wants no answer.
    if (!work.stop.load())
        PostMessageW(work.notify, work.done, work.number, 0);
    return 0;
}

void BackgroundSearch::Join() noexcept
{
    if (!thread_)
        return;
    // The thread may be waiting for one of this thread's windows to answer
    // for its text: answer the messages sent here until the thread ends.
    MSG msg;
    do
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    while (MsgWaitForMultipleObjectsEx(1, &thread_, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) ==
           WAIT_OBJECT_0 + 1);
    CloseHandle(thread_);
    thread_ = nullptr;
}

void BackgroundSearch::Stop()
{
    if (!work_)
        return;
    work_->stop.store(true);
    Join();
    work_.reset();
}

std::optional<BackgroundSearch::Result> BackgroundSearch::Finish(WPARAM number)
{
    if (!work_ || work_->number != number)
        return std::nullopt;
    // The thread posted its message as its last deed: it ends at once.
    Join();
    const std::unique_ptr<Work> work = std::move(work_);
    if (work->error)
        std::rethrow_exception(work->error);
    return std::move(work->result);
}
