// The driver's reports: one JSON object a line, pure ASCII.
#include "driver/report.h"

#include <cstdio>

// One write a line: the background holders (holds.cc) report from their
// own threads.
void emit(const std::string& json) {
  const std::string line = json + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string jsonString(const std::wstring& text) {
  std::string out = "\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out + "\"";
}

std::string jsonString(const char* ascii) {
  std::wstring wide;
  for (const char* p = ascii; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return jsonString(wide);
}

std::string hexOf(const unsigned char* bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

int failure(const std::string& message, DWORD error) {
  emit("{\"event\":\"error\",\"message\":" + jsonString(message.c_str()) +
       ",\"code\":" + std::to_string(error) + "}");
  return 2;
}
