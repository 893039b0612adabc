// The registry value the updater reads its install folder from.
#include "driver/registry.h"

#include <cwchar>

#include "driver/report.h"

namespace {

const char kSubKey[] = "Software\\VORLANE\\Fernholt";
const char kValueName[] = "INSTALLDIR";

bool parseHex(const std::wstring& hex, std::vector<unsigned char>* bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const std::wstring pair = hex.substr(i, 2);
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(pair.c_str(), &end, 16);
    if (*end != L'\0' || pair.find_first_of(L"+- ") != std::wstring::npos) return false;
    bytes->push_back(static_cast<unsigned char>(value));
  }
  return true;
}

}  // namespace

int regClear() {
  const LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, kSubKey);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    return failure("RegDeleteTreeA", static_cast<DWORD>(status));
  }
  return 0;
}

int regKeyOnly() {
  if (const int status = regClear()) return status;
  HKEY key = nullptr;
  const LONG status =
      RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return failure("RegCreateKeyExA", static_cast<DWORD>(status));
  RegCloseKey(key);
  return 0;
}

namespace {

// Stores the first size bytes of data (never empty) as INSTALLDIR.
int regSetBytes(DWORD type, const std::vector<unsigned char>& data, size_t size) {
  HKEY key = nullptr;
  LONG status =
      RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return failure("RegCreateKeyExA", static_cast<DWORD>(status));
  status = RegSetValueExA(key, kValueName, 0, type, data.data(), static_cast<DWORD>(size));
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return failure("RegSetValueExA", static_cast<DWORD>(status));
  return 0;
}

bool parseValueType(const std::wstring& name, DWORD* type) {
  static const struct {
    const wchar_t* name;
    DWORD type;
  } kTypes[] = {{L"none", REG_NONE},     {L"sz", REG_SZ},       {L"expand_sz", REG_EXPAND_SZ},
                {L"binary", REG_BINARY}, {L"dword", REG_DWORD}, {L"multi_sz", REG_MULTI_SZ}};
  for (const auto& known : kTypes) {
    if (name == known.name) {
      *type = known.type;
      return true;
    }
  }
  unsigned long number = 0;
  if (!parseNumber(name, &number)) return false;
  *type = static_cast<DWORD>(number);
  return true;
}

}  // namespace

// reg-set-sz HEX / reg-set-expand HEX: the bytes and one terminating NUL.
int regSetString(DWORD type, const Args& args) {
  std::vector<unsigned char> bytes;
  if (args.size() != 1 || !parseHex(args[0], &bytes)) return failure("usage: reg-set-sz HEX");
  bytes.push_back(0);
  return regSetBytes(type, bytes, bytes.size());
}

// reg-set-hex TYPE HEX: the bytes as given, nothing added.
int regSetHex(const Args& args) {
  DWORD type = 0;
  std::vector<unsigned char> bytes;
  if (args.size() != 2 || !parseValueType(args[0], &type) || !parseHex(args[1], &bytes)) {
    return failure("usage: reg-set-hex TYPE HEX");
  }
  // For a string type whose data does not end in a NUL, RegSetValueExA
  // stores one byte more if the byte past the data is a NUL. Make that byte
  // non-zero so that exactly the given bytes are stored.
  const size_t size = bytes.size();
  bytes.push_back(0x01);
  return regSetBytes(type, bytes, size);
}

// Reports INSTALLDIR as the ANSI API returns it, so that a test can see what
// the updater will be given.
int regGet() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    emit("{\"event\":\"reg\",\"key\":false,\"value\":false}");
    return 0;
  }
  std::vector<unsigned char> data(4096);
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(data.size());
  const LONG status = RegQueryValueExA(key, kValueName, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    emit("{\"event\":\"reg\",\"key\":true,\"value\":false,\"status\":" + std::to_string(status) +
         "}");
    return 0;
  }
  emit("{\"event\":\"reg\",\"key\":true,\"value\":true,\"type\":" + std::to_string(type) +
       ",\"hex\":\"" + hexOf(data.data(), size) + "\"}");
  return 0;
}
