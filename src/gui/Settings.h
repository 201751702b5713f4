#pragma once
// What the program remembers per user between runs, under
// HKCU\Software\wintree: the main window's place and size, and "Show
// details in nodes". Deleting that key forgets them.

#include <windows.h>

#include <optional>

namespace Settings {

struct Remembered {
    std::optional<RECT> place; // on the screen, frame included
    bool showDetails = false;
    friend bool operator==(const Remembered& a, const Remembered& b)
    {
        const bool samePlace = a.place.has_value() == b.place.has_value() &&
                               (!a.place || EqualRect(&*a.place, &*b.place));
        return samePlace && a.showDetails == b.showDetails;
    }
};

// Empty values when nothing is kept or the key cannot be read.
Remembered Load();
// Writes the values; a failure is not reported (the next run starts as designed).
void Store(const Remembered& remembered);

// Whether any part of a place is on one of today's monitors.
bool OnAScreen(const RECT& place);

} // namespace Settings
