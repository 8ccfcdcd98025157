// The settings reader on any bytes: it must not fail, and a file it has
// written must read back to the same lines and be written again unchanged.
// Every key of the settings table reads a value in its range (an opt-in
// number from 0 to its maximum, quiet hours empty or well formed).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakePlatform.h"
#include "IniFile.h"
#include "QuietHours.h"
#include "Settings.h"

using namespace oriskel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fakes::TMemoryFiles files;
  static const fakes::TIconvCodePage cp;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TMemIniFile ini(u"setting.ini", files, cp);
  ini.SetBytes(bytes);
  ini.ReadInteger(u"timer", u"interval", 300000);
  for (const TSetting& s : SettingsTable()) {
    const std::optional<TSettingValue> value = s.Read(ini);
    if (!s.OptIn()) continue;
    if (!value) std::abort();  // an opt-in key always gives a value
    if ((s.Type == TSettingType::Flag || s.Type == TSettingType::Choice) && (value->Number < 0 || value->Number > s.Max))
      std::abort();
    if (s.Type == TSettingType::Hours && !value->Text.empty() && !ParseQuietHours(value->Text)) std::abort();
  }
  ini.ReadString(u"find", u"name1", u"");
  ini.WriteInteger(u"window", u"left", -5);
  ini.WriteString(u"find", u"name1", u"\u89B3\u6E2C\u8005");
  const std::string once = ini.GetBytes();

  TMemIniFile again(u"setting.ini", files, cp);
  again.SetBytes(once);
  if (again.Lines() != ini.Lines()) std::abort();
  if (again.GetBytes() != once) std::abort();
  if (again.ReadInteger(u"WINDOW", u"LEFT", 0) != -5) std::abort();
  return 0;
}
