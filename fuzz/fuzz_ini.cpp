// The settings reader on any bytes: it must not fail, and a file it has
// written must read back to the same lines and be written again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakePlatform.h"
#include "IniFile.h"

using namespace oriskel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fakes::TMemoryFiles files;
  static const fakes::TIconvCodePage cp;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TMemIniFile ini(u"setting.ini", files, cp);
  ini.SetBytes(bytes);
  ini.ReadInteger(u"timer", u"interval", 300000);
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
