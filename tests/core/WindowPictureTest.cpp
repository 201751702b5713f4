// A window's picture as core takes it, of a window of this process on a
// thread of its own (a window of another process cannot draw into this
// one's memory under Wine; tests/dump/CaptureTest.cpp takes the fixture
// program's): drawn by the window, whole and its client area, covered by
// another window or partly off the screen; from the screen while its thread
// does not answer, that thread then left alone for the rest of the step;
// windows with nothing to show refused.

#include "core/WindowPicture.h"
#include "core/WindowText.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/PngRead.h"
#include "tools/PictureFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <variant>

namespace {

using picture::Opaque;
using WindowPicture::Part;
using WindowPicture::Source;

using picture::Pixel;
using picture_fixture::kSpots;
using picture_fixture::Spot;

// The picture window on a thread of its own, which can be made to stop
// taking messages (and is let go again when the test ends).
class PictureThread {
public:
    PictureThread(int x, int y)
    {
        thread_ = std::thread([this, x, y] {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            id_ = GetCurrentThreadId();
            root_ = picture_fixture::Make(x, y, false);
            SetEvent(ready_);
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (!msg.hwnd && msg.message == WM_APP) {
                    SetEvent(hanging_);
                    WaitForSingleObject(release_, INFINITE);
                    continue;
                }
                DispatchMessageW(&msg);
            }
            DestroyWindow(root_);
        });
        WaitForSingleObject(ready_, 10000);
    }
    PictureThread(const PictureThread&) = delete;
    PictureThread& operator=(const PictureThread&) = delete;
    ~PictureThread()
    {
        SetEvent(release_);
        PostThreadMessageW(id_, WM_QUIT, 0, 0);
        thread_.join();
        for (HANDLE event : {ready_, hanging_, release_})
            CloseHandle(event);
    }

    HWND Root() const { return root_; }
    DWORD Id() const { return id_; }
    // The thread takes no more messages until the test ends.
    bool Hang()
    {
        PostThreadMessageW(id_, WM_APP, 0, 0);
        return WaitForSingleObject(hanging_, 10000) == WAIT_OBJECT_0;
    }

private:
    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hanging_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id_ = 0;
    HWND root_ = nullptr;
    std::thread thread_;
};

std::uint32_t ScreenPixel(POINT at)
{
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return Pixel(pixel);
}

POINT OnScreen(HWND wnd, POINT inClient)
{
    ClientToScreen(wnd, &inClient);
    return inClient;
}

RECT PlaceOf(HWND wnd, Part part)
{
    RECT place{};
    if (part == Part::Whole) {
        GetWindowRect(wnd, &place);
    } else {
        GetClientRect(wnd, &place);
        MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&place), 2);
    }
    return place;
}

// The picture is of the window's place and shows each spot where it lies.
void ExpectPicture(const WindowPicture::Picture& picture, HWND wnd, Part part)
{
    const RECT place = PlaceOf(wnd, part);
    EXPECT_EQ(picture.window, wnd);
    EXPECT_TRUE(EqualRect(&picture.place, &place));
    ASSERT_EQ(picture.pixels.width, place.right - place.left);
    ASSERT_EQ(picture.pixels.height, place.bottom - place.top);
    ASSERT_EQ(picture.pixels.bgra.size(), static_cast<size_t>(picture.pixels.width) * picture.pixels.height);
    for (const Spot& spot : kSpots) {
        SCOPED_TRACE(spot.what);
        const POINT at = OnScreen(wnd, spot.inClient);
        EXPECT_EQ(picture.pixels.At(at.x - place.left, at.y - place.top), Pixel(spot.colour))
            << std::hex << picture.pixels.At(at.x - place.left, at.y - place.top);
    }
}

// A window of this process in one colour, above every other.
base::UniqueWindow Cover(const RECT& place, HBRUSH brush)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = brush;
    wc.lpszClassName = L"PictureTestCover";
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    RegisterClassW(&wc);
    return base::UniqueWindow(CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                                              WS_POPUP | WS_VISIBLE, place.left, place.top, place.right - place.left,
                                              place.bottom - place.top, nullptr, nullptr, wc.hInstance, nullptr));
}

// Drawn by the window itself, whole and its client area: in the open,
// under another window, and partly off the screen (left of and above it).
TEST(WindowPicture, TheWindowDrawsItselfWholeEvenCoveredOrOffTheScreenOnWine)
{
    const struct {
        const char* what;
        POINT at;
        bool covered;
    } cases[] = {
        {"in the open", {820, 100}, false},
        {"under another window", {820, 100}, true},
        {"partly off the screen", {-150, -100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PictureThread window(c.at.x, c.at.y);
        const HWND root = window.Root();
        ASSERT_NE(root, nullptr);
        HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
        base::UniqueWindow over;
        if (c.covered) {
            over = Cover(PlaceOf(root, Part::Whole), yellow);
            ASSERT_TRUE(desktop::WaitUntil([&] {
                return ScreenPixel(OnScreen(root, {230, 130})) == Opaque(255, 255, 0);
            })) << "the screen shows the window above";
        }
        for (const Part part : {Part::Whole, Part::Client}) {
            SCOPED_TRACE(part == Part::Whole ? "whole" : "client area");
            auto taken = WindowPicture::Take(root, part);
            ASSERT_TRUE(std::holds_alternative<WindowPicture::Picture>(taken)) << std::get<std::string>(taken);
            const auto& picture = std::get<WindowPicture::Picture>(taken);
            EXPECT_EQ(picture.source, Source::Window);
            EXPECT_EQ(picture.part, part);
            ExpectPicture(picture, root, part);
        }
        over.Reset();
        DeleteObject(yellow);
    }
}

// A thread that does not answer: the picture is the screen's, and the step
// does not ask that thread again.
TEST(WindowPicture, AWindowWhoseThreadDoesNotAnswerIsTakenFromTheScreenOnWine)
{
    PictureThread window(820, 100);
    const HWND root = window.Root();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(desktop::WaitUntil([&] {
        return ScreenPixel(OnScreen(root, {5, 5})) == Pixel(picture_fixture::kRed);
    }));
    ASSERT_TRUE(window.Hang());

    WindowText::WaitScope step;
    for (const Part part : {Part::Client, Part::Whole}) {
        SCOPED_TRACE(part == Part::Whole ? "whole" : "client area");
        auto taken = WindowPicture::Take(root, part);
        ASSERT_TRUE(std::holds_alternative<WindowPicture::Picture>(taken)) << std::get<std::string>(taken);
        const auto& picture = std::get<WindowPicture::Picture>(taken);
        EXPECT_EQ(picture.source, Source::Screen);
        ExpectPicture(picture, root, part);
        EXPECT_TRUE(step.HasFailedToAnswer(window.Id()));
    }
}

TEST(WindowPicture, WindowsWithNothingToShowAreRefusedOnWine)
{
    base::UniqueWindow hidden = fixture::TopLevel(false);
    base::UniqueWindow minimized = fixture::TopLevel(true);
    ShowWindow(minimized.Get(), SW_MINIMIZE);
    base::UniqueWindow shown = fixture::TopLevel(true);
    base::UniqueWindow empty = fixture::Child(shown.Get());
    SetWindowPos(empty.Get(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    base::UniqueWindow inHidden = fixture::Child(hidden.Get());
    base::UniqueWindow gone = fixture::TopLevel(true);
    const HWND goneHandle = gone.Get();
    gone.Reset();
    const struct {
        const char* what;
        HWND wnd;
        Part part;
        const char* why;
    } cases[] = {
        {"hidden", hidden.Get(), Part::Whole, "the window is hidden"},
        {"a child of a hidden window", inHidden.Get(), Part::Whole, "the window is hidden"},
        {"minimized", minimized.Get(), Part::Client, "the window is minimized"},
        {"of no size", empty.Get(), Part::Whole, "the window has no size"},
        {"of no size, its client area", empty.Get(), Part::Client, "the window has no client area"},
        {"gone", goneHandle, Part::Whole, "the window no longer exists"},
        {"no window", nullptr, Part::Whole, "the window no longer exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto taken = WindowPicture::Take(c.wnd, c.part);
        ASSERT_TRUE(std::holds_alternative<std::string>(taken));
        EXPECT_EQ(std::get<std::string>(taken), c.why);
    }
}

} // namespace
