#pragma once
// Owning handles: each destroys what it holds exactly once.

#include <windows.h>

#include <utility>

namespace base {

// Owns a window and destroys it (with its children) when it goes.
class UniqueWindow {
public:
    UniqueWindow() = default;
    explicit UniqueWindow(HWND handle) : handle_(handle) {}
    UniqueWindow(const UniqueWindow&) = delete;
    UniqueWindow& operator=(const UniqueWindow&) = delete;
    UniqueWindow(UniqueWindow&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueWindow& operator=(UniqueWindow&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~UniqueWindow() { Reset(); }

    HWND Get() const noexcept { return handle_; }
    HWND Release() noexcept { return std::exchange(handle_, nullptr); }
    void Reset(HWND handle = nullptr) noexcept
    {
        if (handle_ && IsWindow(handle_))
            DestroyWindow(handle_);
        handle_ = handle;
    }

private:
    HWND handle_ = nullptr;
};

// Owns a GDI font.
class UniqueFont {
public:
    UniqueFont() = default;
    explicit UniqueFont(HFONT handle) : handle_(handle) {}
    UniqueFont(const UniqueFont&) = delete;
    UniqueFont& operator=(const UniqueFont&) = delete;
    UniqueFont(UniqueFont&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueFont& operator=(UniqueFont&& other) noexcept
    {
        if (this != &other) {
            if (handle_)
                DeleteObject(handle_);
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~UniqueFont()
    {
        if (handle_)
            DeleteObject(handle_);
    }

    HFONT Get() const noexcept { return handle_; }

private:
    HFONT handle_ = nullptr;
};

} // namespace base
