// The floor for the start-to-tray figure: a Win32 program that starts and
// ends at once, linked the same way as quelby.exe (static, GUI subsystem).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
