#pragma once
// Stands in for a function that the test program imports from a system DLL,
// for as long as the hook lives: every call of the program's own code (the
// parts linked into it among them) goes to the stand-in, which may call the
// original. A test uses it to make something happen at an exact step of a
// routine of the program, between two of its calls to the system, where no
// message or event of the window manager would let it act.

#include <windows.h>

namespace testhook {

class ImportHook {
public:
    // `module` as the program's imports name it ("user32.dll"), any case.
    // Throws when the program does not import `function` from it.
    ImportHook(const char* module, const char* function, void* standIn);
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;
    ~ImportHook();

    template <class F>
    F Original() const
    {
        return reinterpret_cast<F>(original_);
    }

private:
    void Write(void* value);

    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace testhook
