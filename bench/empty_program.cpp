// A Win32 program that starts and ends at once, linked the same way as
// quelby.exe (static, GUI subsystem): what starting any program costs.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
