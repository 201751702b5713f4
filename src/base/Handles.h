#pragma once
// Owning handles: each gives back what it holds exactly once, with its
// kind's own call, on every path out (an early return, an exception).
// They move, never copy: a copy would give it back twice.
//
//   UniqueWindow        a window, destroyed with its children
//   UniqueHandle        a kernel object (process, thread, event, file, section)
//   UniqueKey           a registry key
//   UniqueGdiObject<T>  a font, brush, pen, bitmap or region (UniqueFont)
//   UniqueMemoryDC      a device context made with CreateCompatibleDC
//   WindowDC            a window's (or the screen's) device context from GetDC
//   UniqueModule        a library loaded with LoadLibrary
//   UniqueMenu          a menu not attached to a window
//   UniqueView          a view of a file mapping

#include <windows.h>

#include <utility>

namespace base {

// Owns one handle of a kind. `Kind` says the handle's type, which values
// hold nothing and how a held one is given back.
template <class Kind>
class Unique {
public:
    using Handle = typename Kind::Handle;

    Unique() = default;
    explicit Unique(Handle handle) noexcept : handle_(handle) { }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : handle_(other.Release()) { }
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ~Unique() { Reset(); }

    Handle Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return Kind::Holds(handle_); }
    // Hands the handle to a new owner (the system, for a region given to a
    // window): this one no longer gives it back.
    Handle Release() noexcept { return std::exchange(handle_, Handle{}); }
    void Reset(Handle handle = Handle{}) noexcept
    {
        if (Kind::Holds(handle_))
            Kind::GiveBack(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

namespace kinds {

// A kind of handle for which null holds nothing.
template <class Type>
struct NullIsNone {
    using Handle = Type;
    static bool Holds(Handle handle) noexcept { return handle != nullptr; }
};

struct Window : NullIsNone<HWND> {
    // Its parent may have destroyed it already.
    static void GiveBack(Handle handle) noexcept
    {
        if (IsWindow(handle))
            DestroyWindow(handle);
    }
};

struct Kernel {
    using Handle = HANDLE;
    // Calls that open a file answer INVALID_HANDLE_VALUE for none, the others null.
    static bool Holds(Handle handle) noexcept { return handle && handle != INVALID_HANDLE_VALUE; }
    static void GiveBack(Handle handle) noexcept { CloseHandle(handle); }
};

struct Key : NullIsNone<HKEY> {
    static void GiveBack(Handle handle) noexcept { RegCloseKey(handle); }
};

template <class Object>
struct Gdi : NullIsNone<Object> {
    static void GiveBack(Object handle) noexcept { DeleteObject(handle); }
};

struct MemoryDC : NullIsNone<HDC> {
    static void GiveBack(Handle handle) noexcept { DeleteDC(handle); }
};

struct Module : NullIsNone<HMODULE> {
    static void GiveBack(Handle handle) noexcept { FreeLibrary(handle); }
};

struct Menu : NullIsNone<HMENU> {
    static void GiveBack(Handle handle) noexcept { DestroyMenu(handle); }
};

struct View : NullIsNone<void*> {
    static void GiveBack(Handle handle) noexcept { UnmapViewOfFile(handle); }
};

} // namespace kinds

using UniqueWindow = Unique<kinds::Window>;
using UniqueHandle = Unique<kinds::Kernel>;
using UniqueKey = Unique<kinds::Key>;
template <class Object>
using UniqueGdiObject = Unique<kinds::Gdi<Object>>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueMemoryDC = Unique<kinds::MemoryDC>;
using UniqueModule = Unique<kinds::Module>;
using UniqueMenu = Unique<kinds::Menu>;
using UniqueView = Unique<kinds::View>;

// A window's device context from GetDC, the screen's for no window, given
// back with ReleaseDC to the window it came from. It stays where it was
// taken: it neither copies nor moves.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) noexcept : wnd_(wnd), dc_(GetDC(wnd)) { }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC()
    {
        if (dc_)
            ReleaseDC(wnd_, dc_);
    }

    HDC Get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND wnd_;
    HDC dc_;
};

} // namespace base
