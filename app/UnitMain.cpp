#include "UnitMain.h"

#include <memory>

#include "IniFile.h"
#include "TextScan.h"

namespace oriskel {

const Char* const kAppTitle = u"Oriskel";
const Char* const kSettingsFileName = u"setting.ini";
const Char* const kDefaultSoundFile = u"wave\\se_c05.wav";

String DropTrailingSlash(const String& s) {
  if (!s.empty() && s.back() == u'/') return s.substr(0, s.size() - 1);
  return s;
}

String CutLastSegment(String& s) {
  const std::size_t slash = s.rfind(u'/');
  if (slash == String::npos) return s;
  String last = s.substr(slash + 1);
  s.resize(slash);
  return last;
}

String ToDatUrl(const String& address) {
  String s = DropTrailingSlash(address);
  const String key = CutLastSegment(s);
  s = DropTrailingSlash(s);
  const String board = CutLastSegment(s);
  s = DropTrailingSlash(s);
  CutLastSegment(s);
  s = DropTrailingSlash(s);
  CutLastSegment(s);
  s = DropTrailingSlash(s);
  const String host = CutLastSegment(s);
  return u"http://" + host + u"/" + board + u"/dat/" + key + u".dat";
}

String NormaliseLineEnds(std::u16string_view text) {
  String out;
  out.reserve(text.size() + text.size() / 16 + 2);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = FindAnyOf(text, start, u'\r', u'\n', u'\0');
    if (end == std::u16string_view::npos) end = text.size();
    out.append(text, start, end - start);
    if (end < text.size() && text[end] == u'\0') {
      if (end > start) out += u"\r\n";  // a NUL ends the text
      break;
    }
    out += u"\r\n";
    start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
  }
  return out;
}

String FormatDateTimeLog(const TClock& clock, TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  String s = clock.FormatShortDate(p.Year, p.Month, p.Day);
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0) s += u" " + clock.FormatLongTime(p.Hour, p.Minute, p.Second);
  return s;
}

TFormMain::TFormMain(TPlatform& platform) : TControl(u"FormMain"), FPlatform(platform) {
  TimerMain.SetInterval(300000);
  FSoundFile = kDefaultSoundFile;
}

void TFormMain::AddLog(const String& text) { MemoResponse.Add(text); }

bool TFormMain::CheckDat() {
  bool result = false;
  if (Edit1.Text().empty()) return false;
  if (!FPlatform.IsOnline()) {
    FPlatform.ShowMessage(u"オフラインです。", kAppTitle);
    return false;
  }
  std::string buffer;
  std::unique_ptr<THttpClient> http = FPlatform.NewHttpClient();
  http->SetRequestHeader(u"User-Agent", u"Monazilla/1.00 (Oriskel/test)");
  http->SetRequestHeader(u"Accept-Language", u"ja");
  http->SetRequestHeader(u"Accept", u"*/*");
  http->SetRequestHeader(u"Connection", u"close");

  const String url = ToDatUrl(Edit1.Text());
  if (url != FDatUrl) {
    FItems.Clear();
    FPrevCount = 0;
    // Keep the list in step with the records even when the download fails.
    if (ListBoxDatItems.Count() != 0) ListBoxDatItems.SetCount(0);
  }

  const TClock& clock = FPlatform.Clock();
  AddLog(FormatDateTimeLog(clock, clock.Now()));
  AddLog(u"  Check Start...");
  try {
    http->Get(url, buffer);
    AddLog(u"  " + http->ResponseStatusLine());
    FDatUrl = url;
    const TDateTime lastModified = http->ResponseLastModified();
    if (lastModified != FLastModified) {
      FItems.ParseText(NormaliseLineEnds(FPlatform.CodePage().Decode(buffer.data(), buffer.size())), false);
      FLastModified = lastModified;
      AddLog(u"  LastModified: " + FormatDateTimeLog(clock, FLastModified));
      AddLog(u"  新着有! レス" + IntToStr(std::int64_t{FPrevCount} + 1) + u" - " + IntToStr(FItems.Count()));
      SearchNames();
      for (TMenuItem* slot : NameSlots()) {
        if (slot->Hint().empty()) continue;
        AddLog(u"  検索: [" + slot->Hint() + u"] " + IntToStr(slot->Tag()) + u"件");
        if (slot->Tag() > 0) result = true;
      }
    } else {
      AddLog(u"  新着無");
    }
    FPrevCount = FItems.Count();
    if (ListBoxDatItems.Count() != FItems.Count()) {
      ListBoxDatItems.SetCount(FItems.Count());
      ListBoxDatItems.SetItemIndex(FItems.Count() - 1);
      ListBoxDatItemsClick();
    }
  } catch (const std::exception& e) {
    AddLog(u"  " + MessageOf(e));
  }
  AddLog(u"  ...End\r\n");
  return result;
}

void TFormMain::SearchNames() {
  std::array<String, 5> find;
  std::array<std::int32_t, 5> hits{};
  const auto slots = NameSlots();
  for (std::size_t k = 0; k < slots.size(); ++k) find[k] = slots[k]->Hint();
  for (std::int32_t i = FPrevCount; i < FItems.Count(); ++i) {
    const String& name = FItems.Items(i).Name;
    for (std::size_t k = 0; k < find.size(); ++k)
      if (!find[k].empty() && name.find(find[k]) != String::npos) ++hits[k];
  }
  for (std::size_t k = 0; k < slots.size(); ++k) slots[k]->SetTag(hits[k]);
}

String TFormMain::SettingsPath() const { return FPlatform.ExeFolder() + kSettingsFileName; }

void TFormMain::LoadSettings() {
  TMemIniFile ini(SettingsPath(), FPlatform.Files(), FPlatform.CodePage());
  ini.Load();
  SetBounds(ini.ReadInteger(u"window", u"left", Left()), Top(), Width(), Height());
  SetBounds(Left(), ini.ReadInteger(u"window", u"top", Top()), Width(), Height());
  SetBounds(Left(), Top(), ini.ReadInteger(u"window", u"width", Width()), Height());
  SetBounds(Left(), Top(), Width(), ini.ReadInteger(u"window", u"height", Height()));
  PanelResu.SetBounds(PanelResu.Left(), PanelResu.Top(), ini.ReadInteger(u"window", u"panelL", PanelResu.Width()),
                      PanelResu.Height());
  MemoResponse.SetBounds(MemoResponse.Left(), MemoResponse.Top(), MemoResponse.Width(),
                         ini.ReadInteger(u"window", u"log_height", MemoResponse.Height()));
  Edit1.SetText(ini.ReadString(u"dat", u"url", Edit1.Text()));
  // The interval is unsigned: a stored -1 means 4294967295 ms.
  TimerMain.SetInterval(static_cast<std::uint32_t>(
      ini.ReadInteger(u"timer", u"interval", static_cast<std::int32_t>(TimerMain.Interval()))));
  FSoundFile = ini.ReadString(u"sound", u"name", FSoundFile);
  const auto slots = NameSlots();
  for (std::size_t k = 0; k < slots.size(); ++k)
    slots[k]->SetHint(ini.ReadString(u"find", u"name" + IntToStr(static_cast<int>(k) + 1), slots[k]->Hint()));
}

void TFormMain::SaveSettings() {
  TMemIniFile ini(SettingsPath(), FPlatform.Files(), FPlatform.CodePage());
  ini.Load();
  ini.WriteInteger(u"window", u"left", Left());
  ini.WriteInteger(u"window", u"top", Top());
  ini.WriteInteger(u"window", u"width", Width());
  ini.WriteInteger(u"window", u"height", Height());
  ini.WriteInteger(u"window", u"panelL", PanelResu.Width());
  ini.WriteInteger(u"window", u"log_height", MemoResponse.Height());
  ini.WriteString(u"dat", u"url", Edit1.Text());
  ini.WriteInteger(u"timer", u"interval", static_cast<std::int32_t>(TimerMain.Interval()));
  ini.WriteString(u"sound", u"name", FSoundFile);
  const auto slots = NameSlots();
  for (std::size_t k = 0; k < slots.size(); ++k)
    ini.WriteString(u"find", u"name" + IntToStr(static_cast<int>(k) + 1), slots[k]->Hint());
  ini.UpdateFile();
}

}  // namespace oriskel
