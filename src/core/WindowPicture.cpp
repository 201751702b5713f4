#include "core/WindowPicture.h"

#include "base/Error.h"
#include "base/Text.h"
#include "core/WindowFacts.h"
#include "core/WindowText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace WindowPicture {

namespace {

// PW_RENDERFULLCONTENT (Windows 8.1 and later): the window as the system
// composes it, content drawn by DirectX included. Older headers lack it.
constexpr UINT kRenderFullContent = 0x00000002;

// What every pixel of the canvas holds before the window draws: a print
// that leaves every one as it was drew nothing (a window that cannot print
// itself, or a print that reached no program). A window that is wholly this
// one colour is taken from the screen instead, which shows the same.
constexpr std::uint32_t kUndrawn = 0x00FE01FD;

// A memory DC with a 32-bit bitmap of the picture's size selected into it,
// its rows from the top down, readable in place. Raises Error when the
// system cannot make it (a picture too large for its memory).
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        if (!dc_)
            base::RaiseLastError("CreateCompatibleDC");
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap_) {
            const DWORD code = GetLastError();
            DeleteDC(dc_);
            throw base::Error("CreateDIBSection", code ? code : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        }
        bits_ = static_cast<std::uint32_t*>(bits);
        previous_ = SelectObject(dc_, bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    HDC Dc() const noexcept { return dc_; }
    size_t Count() const noexcept { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

    void Fill(std::uint32_t pixel)
    {
        GdiFlush();
        std::fill(bits_, bits_ + Count(), pixel);
    }
    bool AllAre(std::uint32_t pixel) const
    {
        GdiFlush();
        return std::all_of(bits_, bits_ + Count(), [pixel](std::uint32_t at) { return at == pixel; });
    }
    // What the canvas holds, every pixel made opaque (the system's drawing
    // leaves the alpha bytes as it likes).
    base::Pixels Taken() const
    {
        GdiFlush();
        base::Pixels pixels{width_, height_, std::vector<std::uint32_t>(bits_, bits_ + Count())};
        for (std::uint32_t& pixel : pixels.bgra)
            pixel |= 0xFF000000u;
        return pixels;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// The windows below `parent`, each drawn into the picture at its place
// (bottom of the Z order first, each over what lies beneath it), cut to
// its parent's client area and to `clip` (on the screen). `origin` is the
// screen point of the canvas's top left.
void DrawChildren(HWND parent, RECT clip, POINT origin, Canvas& canvas)
{
    RECT client{};
    GetClientRect(parent, &client);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!IntersectRect(&clip, &clip, &client))
        return;
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (auto at = children.rbegin(); at != children.rend(); ++at) {
        const HWND child = *at;
        RECT place{};
        RECT shown{};
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) || !GetWindowRect(child, &place) ||
            !IntersectRect(&shown, &place, &clip))
            continue;
        // What lies beneath stays where the child draws nothing.
        Canvas piece(place.right - place.left, place.bottom - place.top);
        BitBlt(piece.Dc(), 0, 0, place.right - place.left, place.bottom - place.top, canvas.Dc(), place.left - origin.x,
               place.top - origin.y, SRCCOPY);
        PrintWindow(child, piece.Dc(), 0);
        BitBlt(canvas.Dc(), shown.left - origin.x, shown.top - origin.y, shown.right - shown.left,
               shown.bottom - shown.top, piece.Dc(), shown.left - place.left, shown.top - place.top, SRCCOPY);
        DrawChildren(child, shown, origin, canvas);
    }
}

// The probe's windows: the parent prints black, its child white.
LRESULT CALLBACK ProbeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PRINTCLIENT) {
        RECT all{};
        GetClientRect(wnd, &all);
        const bool child = GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD;
        FillRect(reinterpret_cast<HDC>(wParam), &all,
                 static_cast<HBRUSH>(GetStockObject(child ? WHITE_BRUSH : BLACK_BRUSH)));
        return 0;
    }
    if (msg == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// Whether the system's print of a window holds its child windows, as a
// composing system's does. Where it does not (Wine prints the window
// alone), they are drawn in one by one. Asked once, of two windows of this
// thread that are never shown.
bool PrintHoldsChildren()
{
    static const bool holds = [] {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = instance;
        wc.lpszClassName = L"WintreePrintProbe";
        RegisterClassW(&wc);
        HWND parent = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                      instance, nullptr);
        CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 4, 4, parent, nullptr, instance,
                        nullptr);
        bool found = false;
        try {
            Canvas canvas(8, 8);
            canvas.Fill(kUndrawn);
            PrintWindow(parent, canvas.Dc(), PW_CLIENTONLY | kRenderFullContent);
            found = (canvas.Taken().At(1, 1) & 0xFFFFFFu) == 0xFFFFFFu;
        } catch (const base::Error&) {
        }
        DestroyWindow(parent);
        UnregisterClassW(wc.lpszClassName, instance);
        return found;
    }();
    return holds;
}

// The window drawing itself into the canvas, whose top left is `origin` on
// the screen; false when it drew nothing.
bool Print(HWND wnd, Part part, POINT origin, bool drawChildren, Canvas& canvas)
{
    canvas.Fill(kUndrawn);
    const UINT client = part == Part::Client ? PW_CLIENTONLY : 0;
    // A system that composes no windows refuses the full content: then the
    // window draws itself as it draws on the screen.
    if (!PrintWindow(wnd, canvas.Dc(), client | kRenderFullContent) && !PrintWindow(wnd, canvas.Dc(), client))
        return false;
    if (canvas.AllAre(kUndrawn))
        return false;
    if (drawChildren) {
        RECT all{};
        GetWindowRect(wnd, &all);
        DrawChildren(wnd, all, origin, canvas);
    }
    return true;
}

// The window's own drawing of itself, or nothing when it drew nothing or
// did not within the bound.
std::optional<base::Pixels> Drawn(HWND wnd, Part part, const RECT& place)
{
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    const POINT origin{place.left, place.top};
    const bool drawChildren = !PrintHoldsChildren();
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(wnd, &process);
    // A window of this thread draws only when this thread takes its
    // messages: it is asked here, without a wait.
    if (thread == GetCurrentThreadId()) {
        Canvas canvas(width, height);
        if (!Print(wnd, part, origin, drawChildren, canvas))
            return std::nullopt;
        return canvas.Taken();
    }
    WindowText::WaitScope* scope = WindowText::WaitScope::Current();
    if (IsHungAppWindow(wnd) || (scope && scope->HasFailedToAnswer(thread)))
        return std::nullopt;
    // Shared with the thread that asks, which may outlive the wait: what it
    // draws into stays its own until it is done.
    struct Printing {
        Canvas canvas;
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        bool drawn = false;
        Printing(int width, int height) : canvas(width, height) { }
        ~Printing()
        {
            if (done)
                CloseHandle(done);
        }
    };
    auto printing = std::make_shared<Printing>(width, height);
    if (!printing->done)
        base::RaiseLastError("CreateEvent");
    std::thread([printing, wnd, part, origin, drawChildren] {
        try {
            printing->drawn = Print(wnd, part, origin, drawChildren, printing->canvas);
        } catch (const base::Error&) {
            printing->drawn = false; // a child too large for memory: the screen's copy instead
        }
        SetEvent(printing->done);
    }).detach();
    if (WaitForSingleObject(printing->done, kDrawWaitMs) != WAIT_OBJECT_0) {
        if (scope && IsWindow(wnd))
            scope->FailedToAnswer(thread);
        return std::nullopt;
    }
    if (!printing->drawn)
        return std::nullopt;
    return printing->canvas.Taken();
}

// The place as the screen shows it; black where it is off every screen.
base::Pixels FromScreen(const RECT& place, int width, int height)
{
    Canvas canvas(width, height);
    canvas.Fill(0);
    HDC screen = GetDC(nullptr);
    if (!screen)
        base::RaiseLastError("GetDC");
    const BOOL copied = BitBlt(canvas.Dc(), 0, 0, width, height, screen, place.left, place.top, SRCCOPY | CAPTUREBLT);
    const DWORD code = GetLastError();
    ReleaseDC(nullptr, screen);
    if (!copied)
        throw base::Error("BitBlt", code);
    return canvas.Taken();
}

} // namespace

const char* SourceName(Source source)
{
    return source == Source::Window ? "window" : "screen";
}

std::variant<Picture, std::string> Take(HWND wnd, Part part)
{
    WindowFacts::PhysicalPixels physical;
    if (!wnd || !IsWindow(wnd))
        return std::string("the window no longer exists");
    if (!IsWindowVisible(wnd))
        return std::string("the window is hidden");
    if (IsIconic(wnd))
        return std::string("the window is minimized");
    Picture picture;
    picture.window = wnd;
    picture.part = part;
    if (part == Part::Whole) {
        GetWindowRect(wnd, &picture.place);
    } else if (GetClientRect(wnd, &picture.place)) {
        MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&picture.place), 2);
    }
    const int width = picture.place.right - picture.place.left;
    const int height = picture.place.bottom - picture.place.top;
    if (width <= 0 || height <= 0)
        return std::string(part == Part::Client ? "the window has no client area" : "the window has no size");
    try {
        if (auto drawn = Drawn(wnd, part, picture.place)) {
            picture.pixels = std::move(*drawn);
            picture.source = Source::Window;
        } else {
            picture.pixels = FromScreen(picture.place, width, height);
            picture.source = Source::Screen;
        }
    } catch (const base::Error& error) {
        return "the picture cannot be made: " + base::Utf8(error.Message());
    }
    return picture;
}

} // namespace WindowPicture
