// The least a Windows program of this kind does: start, show one message box
// and end. The updater's whole-run time is compared with this one's.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MessageBoxA(nullptr, "OK", "Bare", MB_OK);
  return 0;
}
