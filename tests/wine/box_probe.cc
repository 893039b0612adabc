// A stand-in for the updater that gets its message box wrong in one way on
// purpose, so that the end-to-end tests can show that the driver and the
// harness see each fault they check for. The way is the program's own file
// name (the driver passes no arguments): plain.exe shows the box right;
// icon, okcancel, owned, twoboxes, window, exit7 and hang each get one thing
// wrong. The box reads 完了しました。 / 完了, as the updater's does.
#include <windows.h>

#include <string>

namespace {

// 完了しました。 and 完了 in code page 932.
const char kText[] = "\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
const char kCaption[] = "\x8A\xAE\x97\xB9";

std::string ownName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  name = name.substr(name.find_last_of('\\') + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

HWND makeWindow(bool visible) {
  return CreateWindowExA(0, "STATIC", "probe", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0,
                         0, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string kind = ownName();
  if (kind == "hang") {
    Sleep(INFINITE);
  }
  HWND owner = nullptr;
  UINT style = MB_OK;
  if (kind == "icon") style |= MB_ICONINFORMATION;
  if (kind == "okcancel") style = MB_OKCANCEL;
  if (kind == "owned") owner = makeWindow(false);
  if (kind == "window") makeWindow(true);
  MessageBoxA(owner, kText, kCaption, style);
  if (kind == "twoboxes") MessageBoxA(nullptr, kText, kCaption, MB_OK);
  return kind == "exit7" ? 7 : 0;
}
