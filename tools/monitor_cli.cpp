// oriskel-monitor: the thread monitor in a console, for scripts and demos.
//
//   oriskel-monitor.exe ADDRESS [--every SECONDS] [--checks N] [--name TEXT]...
//
// Runs the same check cycle as the window, on the same Windows services, and
// prints the log as it grows. A check that hits a watched name ends with the
// line "HIT". Exit status: 0, or 2 for a usage error.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "UnitMain.h"
#include "Win32Platform.h"

using namespace oriskel;

namespace {

// Writes the lines the log gains to standard output as UTF-8.
class TLogPrinter : public TControlPeer {
public:
  void PropertyChanged(TControl& control, TProp prop) override {
    if (prop != TProp::Lines) return;
    auto& memo = static_cast<TMemo&>(control);
    const auto& lines = memo.Lines();
    for (std::size_t i = lines.size() - memo.LastAdded(); i < lines.size(); ++i) Print(lines[i]);
  }
  static void Print(const String& line) {
    const std::string utf8 = StringToUtf8(line) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
};

class TConsolePlatform : public TWin32Platform {
public:
  void ShowMessage(const String& text, const String& caption) override { TLogPrinter::Print(caption + u": " + text); }
};

int Usage() {
  std::fputs("usage: oriskel-monitor.exe ADDRESS [--every SECONDS] [--checks N] [--name TEXT]...\n", stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  String address;
  long every = 0, checks = 1;
  std::vector<String> names;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == L"--every" && hasValue) every = std::wcstol(argv[++i], nullptr, 10);
    else if (arg == L"--checks" && hasValue) checks = std::wcstol(argv[++i], nullptr, 10);
    else if (arg == L"--name" && hasValue) names.push_back(FromWide(argv[++i]));
    else if (address.empty() && arg.rfind(L"--", 0) != 0) address = FromWide(arg);
    else return Usage();
  }
  if (address.empty() || every < 0 || checks < 1 || names.size() > 5) return Usage();

  TConsolePlatform platform;
  TFormMain form(platform);
  TLogPrinter printer;
  form.MemoResponse.Peer = &printer;
  form.Edit1.SetText(address);
  for (std::size_t k = 0; k < names.size(); ++k) form.NameSlots()[k]->SetHint(names[k]);

  for (long n = 0; n < checks; ++n) {
    if (n > 0) Sleep(static_cast<DWORD>(every * 1000));
    if (form.CheckDat()) TLogPrinter::Print(u"HIT");
  }
  return 0;
}
