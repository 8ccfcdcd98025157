// The settings file of the main window and the settings menu's items for
// its opt-in keys, both read from one table of keys.
#include <memory>

#include "IniFile.h"
#include "QuietHours.h"
#include "Settings.h"
#include "UnitMain.h"

namespace oriskel {

namespace {

// Loads the window's settings from an ini file, saves them again, and builds the menu items that
// switch the opt-in keys. One table gives a key its section, type, range, captions and the
// functions that get and set it on the form. Loading passes what Read accepts to the setters in
// table order; saving reopens the file and writes what the getters return. The menu entries point
// into the same table, so a click changes the form's field at once, while the file changes when
// SaveSettings runs.
Char Lower(Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c; }

// Folds ASCII A to Z and nothing else, so full-width letters must match exactly. The size check
// first keeps b[i] in range.
bool SameText(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Strips control characters as well as spaces, and U+3000, the full-width space that Japanese
// input produces. Text made up of blanks alone ends with first == last and gives an empty string.
String TrimBlanks(const String& s) {
  const auto blank = [](Char c) { return c <= u' ' || c == u'\u3000'; };
  std::size_t first = 0, last = s.size();
  while (first < last && blank(s[first])) ++first;
  while (last > first && blank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Number and Text leave the half they don't use at 0 or empty, so it can't make two values of one
// setting differ when SaveSettings compares them.
TSettingValue Number(std::int32_t n) { return TSettingValue{n, String()}; }
TSettingValue Text(const String& s) { return TSettingValue{0, s}; }

// A number of the window, read and written through `get` and `set`.
TSetting WindowKey(const Char* key, std::function<int(const TFormMain&)> get,
                   std::function<void(TFormMain&, int)> set) {
  // The two zeros are the default and the maximum, which Read consults for Flag and Choice alone;
  // an integer here is taken as stored. The empty caption list gives the key no menu item.
  return TSetting{u"window", key, TSettingType::Integer, 0, 0,
                  [get](const TFormMain& f) { return Number(get(f)); },
                  [set](TFormMain& f, const TSettingValue& v) { set(f, v.Number); }, {}};
}

// The name lives in the menu item's hint, with no field of its own; the member pointer lets one
// function serve all five slots.
TSetting NameSlot(const Char* key, TMenuItem TFormMain::*slot) {
  return TSetting{u"find", key, TSettingType::Text, 0, 0, [slot](const TFormMain& f) { return Text((f.*slot).Hint()); },
                  [slot](TFormMain& f, const TSettingValue& v) { (f.*slot).SetHint(v.Text); }, {}};
}

// With a maximum of 1, a stored 2 is out of range and reads as the default 0, not as true.
TSetting Flag(const Char* section, const Char* key, bool TFormMain::*field, const Char* caption) {
  return TSetting{section, key, TSettingType::Flag, 0, 1,
                  [field](const TFormMain& f) { return Number(f.*field ? 1 : 0); },
                  [field](TFormMain& f, const TSettingValue& v) { f.*field = v.Number != 0; }, {caption}};
}

// The order here is the order in which values are applied on load and in which menu items appear.
// The setters for the window's bounds change one of the four and pass the current other three, so
// a missing key leaves its own bound alone.
std::vector<TSetting> MakeTable() {
  std::vector<TSetting> t;
  // [window]: left and top in screen pixels; the sizes in pixels at 96 dpi
  // (SizeFromSettings, SizeToSettings).
  t.push_back(WindowKey(
      u"left", [](const TFormMain& f) { return f.Left(); },
      [](TFormMain& f, int v) { f.SetBounds(v, f.Top(), f.Width(), f.Height()); }));
  t.push_back(WindowKey(
      u"top", [](const TFormMain& f) { return f.Top(); },
      [](TFormMain& f, int v) { f.SetBounds(f.Left(), v, f.Width(), f.Height()); }));
  t.push_back(WindowKey(
      u"width", [](const TFormMain& f) { return f.SizeToSettings(f.Width()); },
      [](TFormMain& f, int v) { f.SetBounds(f.Left(), f.Top(), f.SizeFromSettings(v), f.Height()); }));
  t.push_back(WindowKey(
      u"height", [](const TFormMain& f) { return f.SizeToSettings(f.Height()); },
      [](TFormMain& f, int v) { f.SetBounds(f.Left(), f.Top(), f.Width(), f.SizeFromSettings(v)); }));
  t.push_back(WindowKey(
      u"panelL", [](const TFormMain& f) { return f.SizeToSettings(f.PanelResu.Width()); },
      [](TFormMain& f, int v) {
        TPanel& p = f.PanelResu;
        p.SetBounds(p.Left(), p.Top(), f.SizeFromSettings(v), p.Height());
      }));
  t.push_back(WindowKey(
      u"log_height", [](const TFormMain& f) { return f.SizeToSettings(f.MemoResponse.Height()); },
      [](TFormMain& f, int v) {
        TMemo& m = f.MemoResponse;
        m.SetBounds(m.Left(), m.Top(), m.Width(), f.SizeFromSettings(v));
      }));
  // An address put in the box while the window came up, before the load,
  // is newer than the stored one.
  t.push_back(TSetting{u"dat", u"url", TSettingType::Text, 0, 0,
                       [](const TFormMain& f) { return Text(f.Edit1.Text()); },
                       [](TFormMain& f, const TSettingValue& v) {
                         if (f.Edit1.Text().empty()) f.Edit1.SetText(v.Text);
                       },
                       {}});
  t.push_back(Flag(u"dat", u"https", &TFormMain::FKeepHttps, u"https で取得 (https)"));
  t.push_back(Flag(u"dat", u"delta", &TFormMain::FDeltaDownloads, u"差分だけ取得 (delta)"));
  t.push_back(Flag(u"dat", u"redirect", &TFormMain::FFollowRedirects, u"移転先を追う (redirect)"));
  // The interval is unsigned: a stored -1 means 4294967295 ms.
  t.push_back(TSetting{u"timer", u"interval", TSettingType::Integer, 0, 0,
                       [](const TFormMain& f) { return Number(static_cast<std::int32_t>(f.TimerMain.Interval())); },
                       [](TFormMain& f, const TSettingValue& v) {
                         f.TimerMain.SetInterval(static_cast<std::uint32_t>(v.Number));
                       },
                       {}});
  t.push_back(TSetting{u"sound", u"name", TSettingType::Text, 0, 0,
                       [](const TFormMain& f) { return Text(f.FSoundFile); },
                       [](TFormMain& f, const TSettingValue& v) { f.FSoundFile = v.Text; }, {}});
  t.push_back(NameSlot(u"name1", &TFormMain::pop_name1));
  t.push_back(NameSlot(u"name2", &TFormMain::pop_name2));
  t.push_back(NameSlot(u"name3", &TFormMain::pop_name3));
  t.push_back(NameSlot(u"name4", &TFormMain::pop_name4));
  t.push_back(NameSlot(u"name5", &TFormMain::pop_name5));
  t.push_back(Flag(u"thread", u"end", &TFormMain::FDetectEnd, u"スレ終了を検出 (end)"));
  // The captions stand for 1 and 2 by position, so their order and number must agree with the
  // maximum. 0 has no item: it is reached by clicking the checked one.
  t.push_back(TSetting{u"thread", u"next", TSettingType::Choice, 0, 2,
                       [](const TFormMain& f) { return Number(f.FNextThread); },
                       [](TFormMain& f, const TSettingValue& v) { f.FNextThread = v.Number; },
                       {u"次スレを探す (next=1)", u"次スレへ移動 (next=2)"}});
  t.push_back(Flag(u"notify", u"balloon", &TFormMain::FBalloon, u"バルーン通知 (balloon)"));
  t.push_back(TSetting{u"notify", u"quiet", TSettingType::Hours, 0, 0,
                       [](const TFormMain& f) { return Text(f.FQuietHours); },
                       [](TFormMain& f, const TSettingValue& v) { f.FQuietHours = v.Text; },
                       {u"通知しない時間帯... (quiet)"}});
  return t;
}

}  // namespace

// An empty result means "leave the form as it is", and LoadSettings then skips the setter. Integer
// and Text can give that; Flag, Choice and Hours always give a value, so a missing or bad line
// resets those fields.
std::optional<TSettingValue> TSetting::Read(const TMemIniFile& ini) const {
  const std::optional<String> value = ini.ReadValue(Section, Key);
  switch (Type) {
    case TSettingType::Integer: {
      if (!value) return std::nullopt;
      const std::optional<std::int32_t> n = ParseIniInteger(*value);
      if (!n) return std::nullopt;
      return Number(*n);
    }
    case TSettingType::Text:
      if (!value) return std::nullopt;
      return Text(*value);
    case TSettingType::Flag:
    case TSettingType::Choice: {
      // A missing, unreadable or out-of-range number falls back to the default: next=3 exceeds the
      // maximum of 2 and reads as 0.
      const std::optional<std::int32_t> n = value ? ParseIniInteger(*value) : std::nullopt;
      if (!n || *n < 0 || *n > Max) return Number(Default);
      return Number(*n);
    }
    case TSettingType::Hours:
      // An empty value is valid and means no quiet hours; text that doesn't parse is treated the
      // same way.
      if (!value || (!value->empty() && !ParseQuietHours(*value))) return Text(String());
      return Text(*value);
  }
  return std::nullopt;
}

void TSetting::Write(TMemIniFile& ini, const TSettingValue& value) const {
  if (Type == TSettingType::Text || Type == TSettingType::Hours) ini.WriteString(Section, Key, value.Text);
  else ini.WriteInteger(Section, Key, value.Number);
}

// Built on first use and not changed afterwards, so the pointers and references to its entries
// held by FindSetting's callers, the menu entries and the click handlers stay valid.
const std::vector<TSetting>& SettingsTable() {
  static const std::vector<TSetting> table = MakeTable();
  return table;
}

const TSetting* FindSetting(const String& section, const String& key) {
  for (const TSetting& s : SettingsTable())
    if (SameText(s.Section, section) && SameText(s.Key, key)) return &s;
  return nullptr;
}

void TFormMain::LoadSettings() {
  TMemIniFile ini(SettingsPath(), FPlatform.Files(), FPlatform.CodePage());
  ini.Load();
  for (const TSetting& s : SettingsTable())
    if (const std::optional<TSettingValue> value = s.Read(ini)) s.Set(*this, *value);
  // The setters change fields without touching the menu, so the checks and hints are brought up to
  // date once all values are in.
  UpdateSettingsMenu();
  FSettingsLoaded = true;
}

void TFormMain::SaveSettings() {
  TMemIniFile ini(SettingsPath(), FPlatform.Files(), FPlatform.CodePage());
  // The present contents are needed before writing: Read compares against them below, and lines
  // outside the table survive the update.
  ini.Load();
  for (const TSetting& s : SettingsTable()) {
    // With no https line and the field false, Read gives 0, the values agree and no line is added.
    // Once the field is true, 1 differs from 0 and https=1 is written.
    const TSettingValue value = s.Get(*this);
    // An opt-in key the file already answers as the field does keeps its
    // line as it is, or stays away.
    if (s.OptIn() && s.Read(ini) == value) continue;
    s.Write(ini, value);
  }
  ini.UpdateFile();
}

// Run this once: nothing here clears FSettingItems or popOptions, so a second call would add the
// items again.
void TFormMain::CreateSettingsMenu() {
  popOptions.Caption = u"オプション";
  popOptions.SetHint(u"setting.ini の追加キー");
  for (const TSetting& s : SettingsTable()) {
    for (std::size_t k = 0; k < s.Menu.size(); ++k) {
      TSettingItem entry{std::make_unique<TMenuItem>(String(u"pop_") + s.Key), &s,
                         s.Type == TSettingType::Choice ? static_cast<std::int32_t>(k) + 1 : 1};
      // Refers to the heap object, not to the entry, so it stays good after the entry is moved
      // into FSettingItems.
      TMenuItem& item = *entry.Item;
      item.Caption = s.Menu[k];
      item.RadioItem = s.Type == TSettingType::Choice;
      // Copied for the click handler, because the entry is a local that is moved away at the end
      // of the loop body.
      const std::int32_t value = entry.Value;
      if (s.Type == TSettingType::Hours) {
        item.OnClick = [this](TMenuItem&) { popQuietHoursClick(); };
      } else {
        // Choosing the checked value turns the key off; another value
        // replaces it.
        item.OnClick = [this, &s, value](TMenuItem&) {
          s.Set(*this, Number(s.Get(*this).Number == value ? 0 : value));
          UpdateSettingsMenu();
        };
      }
      popOptions.Add(item);
      FSettingItems.push_back(std::move(entry));
    }
  }
  // Refreshing at each opening shows changes made to the fields by other means than these items.
  PopupMenuMain.OnPopup = [this] { UpdateSettingsMenu(); };
  UpdateSettingsMenu();
}

// Does nothing while FSettingItems is empty, so it may run before the menu is built. Hints come
// out as "[dat] https", "[thread] next=2" or "[notify] quiet=23:00-07:00"; an Hours item shows its
// value there and gets no check mark.
void TFormMain::UpdateSettingsMenu() {
  for (TSettingItem& entry : FSettingItems) {
    const TSetting& s = *entry.Setting;
    const TSettingValue value = s.Get(*this);
    String hint = String(u"[") + s.Section + u"] " + s.Key;
    if (s.Type == TSettingType::Hours) {
      hint += u"=" + value.Text;
    } else {
      entry.Item->Checked = value.Number == entry.Value;
      if (s.Type == TSettingType::Choice) hint += u"=" + IntToStr(entry.Value);
    }
    entry.Item->SetHint(hint);
  }
}

// Cancelling or entering a bad time range leaves FQuietHours unchanged; an empty answer clears it.
void TFormMain::popQuietHoursClick() {
  String text = FQuietHours;
  if (!FPlatform.InputQuery(u"通知しない時間帯", u"HH:MM-HH:MM　（例 23:00-07:00、空欄で無し）", text)) return;
  const String hours = TrimBlanks(text);
  // The same test as in Read, so hours accepted here are accepted again on the next load.
  if (!hours.empty() && !ParseQuietHours(hours)) {
    FPlatform.ShowMessage(u"時間帯は HH:MM-HH:MM の形で入力してください（例 23:00-07:00）。\r\n入力: " + text,
                          Application.Title);
    return;
  }
  FQuietHours = hours;
  UpdateSettingsMenu();
}

}  // namespace oriskel
