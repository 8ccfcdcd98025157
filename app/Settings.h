// The keys of "setting.ini", each declared once: its section, key, type,
// default and the field it fills. Loading, saving and the settings menu all
// read this table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Types.h"

namespace oriskel {

class TFormMain;
class TMemIniFile;

enum class TSettingType {
  // A number or a text the program always writes; an absent key (or, for a
  // number, one that is no integer) leaves the field as it is.
  Integer,
  Text,
  // Opt-in keys: an absent or broken value gives the default, and the key is
  // written only when the field no longer says what the file says, so a
  // file that never named them keeps its bytes.
  Flag,    // 0 or 1
  Choice,  // 0 to Max
  Hours,   // quiet hours, "HH:MM-HH:MM" or empty
};

struct TSettingValue {
  std::int32_t Number = 0;
  String Text;
  bool operator==(const TSettingValue& o) const { return Number == o.Number && Text == o.Text; }
};

struct TSetting {
  const Char* Section;
  const Char* Key;
  TSettingType Type;
  // Opt-in keys: the value of an absent or broken key, and the highest value
  // a Choice takes.
  std::int32_t Default = 0;
  std::int32_t Max = 1;
  std::function<TSettingValue(const TFormMain&)> Get;
  std::function<void(TFormMain&, const TSettingValue&)> Set;
  // Captions in the settings menu: one for a Flag (a check item) or for
  // Hours (an item that asks), one for each value from 1 to Max of a Choice
  // (radio items). None: not in the menu.
  std::vector<const Char*> Menu;

  bool OptIn() const { return Type == TSettingType::Flag || Type == TSettingType::Choice || Type == TSettingType::Hours; }
  // The value the file gives the key: none when the field is to stay as it
  // is (a key of today's that is absent or no integer).
  std::optional<TSettingValue> Read(const TMemIniFile& ini) const;
  void Write(TMemIniFile& ini, const TSettingValue& value) const;
};

// Every key, in the order the file is read and written.
const std::vector<TSetting>& SettingsTable();
// The row of section and key (any letter case), or null.
const TSetting* FindSetting(const String& section, const String& key);

}  // namespace oriskel
