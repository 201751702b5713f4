// The program entry: initialize the application, create the main window,
// run the message loop.

#include "gui/Main.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    toolkit::Application& Application = toolkit::Application::Instance();
    Application.Initialize();
    Application.CreateForm(TheMainForm);
    TheMainForm->RestoreSettings();
    Application.Run();
    return 0;
}
