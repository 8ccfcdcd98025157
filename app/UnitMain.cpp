#include "UnitMain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "DatMove.h"
#include "IniFile.h"
#include "QuietHours.h"
#include "NextSearch.h"
#include "TextScan.h"
#include "ThreadEnd.h"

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

namespace {

bool StartsWithHttps(const String& address) {
  static const std::u16string_view kHttps = u"https://";
  if (address.size() < kHttps.size()) return false;
  for (std::size_t i = 0; i < kHttps.size(); ++i) {
    Char c = address[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
    if (c != kHttps[i]) return false;
  }
  return true;
}

}  // namespace

String ToDatUrl(const String& address, bool keepHttps) {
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
  const Char* const scheme = keepHttps && StartsWithHttps(address) ? u"https://" : u"http://";
  return scheme + host + u"/" + board + u"/dat/" + key + u".dat";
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

String DownloadTooLargeMessage(std::size_t maxBytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const String size = maxBytes % kMiB == 0 ? IntToStr(static_cast<std::int64_t>(maxBytes / kMiB)) + u" MiB"
                                           : IntToStr(static_cast<std::int64_t>(maxBytes)) + u" bytes";
  return u"Download stopped: the answer is larger than " + size;
}

String DownloadDeadlineMessage(std::uint32_t deadlineMs) {
  const String time = deadlineMs % 1000 == 0 ? IntToStr(deadlineMs / 1000) + u" s" : IntToStr(deadlineMs) + u" ms";
  return u"Download stopped: no complete answer within " + time;
}

String FormatDateTimeLog(const TClock& clock, TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  String s = clock.FormatShortDate(p.Year, p.Month, p.Day);
  if (p.Hour != 0 || p.Minute != 0 || p.Second != 0) s += u" " + clock.FormatLongTime(p.Hour, p.Minute, p.Second);
  return s;
}

String DatItemRowText(const TIRDatItems& items, int index) {
  if (index < 0) return u"---";
  const TIRDatItem& r = items.Items(index);
  return IntToStr(std::int64_t{index} + 1) + u" : " + r.Name + u"[" + r.Mail + u"] " + r.Date + u" " + r.Line;
}

namespace {

// Whether a 206 reply's Content-Range ("bytes 10-99/100") says its body is
// the bytes from `first` to the end of the dat.
bool RangeAnswers(const String& contentRange, std::size_t first, std::size_t bodySize) {
  const std::u16string_view unit = u"bytes ";
  if (contentRange.compare(0, unit.size(), unit) != 0) return false;
  std::size_t pos = unit.size();
  const auto number = [&](std::uint64_t& value) {
    const std::size_t from = pos;
    value = 0;
    while (pos < contentRange.size() && contentRange[pos] >= u'0' && contentRange[pos] <= u'9' &&
           value < (std::uint64_t{1} << 60))
      value = value * 10 + static_cast<std::uint64_t>(contentRange[pos++] - u'0');
    return pos > from;
  };
  std::uint64_t start = 0, last = 0, total = 0;
  if (!number(start) || pos >= contentRange.size() || contentRange[pos++] != u'-' || !number(last)) return false;
  if (start != first || bodySize == 0 || last != start + bodySize - 1) return false;
  if (pos >= contentRange.size() || contentRange[pos++] != u'/') return false;
  if (pos < contentRange.size() && contentRange[pos] == u'*' && pos + 1 == contentRange.size()) return true;
  return number(total) && pos == contentRange.size() && total == last + 1;
}

}  // namespace

// One check's download and parse. Made and read on the window's thread; Run
// may go on another thread in between, and then touches only the job.
struct TCheckJob {
  std::unique_ptr<THttpClient> Http;
  const TCodePage* CodePage = nullptr;
  String Url;
  TDateTime KnownLastModified = 0;
  TDownloadLimits Limits;
  // Whether a dat that was parsed is kept for delta downloads, and the one
  // kept (the bytes FItems came from): on return, the copy that goes with
  // the records after this check.
  bool KeepCopy = false;
  std::unique_ptr<TDatCopy> Copy;
  // The thread when it changed: all of it (Parsed), or the records that
  // follow the known ones (Appended).
  TIRDatItems Items;
  // Redirects to the same dat on another host, port or scheme are followed
  // (FollowMoves); a dat that fell off the board is looked for (DetectEnd):
  // two 404s in a row after an answer, or a redirect into the archive.
  bool FollowMoves = false;
  bool DetectEnd = false;
  // With DetectEnd: a download of this thread was answered before; the
  // checks in a row before this one that found it missing; the thread is
  // known to have fallen (its final copy was fetched already).
  bool ThreadFetched = false;
  std::int32_t NotFoundBefore = 0;
  bool AlreadyFallen = false;
  static constexpr int kMaxMoves = 2;

  // Lines logged before the status line: each move followed, and the answer
  // that told the thread fell.
  std::vector<String> Notes;
  // The address the dat answered from after moves; empty when it did not
  // move (or the check ended elsewhere).
  String MovedTo;
  bool NotFound = false;   // the dat answered 404
  bool FellOff = false;    // this check found the thread fallen
  bool FinalCopy = false;  // what was downloaded is the fallen thread's final copy

  bool Downloaded = false;
  bool Parsed = false;
  bool Appended = false;
  String StatusLine;
  TDateTime LastModified = 0;
  std::optional<String> Error;  // where the download or the parse failed

  void Run() {
    try {
      Begun = std::chrono::steady_clock::now();
      At = Url;
      std::string buffer;
      // Redirects and 404s come back as answers, to be looked at here.
      const bool reading = FollowMoves || DetectEnd;
      if (reading) Http->SetAcceptAnyStatus(true);
      bool ranged = Copy && KeepCopy;
      std::size_t first = 0;
      if (ranged) {
        // The copy's last line is asked for again with what follows it: a
        // reply that repeats it byte for byte continues the copy. A rewrite
        // that kept an LF at the copy's last byte does not pass for growth.
        const std::string& kept = Copy->Bytes;
        const std::size_t lineEnd = kept.size() >= 2 ? kept.rfind('\n', kept.size() - 2) : std::string::npos;
        first = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        Http->SetRangeStart(first);
      }
      Http->Get(At, buffer);
      if (reading && !FollowAnswer(buffer, ranged)) return;
      if (ranged) {
        const std::string& kept = Copy->Bytes;
        const int status = Http->ResponseStatusCode();
        const std::size_t repeated = kept.size() - first;
        if (status == 206 && buffer.size() >= repeated && buffer.compare(0, repeated, kept, first, repeated) == 0 &&
            RangeAnswers(Http->ResponseHeader(u"Content-Range"), first, buffer.size())) {
          Answered();
          if (LastModified != KnownLastModified) AppendTail(buffer, repeated);
          return;
        }
        if (status != 200) {
          // Rewritten (a 206 of other bytes, or a 416: the dat now ends
          // before the copy's last line starts): the whole dat again,
          // within what is left of the deadline.
          Http->SetRangeStart(std::nullopt);
          SpendLimits();
          std::string().swap(buffer);
          Http->Get(At, buffer);
          if (reading) Pass(false);
        }
      }
      Answered();
      if (LastModified != KnownLastModified) ParseWhole(buffer);
    } catch (const std::exception& e) {
      Error = MessageOf(e);
    }
  }

private:
  std::chrono::steady_clock::time_point Begun;
  String At;  // the address of the latest request

  // The downloads that follow get what is left of the deadline.
  void SpendLimits() {
    if (Limits.DeadlineMs == 0) return;
    const auto spent = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Begun).count());
    TDownloadLimits rest = Limits;
    rest.SpentMs = static_cast<std::uint32_t>(std::min<std::uint64_t>(spent, Limits.DeadlineMs));
    Http->SetLimits(rest);
  }

  // Throws the status line of an answer that is no success, as the client
  // does itself unless every status is accepted.
  void Pass(bool ranged) const {
    const int code = Http->ResponseStatusCode();
    if ((code >= 200 && code <= 299) || (ranged && code == 416)) return;
    throw Exception(Http->ResponseStatusLine());
  }

  // Looks at the answer to the dat's request: follows moves, notices the
  // thread's fall (then fetches its final copy and returns false: the check
  // has done its work) and throws the status line of any other answer that
  // is no success. True when the answer in `buffer` is the dat's.
  bool FollowAnswer(std::string& buffer, bool& ranged) {
    for (int moves = 0;; ++moves) {
      const int code = Http->ResponseStatusCode();
      if (IsRedirectStatus(code)) {
        const String to = ResolveLocation(At, Http->ResponseHeader(u"Location"));
        const TRedirectKind kind = ClassifyRedirect(At, to);
        if (kind == TRedirectKind::Fallen && DetectEnd && !AlreadyFallen) {
          Notes.push_back(u"  " + Http->ResponseStatusLine());
          FellOff = true;
          FetchFinalCopy(to, buffer);
          return false;
        }
        if (kind != TRedirectKind::Moved || !FollowMoves || moves == kMaxMoves)
          throw Exception(Http->ResponseStatusLine());
        Notes.push_back(u"  移転: " + At + u" → " + to);
        At = to;
        // A copy kept for delta downloads belongs to the old address.
        Copy.reset();
        ranged = false;
        Http->SetRangeStart(std::nullopt);
        SpendLimits();
        std::string().swap(buffer);
        Http->Get(At, buffer);
        continue;
      }
      if (code == 404 && DetectEnd) {
        NotFound = true;
        if (ThreadFetched && NotFoundBefore >= 1 && !AlreadyFallen) {
          Notes.push_back(u"  " + Http->ResponseStatusLine());
          FellOff = true;
          FetchFinalCopy(OysterDatUrl(At), buffer);
          return false;
        }
      }
      Pass(ranged);
      if (At != Url) MovedTo = At;
      return true;
    }
  }

  // One download of a fallen thread's final copy, checked like the dat's.
  void FetchFinalCopy(const String& url, std::string& buffer) {
    Copy.reset();
    KeepCopy = false;
    if (url.empty()) return;
    At = url;
    Http->SetRangeStart(std::nullopt);
    SpendLimits();
    std::string().swap(buffer);
    Http->Get(At, buffer);
    Pass(false);
    FinalCopy = true;
    Answered();
    if (LastModified != KnownLastModified) ParseWhole(buffer);
  }

  void Answered() {
    StatusLine = Http->ResponseStatusLine();
    LastModified = Http->ResponseLastModified();
    Downloaded = true;
  }

  // Whether the bytes of a parsed dat can be kept and continued: whole lines
  // only, and no NUL (the text ends at one).
  static bool Continuable(const std::string& bytes, std::size_t from) {
    return bytes.size() > from && bytes.back() == '\n' && bytes.find('\0', from) == std::string::npos;
  }

  void ParseWhole(std::string& buffer) {
    String text = NormaliseLineEnds(CodePage->Decode(buffer.data(), buffer.size()));
    Copy.reset();
    if (KeepCopy && Continuable(buffer, 0)) Copy = std::make_unique<TDatCopy>(TDatCopy{At, std::move(buffer)});
    std::string().swap(buffer);
    Items.ParseText(text, false);
    Parsed = true;
  }

  // `reply` repeats the copy's last `repeated` bytes, then brings the lines
  // after it: those are parsed on their own and the copy grows by them.
  void AppendTail(const std::string& reply, std::size_t repeated) {
    const String text = NormaliseLineEnds(CodePage->Decode(reply.data() + repeated, reply.size() - repeated));
    Items.ParseText(text, false);
    Appended = true;
    if (reply.size() == repeated) return;
    if (!Continuable(reply, repeated)) {
      Copy.reset();
      return;
    }
    Copy->Bytes.append(reply, repeated, std::string::npos);
  }
};

TFormMain::TFormMain(TPlatform& platform) : TForm(u"FormMain"), FPlatform(platform) {
  Application.Title = kAppTitle;
  Application.MainForm = this;
  Application.OnMinimize = [this] { AppEventsMinimize(); };
  Application.OnEndSession = [this] { AppEventsEndSession(); };
  Caption = kAppTitle;
  // Started hidden: only the tray icon shows until the user opens the window.
  SetVisible(false);
  SetBounds(0, 0, 896, 504);

  Edit1.SetParent(this);
  Edit1.Align = TAlign::Top;
  Edit1.Margin = 3;
  Edit1.SetBounds(3, 3, 874, 21);
  Edit1.OnKeyPress = [this](Char& key) { Edit1KeyPress(key); };
  Edit1.OnKeyUp = [this](std::uint16_t& key) { Edit1KeyUp(key); };

  StatusBar1.SetParent(this);
  StatusBar1.Align = TAlign::Bottom;
  StatusBar1.SetBounds(0, 443, 880, 22);
  for (int width : {300, 300, 100}) StatusBar1.AddPanel(width);

  PanelList.SetParent(this);
  PanelList.Align = TAlign::Left;
  PanelList.SetBounds(0, 27, 497, 416);

  Splitter1.SetParent(this);
  Splitter1.Align = TAlign::Left;
  Splitter1.SetBounds(497, 27, 7, 416);
  Splitter1.ResizedControl = &PanelList;
  Splitter1.OnMoved = [this] { Splitter1Moved(); };

  PanelResu.SetParent(this);
  PanelResu.Align = TAlign::Client;
  PanelResu.SetBounds(504, 27, 376, 416);
  PanelResu.PopupMenu = &PopupMenuMain;

  HeaderControl1.SetParent(&PanelList);
  HeaderControl1.Align = TAlign::Top;
  HeaderControl1.SetBounds(0, 0, 497, 17);
  HeaderControl1.AddSection(u"No", 30);
  HeaderControl1.AddSection(u"Name", 155, true);
  HeaderControl1.AddSection(u"Mail", 50);
  HeaderControl1.AddSection(u"Date", 140);
  HeaderControl1.AddSection(u"ID", 120);
  HeaderControl1.OnSectionResize = [this] { HeaderControl1SectionResize(); };

  MemoResponse.SetParent(&PanelList);
  MemoResponse.Align = TAlign::Bottom;
  MemoResponse.SetBounds(0, 241, 497, 175);

  Splitter2.SetParent(&PanelList);
  Splitter2.Align = TAlign::Bottom;
  Splitter2.SetBounds(0, 236, 497, 5);
  Splitter2.ResizedControl = &MemoResponse;

  ListBoxDatItems.SetParent(&PanelList);
  ListBoxDatItems.Align = TAlign::Client;
  ListBoxDatItems.ItemHeight = 13;
  ListBoxDatItems.PopupMenu = &PopupMenuMain;
  ListBoxDatItems.OnData = [this](int index) { return ListBoxDatItemsData(index); };
  ListBoxDatItems.OnDrawItem = [this](int index, bool selected, const TRect& rect, TCanvas& canvas) {
    ListBoxDatItemsDrawItem(index, selected, rect, canvas);
  };
  ListBoxDatItems.OnClick = [this] { ListBoxDatItemsClick(); };

  LabelHeader.SetParent(&PanelResu);
  LabelHeader.Align = TAlign::Top;
  LabelHeader.SetBounds(0, 0, 376, 13);
  LabelHeader.SetCaption(u"  ");

  N1.Caption = u"設定";
  popCheckName.Caption = u"名前検索";
  popCheckName.SetHint(u"CHECKする名前");
  const Char* const slotCaptions[5] = {u"名前１", u"名前２", u"名前３", u"名前４", u"名前５"};
  for (std::size_t k = 0; k < 5; ++k) {
    TMenuItem& slot = *NameSlots()[k];
    slot.Caption = slotCaptions[k];
    slot.OnClick = [this](TMenuItem& sender) { pop_name1Click(sender); };
    popCheckName.Add(slot);
  }
  popCheckTime.Caption = u"CHECK時間（分）";
  popCheckTime.SetHint(u"CHECKする時間（分）");
  popCheckTime.OnClick = [this](TMenuItem&) { popCheckTimeClick(); };
  popCheckSound.Caption = u"音";
  popCheckSound.OnClick = [this](TMenuItem&) { popCheckSoundClick(); };
  popSoundTest.Caption = u"音Test";
  popSoundTest.OnClick = [this](TMenuItem&) { popSoundTestClick(); };
  N1.Add(popCheckName);
  N1.Add(popCheckTime);
  N1.Add(popCheckSound);
  N1.Add(popSoundTest);
  N1.Add(popOptions);
  PopupMenuMain.Add(N1);
  CreateSettingsMenu();

  TimerMain.SetInterval(300000);
  TimerMain.OnTimer = [this] { TimerMainTimer(); };
  TimerCheck.SetEnabled(false);
  TimerCheck.SetInterval(kCheckLimits.DeadlineMs);
  TimerCheck.OnTimer = [this] { TimerCheckTimer(); };

  TrayIcon1.SetHint(kAppTitle);
  TrayIcon1.OnClick = [this] { TrayIcon1Click(); };
  TrayIcon1.OnDblClick = [this] { TrayIcon1DblClick(); };
  TrayIcon1.OnBalloonClick = [this] { TrayIcon1BalloonClick(); };

  FSoundFile = kDefaultSoundFile;
  SetClientSize(880, 465);
  RealignTree();
}

void TFormMain::FormCreate() {
  try {
    CreateView();
    FPrevCount = 0;
    FSoundFile = kDefaultSoundFile;
    LoadSettings();
  } catch (const std::exception& e) {
    FPlatform.ShowMessage(MessageOf(e), Application.Title);
  }
}

void TFormMain::FormDestroy() {
  // A running check is dropped: its download ends and nothing waits for it.
  if (const std::shared_ptr<TCheckJob> job = DropCheck()) job->Http->Abort();
  StopNextSearch();
  try {
    if (FSettingsLoaded) SaveSettings();
  } catch (const std::exception& e) {
    FPlatform.ShowMessage(MessageOf(e), Application.Title);
  }
  FView.reset();
  FViewWindow.reset();
  FViewPlace.reset();
}

void TFormMain::CreateView() {
  FViewPlace = std::make_unique<TControl>(u"FView");
  FViewPlace->Align = TAlign::Client;
  FViewPlace->SetParent(&PanelResu);
  PanelResu.Realign();
  FView = std::make_unique<aaedit::TExAAEdit>(FPlatform.ViewServices());
  FViewWindow = FPlatform.NewViewWindow(*FView, *FViewPlace);
  FView->SetBorderStyle(aaedit::absNone);

  FView->SetShowCR(false);
  FView->SetShowEOF(false);
  FView->SetShowExHtmlInt(false);
  FView->SetShowExHtmlStr(false);
  FView->SetShowGrid(false);
  FView->SetShowKeyword(false);
  FView->SetShowLineNo(false);
  FView->SetShowLink(false);
  FView->SetShowRuler(false);
  FView->SetShowSjisErr(false);
  FView->SetShowSpcDbl(false);
  FView->SetShowSpcErr(false);
  FView->SetShowSpcSgl(false);
  FView->SetShowTab(false);
  FView->SetReadOnly(true);
  FView->RefreshView();

  aaedit::TAEFont font;
  font.Name = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // ＭＳ Ｐゴシック
  font.Charset = 128;
  font.Size = 12;
  FView->SetFont(font);
  FView->SetText(u"");
}

void TFormMain::ListBoxDatItemsClick() {
  const int index = ListBoxDatItems.ItemIndex();
  if (index < 0 || index >= FItems.Count()) return;
  const TIRDatItem& r = FItems.Items(index);
  LabelHeader.SetCaption(IntToStr(std::int64_t{r.Index} + 1) + u" \uFF1A" + r.Name + u" [" + r.Mail + u"]\uFF1A" +
                         r.Date + u" " + r.ID);
  if (FView) FView->SetText(r.Body);
}

void TFormMain::Edit1KeyPress(Char& key) {
  if (key == 13) key = 0;  // the edit box never receives the Enter character
}

void TFormMain::Edit1KeyUp(std::uint16_t& key) {
  if (key != 13) return;
  StartCheck(false);  // a check started by hand never plays the sound
  TimerMain.SetEnabled(false);
  TimerMain.SetEnabled(true);
}

void TFormMain::TrayIcon1Click() {
  Application.Restore();
  Show();
  BringToFront();
}

void TFormMain::TrayIcon1DblClick() { Application.Restore(); }

void TFormMain::AppEventsMinimize() { Hide(); }

void TFormMain::AppEventsEndSession() {
  try {
    if (FSettingsLoaded) SaveSettings();
  } catch (const std::exception& e) {
    FPlatform.ShowMessage(MessageOf(e), Application.Title);
  }
}

String TFormMain::ListBoxDatItemsData(int index) const { return DatItemRowText(FItems, index); }

void TFormMain::ListBoxDatItemsDrawItem(int index, bool selected, const TRect& rect, TCanvas& canvas) const {
  if (index < 0 || index >= FItems.Count()) return;
  const TIRDatItem& r = FItems.Items(index);
  const TColor back = canvas.SysColor(selected ? TSysColor::Highlight : TSysColor::Window);
  const TColor text = canvas.SysColor(selected ? TSysColor::HighlightText : TSysColor::WindowText);
  const TColor line = canvas.SysColor(TSysColor::BtnHighlight);
  canvas.FillRect(rect, back);
  const String cells[5] = {IntToStr(std::int64_t{index} + 1) + u" ", u" " + r.Name, u" " + r.Mail, u" " + r.Date,
                           u" " + r.ID};
  for (int i = 0; i < 5; ++i) {
    const TRect cell{HeaderControl1.SectionLeft(i), rect.Top, HeaderControl1.SectionRight(i), rect.Bottom};
    canvas.TextOut(cell, cells[i], i == 0 ? TTextAlign::Right : TTextAlign::Left, text);
    if (i < 4) canvas.Line(cell.Right - 2, cell.Top, cell.Right - 2, cell.Bottom, line);
    else canvas.Line(rect.Left, cell.Bottom - 1, cell.Right, cell.Bottom - 1, line);
  }
}

void TFormMain::HeaderControl1SectionResize() { ListBoxDatItems.Invalidate(); }

void TFormMain::Splitter1Moved() { ListBoxDatItems.Invalidate(); }

void TFormMain::pop_name1Click(TMenuItem& sender) {
  String text = sender.Hint();
  if (FPlatform.InputQuery(u"名前検索", u"検索文字列入力", text)) sender.SetHint(text);
}

void TFormMain::popCheckTimeClick() {
  String text = IntToStr(TimerMain.Interval() / 60000);
  if (!FPlatform.InputQuery(u"更新間隔（分）", u"更新間隔（分）入力　[1..999]", text)) return;
  const std::int32_t minutes = ParseIniInteger(text).value_or(0);
  if (minutes < 1 || minutes >= 1000) return;
  TimerMain.SetInterval(static_cast<std::uint32_t>(minutes) * 60000u);
  AddLog(u"ChangeTimer: " + text);
}

void TFormMain::popCheckSoundClick() {
  String fileName;
  if (FPlatform.FileExists(FSoundFile)) fileName = FSoundFile;
  if (FPlatform.OpenFileDialog(u"wav|*.wav", fileName)) FSoundFile = fileName;
}

void TFormMain::popSoundTestClick() { PlayWave(FSoundFile); }

void TFormMain::TimerMainTimer() {
  // An ended thread is not asked for again; a new address in the box is.
  if (ThreadHasEnded() && DatUrlOfBox() == FDatUrl) {
    NextSearchTick();
    return;
  }
  StartCheck(true);
}

void TFormMain::PlayWave(const String& path) { FPlatform.PlaySound(path, kPlayWaveFlags); }

namespace {

// The start of a response's body on one line, for a balloon: line breaks
// and runs of blanks become one space; a longer body is cut with "…".
String BodyStart(const String& body, std::size_t maxLength) {
  String out;
  bool blank = false;
  for (Char c : body) {
    if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ' || c == u'\u3000') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += u' ';
    blank = false;
    out += c;
    if (out.size() > maxLength) break;
  }
  if (out.size() > maxLength) {
    out.resize(maxLength - 1);
    if (out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();  // half a pair
    out += u"\u2026";
  }
  return out;
}

}  // namespace

void TFormMain::NotifyHit() {
  if (!InQuietHoursNow()) {
    PlayWave(FSoundFile);
    Application.Restore();
  }
  String title;
  for (TMenuItem* slot : NameSlots()) {
    if (slot->Hint().empty() || slot->Tag() <= 0) continue;
    if (!title.empty()) title += u"\u3001";
    title += slot->Hint() + u" " + IntToStr(slot->Tag()) + u"件";
  }
  String text;
  if (FFirstHit >= 0 && FFirstHit < FItems.Count())
    text = IntToStr(std::int64_t{FFirstHit} + 1) + u" : " + BodyStart(FItems.Items(FFirstHit).Body, 80);
  ShowBalloon(title, text, FFirstHit);
}

bool TFormMain::InQuietHoursNow() const {
  const std::optional<TQuietHours> hours = ParseQuietHours(FQuietHours);
  if (!hours) return false;
  const TDateTimeParts now = DecodeDateTime(FPlatform.Clock().Now());
  return InQuietHours(*hours, now.Hour * 60 + now.Minute);
}

void TFormMain::ShowBalloon(const String& title, const String& text, int responseIndex) {
  if (!FBalloon) return;
  FBalloonResponse = responseIndex;
  FBalloonDatUrl = FDatUrl;
  TrayIcon1.ShowBalloon(title, text);
}

void TFormMain::TrayIcon1BalloonClick() {
  TrayIcon1Click();
  // The response is selected only while the thread it belongs to is shown.
  const int index = FBalloonResponse;
  if (index < 0 || FBalloonDatUrl != FDatUrl || index >= FItems.Count()) return;
  ListBoxDatItems.SetItemIndex(index);
  ListBoxDatItemsClick();
}

void TFormMain::ShowHint(const String& hint) { StatusBar1.SetPanelText(0, GetLongHint(hint)); }

void TFormMain::AddLog(const String& text) { MemoResponse.Add(text); }

std::shared_ptr<TCheckJob> TFormMain::BeginCheck() {
  if (Edit1.Text().empty()) return nullptr;
  if (!FPlatform.IsOnline()) {
    FPlatform.ShowMessage(u"オフラインです。", kAppTitle);
    return nullptr;
  }
  auto job = std::make_shared<TCheckJob>();
  job->Http = FPlatform.NewHttpClient();
  job->Http->SetRequestHeader(u"User-Agent", u"Monazilla/1.00 (Oriskel/test)");
  job->Http->SetRequestHeader(u"Accept-Language", u"ja");
  job->Http->SetRequestHeader(u"Accept", u"*/*");
  job->Http->SetRequestHeader(u"Connection", u"close");
  job->Http->SetLimits(kCheckLimits);
  job->Limits = kCheckLimits;
  job->CodePage = &FPlatform.CodePage();

  job->Url = DatUrlOfBox();
  if (job->Url != FDatUrl) {
    FItems.Clear();
    FPrevCount = 0;
    ClearThreadEnd();
    FThreadFetched = false;
    FNotFoundRow = 0;
    // Keep the list in step with the records even when the download fails.
    if (ListBoxDatItems.Count() != 0) ListBoxDatItems.SetCount(0);
  }
  // Another thread's time stamp says nothing of this one: a new address is
  // read whatever its Last-Modified (two threads of a board often share the
  // second, as a full thread and its next one do).
  job->KnownLastModified = job->Url == FDatUrl ? FLastModified : 0;
  // The kept dat goes with the check and comes back at its end; a check that
  // never ends leaves none, and the next one downloads the whole dat.
  job->KeepCopy = FDeltaDownloads;
  if (FDeltaDownloads && FDatCopy && FDatCopy->Url == job->Url && FDatUrl == job->Url) job->Copy = std::move(FDatCopy);
  FDatCopy.reset();
  job->Items.SetTitle(FItems.Title());
  job->FollowMoves = FFollowRedirects;
  job->DetectEnd = EndDetection();
  job->ThreadFetched = FThreadFetched;
  job->NotFoundBefore = FNotFoundRow;
  job->AlreadyFallen = FThreadFallen && ThreadHasEnded();

  const TClock& clock = FPlatform.Clock();
  AddLog(FormatDateTimeLog(clock, clock.Now()));
  AddLog(u"  Check Start...");
  return job;
}

bool TFormMain::EndCheck(TCheckJob& job) {
  bool result = false;
  try {
    for (const String& note : job.Notes) AddLog(note);
    if (job.Downloaded) {
      AddLog(u"  " + job.StatusLine);
      FDatUrl = job.MovedTo.empty() ? job.Url : job.MovedTo;
      if (!job.MovedTo.empty()) MoveWatch(job.MovedTo);
    }
    FDatCopy = std::move(job.Copy);
    if (job.Error) throw Exception(*job.Error);
    if (job.Parsed || job.Appended) {
      if (job.Parsed) FItems = std::move(job.Items);
      else FItems.Append(std::move(job.Items));
      FLastModified = job.LastModified;
      const TClock& clock = FPlatform.Clock();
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
    // A failed download or parse, or an error in the steps above.
    AddLog(u"  " + MessageOf(e));
  }
  if (EndDetection()) NoteThreadEnd(job);
  AddLog(u"  ...End\r\n");
  return result;
}

namespace {

String EndedTrayTip(const String& reason) { return String(kAppTitle) + u" - スレッド終了: " + reason; }

}  // namespace

String TFormMain::DatUrlOfBox() const {
  const String url = ToDatUrl(Edit1.Text(), FKeepHttps);
  if (FFollowRedirects && !FMovedFrom.empty() && url == FMovedFrom) return FMovedTo;
  return url;
}

void TFormMain::MoveWatch(const String& datUrl) {
  Edit1.SetText(MovePageAddress(Edit1.Text(), datUrl));
  const String derived = ToDatUrl(Edit1.Text(), FKeepHttps);
  FMovedFrom = derived == datUrl ? String() : derived;
  FMovedTo = FMovedFrom.empty() ? String() : datUrl;
}

void TFormMain::NoteThreadEnd(const TCheckJob& job) {
  const bool answered = job.Downloaded && !job.FinalCopy;
  if (answered) FThreadFetched = true;
  FNotFoundRow = job.NotFound ? FNotFoundRow + 1 : 0;
  TThreadEnd end;
  if (job.FellOff) {
    end.Kind = TThreadEndKind::Fallen;
    FThreadFallen = true;
  } else if (answered) {
    end = ThreadEndOf(FItems);
    if (!end.Ended()) ClearThreadEnd();  // it answers as a live thread
  }
  if (end.Ended() && !ThreadHasEnded()) {
    ThreadEnded(end.Reason());
    return;
  }
  if (end.Ended() && end.Reason() != FEndReason) {
    // Ended before, and now for another reason (a full thread fell off).
    FEndReason = end.Reason();
    TrayIcon1.SetHint(EndedTrayTip(FEndReason));
  }
  LogHeldEnd();
}

void TFormMain::ThreadEnded(const String& reason) {
  FEndReason = reason;
  AddLog(u"  スレッド終了: " + reason);
  TrayIcon1.SetHint(EndedTrayTip(reason));
  // The balloon comes after the check's end, so that a hit of the same
  // check does not hide it.
  FEndBalloonDue = true;
  if (FNextThread == 0) return;
  // The search starts once this check's block is complete.
  StopNextSearch();
  FNextSearchOn = true;
  FNextSearchDue = true;
  FNextSearchSince = FPlatform.Clock().Now();
  FSubjectLastModified.clear();
  FNextRefused.clear();
  FNextShown.clear();
}

void TFormMain::ClearThreadEnd() {
  if (!FEndReason.empty()) TrayIcon1.SetHint(kAppTitle);
  FEndReason.clear();
  FThreadFallen = false;
  StopNextSearch();
}

void TFormMain::LogHeldEnd() {
  if (ThreadHasEnded()) AddLog(u"  スレッド終了: " + FEndReason);
}

bool TFormMain::CheckDat() {
  const std::shared_ptr<TCheckJob> job = BeginCheck();
  if (!job) return false;
  job->Run();
  const bool hit = EndCheck(*job);
  AfterCheck();
  return hit;
}

bool TFormMain::StartCheck(bool timed) {
  if (FCheck) return false;
  std::shared_ptr<TCheckJob> job = BeginCheck();
  if (!job) return false;
  FCheck = job;
  FCheckTimed = timed;
  TimerCheck.SetEnabled(true);
  const auto done = [this, job] {
    if (FCheck != job) return;  // ended at its deadline or by closing
    DropCheck();
    if (EndCheck(*job) && FCheckTimed) NotifyHit();
    AfterCheck();
  };
  try {
    FPlatform.RunInBackground([job] { job->Run(); }, done);
  } catch (const std::exception& e) {
    DropCheck();
    AddLog(u"  " + MessageOf(e));
    LogHeldEnd();
    AddLog(u"  ...End\r\n");
    AfterCheck();
  }
  return true;
}

std::shared_ptr<TCheckJob> TFormMain::DropCheck() {
  TimerCheck.SetEnabled(false);
  return std::move(FCheck);
}

void TFormMain::TimerCheckTimer() {
  const std::shared_ptr<TCheckJob> job = DropCheck();
  if (!job) return;
  job->Http->Abort();
  AddLog(u"  " + DownloadDeadlineMessage(kCheckLimits.DeadlineMs));
  LogHeldEnd();
  AddLog(u"  ...End\r\n");
  AfterCheck();
}

// ---------------------------------------------------------------------------
// The next thread's search

namespace {

void SetCheckHeaders(THttpClient& http) {
  http.SetRequestHeader(u"User-Agent", u"Monazilla/1.00 (Oriskel/test)");
  http.SetRequestHeader(u"Accept-Language", u"ja");
  http.SetRequestHeader(u"Accept", u"*/*");
  http.SetRequestHeader(u"Connection", u"close");
}

// Minutes from `since` to now, to the millisecond.
double MinutesSince(const TClock& clock, TDateTime since) {
  return std::round((clock.Now() - since) * 86400000.0) / 60000.0;
}

}  // namespace

void TFormMain::StartNextSearch() {
  if (!FNextSearchOn || FNextJob) return;
  const std::optional<std::int64_t> key = ParseThreadKey(DatKeyOf(FDatUrl));
  const TClock& clock = FPlatform.Clock();
  if (!key) {
    // No number to compare the board's keys with: nothing can be found.
    FNextSearchOn = false;
    AddLog(FormatDateTimeLog(clock, clock.Now()));
    AddLog(u"  次スレ未発見");
    AddLog(u"  ...End\r\n");
    return;
  }
  auto job = std::make_shared<TNextSearchJob>();
  job->SubjectUrl = SubjectUrlOf(FDatUrl);
  job->EndedDatUrl = FDatUrl;
  job->Follow = FNextThread == 2;
  job->CodePage = &FPlatform.CodePage();
  job->SubjectLimits = kSubjectLimits;
  job->DatLimits = kCheckLimits;
  job->EndedPage = Edit1.Text();
  job->Query.EndedKey = *key;
  job->Query.EndedTitle = FItems.Title();
  job->Query.Limit = ThreadLimit(FItems);
  job->Query.NowUnix = clock.UnixTime();
  job->Query.Linked = LinkedNumbers(FItems);
  job->Query.Refused = FNextRefused;
  FNextJob = job;
  const auto done = [this, job] {
    if (FNextJob != job) return;  // stopped meanwhile
    FNextJob.reset();
    if (FCheck) {
      FNextJobDone = job;  // logged after the check's block
      return;
    }
    EndNextSearch(*job);
  };
  try {
    job->Http = FPlatform.NewHttpClient();
    SetCheckHeaders(*job->Http);
    if (!FSubjectLastModified.empty()) job->Http->SetRequestHeader(u"If-Modified-Since", FSubjectLastModified);
    if (job->Follow) {
      job->DatHttp = FPlatform.NewHttpClient();
      SetCheckHeaders(*job->DatHttp);
    }
    FPlatform.RunInBackground([job] { job->Run(); }, done);
  } catch (const std::exception& e) {
    // No client or no background work: logged as the search's failure, and
    // searched again at the next tick.
    FNextJob.reset();
    job->Error = MessageOf(e);
    EndNextSearch(*job);
  }
}

void TFormMain::EndNextSearch(const TNextSearchJob& job) {
  if (!FNextSearchOn) return;
  const TClock& clock = FPlatform.Clock();
  AddLog(FormatDateTimeLog(clock, clock.Now()));
  AddLog(u"  次スレ検索: " + job.SubjectUrl);
  if (job.Answered) AddLog(u"  " + job.StatusLine);
  if (job.Error) AddLog(u"  " + *job.Error);
  if (!job.LastModified.empty()) FSubjectLastModified = job.LastModified;
  bool found = false;
  if (job.Listed) {
    std::vector<String> shown;
    for (std::size_t i = 0; i < ShownNextThreads(job.Ranked); ++i) {
      const TNextCandidate& c = job.Ranked[i];
      shown.push_back(u"  次スレ候補: " + c.Entry.Title + u" (" + IntToStr(c.Score) + u") " + job.PageOf(c));
    }
    if (shown != FNextShown) {
      for (const String& line : shown) AddLog(line);
      FNextShown = shown;
    }
    found = FNextThread == 1 && !shown.empty();
    for (const TNextSearchJob::TRefusal& r : job.Refusals) {
      AddLog(u"  次スレ候補除外: " + job.PageOf(r.Candidate) + u" (" + r.Reason + u")");
      FNextRefused.push_back(r.Candidate.Entry.Key);
    }
    if (job.Chosen) {
      AddLog(u"  次スレへ移動: " + job.PageOf(*job.Chosen));
      found = true;
    }
  }
  const bool givenUp = !found && MinutesSince(clock, FNextSearchSince) >= kNextSearchMinutes;
  if (givenUp) AddLog(u"  次スレ未発見");
  AddLog(u"  ...End\r\n");
  if (found || givenUp) FNextSearchOn = false;
  if (job.Chosen) {
    ShowBalloon(u"次スレへ移動", job.Chosen->Entry.Title, -1);
    MoveToNextThread(job.PageOf(*job.Chosen));
  }
}

void TFormMain::NextSearchTick() {
  if (!FNextSearchOn || FNextJob || FNextJobDone) return;
  const TClock& clock = FPlatform.Clock();
  if (MinutesSince(clock, FNextSearchSince) > kNextSearchMinutes) {
    FNextSearchOn = false;
    AddLog(FormatDateTimeLog(clock, clock.Now()));
    AddLog(u"  次スレ未発見");
    AddLog(u"  ...End\r\n");
    return;
  }
  StartNextSearch();
}

void TFormMain::StopNextSearch() {
  if (const std::shared_ptr<TNextSearchJob> job = std::move(FNextJob)) job->Abort();
  FNextJob.reset();
  FNextJobDone.reset();
  FNextSearchOn = false;
  FNextSearchDue = false;
}

void TFormMain::AfterCheck() {
  if (FEndBalloonDue) {
    FEndBalloonDue = false;
    ShowBalloon(u"スレッド終了: " + FEndReason, FItems.Title(), -1);
  }
  if (const std::shared_ptr<TNextSearchJob> job = std::move(FNextJobDone)) EndNextSearch(*job);
  if (FNextSearchDue) {
    FNextSearchDue = false;
    StartNextSearch();
  }
}

void TFormMain::MoveToNextThread(const String& page) {
  // As a new address typed with Enter, but a timed check: a watched name
  // already in the next thread sounds once.
  Edit1.SetText(page);
  StartCheck(true);
  TimerMain.SetEnabled(false);
  TimerMain.SetEnabled(true);
}

void TFormMain::SearchNames() {
  std::array<String, 5> find;
  std::array<std::int32_t, 5> hits{};
  const auto slots = NameSlots();
  for (std::size_t k = 0; k < slots.size(); ++k) find[k] = slots[k]->Hint();
  const bool skipMarkers = EndDetection();
  FFirstHit = -1;
  for (std::int32_t i = FPrevCount; i < FItems.Count(); ++i) {
    if (skipMarkers && IsEndMarker(FItems.Items(i))) continue;
    const String& name = FItems.Items(i).Name;
    for (std::size_t k = 0; k < find.size(); ++k)
      if (!find[k].empty() && name.find(find[k]) != String::npos) {
        ++hits[k];
        if (FFirstHit < 0) FFirstHit = i;
      }
  }
  for (std::size_t k = 0; k < slots.size(); ++k) slots[k]->SetTag(hits[k]);
}

String TFormMain::SettingsPath() const { return FPlatform.ExeFolder() + kSettingsFileName; }

// Units of the [window] section: left and top are screen coordinates in
// pixels, as the window has them; width, height, panelL and log_height are
// pixels at 96 dots per inch (the design's resolution), so a file opens at
// the same size on a screen of any resolution. At 96 dpi both are the
// window's own pixels. A size read is scaled to the window's resolution
// and a size written is scaled back (ScaleBy: going up and back down
// returns the stored value).
int TFormMain::SizeFromSettings(int stored) const { return ScaleBy(stored, PixelsPerInch(), kDesignDpi); }
int TFormMain::SizeToSettings(int pixels) const { return ScaleBy(pixels, kDesignDpi, PixelsPerInch()); }

}  // namespace oriskel
