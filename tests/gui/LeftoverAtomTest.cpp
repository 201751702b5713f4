// The program's global atom outlives a process that was killed (a test that
// timed out): the window manager keeps one reference for each such process.
// The tests that look at the atom count on owning every reference to it, so
// before the tests of a process start, references left while no main window
// of the program exists anywhere are given back.

#include "gui/Captions.h"
#include "support/Desktop.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// True when no process, this one included, has a main window of the program.
bool NoProgramRunning()
{
    return FindWindowW(L"TForm1", nullptr) == nullptr;
}

// Gives back the references; how many there were.
int GiveBackLeftoverReferences()
{
    int count = 0;
    for (ATOM atom = GlobalFindAtomA(texts::HotKeyAtomName); atom && count < 10000;
         atom = GlobalFindAtomA(texts::HotKeyAtomName)) {
        GlobalDeleteAtom(atom);
        ++count;
    }
    return count;
}

class LeftoverAtom : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (NoProgramRunning())
            GiveBackLeftoverReferences();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new LeftoverAtom);

} // namespace

// A killed program leaves its reference behind; it is given back before the
// next tests, and the program's own reference then comes and goes with it.
TEST(LeftoverAtomOnWine, AKilledProgramsReferenceIsGivenBack)
{
    {
        desktop::Program killed;
        killed.Kill();
    }
    ASSERT_TRUE(NoProgramRunning());
    ASSERT_NE(GlobalFindAtomA(texts::HotKeyAtomName), 0); // left behind
    LeftoverAtom().SetUp();
    EXPECT_EQ(GlobalFindAtomA(texts::HotKeyAtomName), 0);

    desktop::Program program;
    EXPECT_NE(GlobalFindAtomA(texts::HotKeyAtomName), 0);
    PostMessageW(program.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0u);
    EXPECT_EQ(GlobalFindAtomA(texts::HotKeyAtomName), 0);
}
