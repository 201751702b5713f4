// The owning handles: each kind is given back once its owner goes, not
// while a moved owner or a release has handed it on.

#include "base/Handles.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Whether a handle of each kind is still the system's: asked without
// changing it.
bool KernelLives(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

bool KeyLives(HKEY key)
{
    DWORD subkeys = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

bool ViewLives(void* view)
{
    MEMORY_BASIC_INFORMATION info{};
    return VirtualQuery(view, &info, sizeof info) == sizeof info && info.State == MEM_COMMIT;
}

// Gives `make()` to an owner of type `Owner`, and checks that it lives while
// owned (by the first owner, then by one it was moved to) and not after.
template <class Owner, class Make, class Lives>
void OwnedOnce(Make make, Lives lives)
{
    auto handle = make();
    ASSERT_TRUE(handle);
    ASSERT_TRUE(lives(handle));
    {
        Owner moved;
        {
            Owner first(handle);
            EXPECT_TRUE(static_cast<bool>(first));
            moved = std::move(first);
            EXPECT_FALSE(static_cast<bool>(first));
        }
        EXPECT_TRUE(lives(handle)) << "given back by an owner it was moved from";
        EXPECT_EQ(moved.Get(), handle);
    }
    EXPECT_FALSE(lives(handle)) << "not given back by its owner";

    // A handle released is the new owner's: this one leaves it.
    auto released = make();
    {
        Owner owner(released);
        EXPECT_EQ(owner.Release(), released);
    }
    EXPECT_TRUE(lives(released));
    Owner(released).Reset();
    EXPECT_FALSE(lives(released));
}

} // namespace

TEST(Handles, EachKindIsGivenBackOnceByItsLastOwnerOnWine)
{
    {
        SCOPED_TRACE("window");
        OwnedOnce<base::UniqueWindow>([] { return fixture::TopLevel(false).Release(); },
                                      [](HWND wnd) { return IsWindow(wnd) != FALSE; });
    }
    {
        SCOPED_TRACE("kernel object");
        OwnedOnce<base::UniqueHandle>([] { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }, KernelLives);
    }
    {
        SCOPED_TRACE("registry key");
        OwnedOnce<base::UniqueKey>(
            [] {
                HKEY key = nullptr;
                RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_QUERY_VALUE, &key);
                return key;
            },
            KeyLives);
    }
    {
        SCOPED_TRACE("GDI object");
        OwnedOnce<base::UniqueGdiObject<HBRUSH>>([] { return CreateSolidBrush(RGB(1, 2, 3)); },
                                                 [](HBRUSH brush) { return GetObjectType(brush) != 0; });
    }
    {
        SCOPED_TRACE("memory device context");
        OwnedOnce<base::UniqueMemoryDC>([] { return CreateCompatibleDC(nullptr); },
                                        [](HDC dc) { return GetObjectType(dc) != 0; });
    }
    {
        SCOPED_TRACE("menu");
        OwnedOnce<base::UniqueMenu>([] { return CreatePopupMenu(); }, [](HMENU menu) { return IsMenu(menu) != FALSE; });
    }
    {
        SCOPED_TRACE("mapped view");
        const base::UniqueHandle section(
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
        ASSERT_TRUE(section);
        OwnedOnce<base::UniqueView>([&] { return MapViewOfFile(section.Get(), FILE_MAP_WRITE, 0, 0, 0); }, ViewLives);
    }
    {
        SCOPED_TRACE("module");
        // A library this program has not loaded otherwise: loaded by the
        // test alone, it is gone once its owner frees it.
        const wchar_t* const name = L"msimg32.dll";
        ASSERT_FALSE(GetModuleHandleW(name)) << "loaded by something else";
        OwnedOnce<base::UniqueModule>([&] { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); },
                                      [&](HMODULE) { return GetModuleHandleW(name) != nullptr; });
    }
}

TEST(Handles, AKernelHandleOfNoneIsNotGivenBackOnWine)
{
    // INVALID_HANDLE_VALUE, what a failed CreateFile answers, is also the
    // process's own pseudo-handle: it holds nothing to give back.
    EXPECT_FALSE(static_cast<bool>(base::UniqueHandle(INVALID_HANDLE_VALUE)));
    EXPECT_FALSE(static_cast<bool>(base::UniqueHandle()));
}
