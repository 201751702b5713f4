#pragma once
// What the program remembers per user between runs, under
// HKCU\Software\wintree: the main window's place and size, "Show details
// in nodes", and the folder a window's picture was last saved in. Deleting
// that key forgets them.

#include <windows.h>

#include <optional>
#include <string>

namespace Settings {

struct Remembered {
    std::optional<RECT> place; // on the screen, frame included
    bool showDetails = false;
    friend bool operator==(const Remembered& a, const Remembered& b)
    {
        const bool samePlace =
            a.place.has_value() == b.place.has_value() && (!a.place || EqualRect(&*a.place, &*b.place));
        return samePlace && a.showDetails == b.showDetails;
    }
};

// Empty values when nothing is kept or the key cannot be read.
Remembered Load();
// Writes the values; a failure is not reported (the next run starts as designed).
void Store(const Remembered& remembered);

// The folder "Save picture..." opens in: where the last picture was saved;
// empty when none was (the dialog then opens where the system chooses).
std::wstring PictureFolder();
// Keeps the folder of a picture saved; a failure is not reported.
void KeepPictureFolder(const std::wstring& folder);

// Whether any part of a place is on one of today's monitors.
bool OnAScreen(const RECT& place);

// The main window's settings over one run of the program: what was kept
// applied at the start, and kept again at the end when it changed.
class Keeper {
public:
    // Reads what was kept and puts the window at the kept place (a place off
    // every screen is not used; a place larger than the work area is made
    // to fit it, one partly off it is moved onto it). What was read, for the
    // window to apply the rest of it.
    Remembered Restore(HWND window);
    // Writes the window's place (the place it comes back to, when minimized
    // or maximized) and `showDetails`, unless nothing changed since the
    // start; a first run that kept the designed place writes nothing
    // either. Nothing at all without a Restore first.
    void Store(HWND window, bool showDetails) const;

private:
    bool restored_ = false;
    Remembered remembered_;
    RECT startPlace_{}; // where the window started when nothing was kept
};

} // namespace Settings
