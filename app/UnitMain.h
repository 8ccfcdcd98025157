// The main window's state and the work it does without drawing: the check
// cycle, the name search and the settings file. The window layer wires the
// controls below to real windows and calls these operations from its events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AAEdit.h"
#include "Controls.h"
#include "DateTime.h"
#include "Platform.h"
#include "Settings.h"
#include "UnitDatItem.h"

namespace oriskel {

extern const Char* const kAppTitle;         // "Oriskel"
extern const Char* const kSettingsFileName;  // "setting.ini"
extern const Char* const kDefaultSoundFile;  // "wave\se_c05.wav"

// The dat address of a thread page address: scheme://host/a/b/board/key/
// gives http://host/board/dat/key.dat. With `keepHttps`, an address that
// starts with "https://" (any letter case) gives https://host/board/dat/key.dat.
String ToDatUrl(const String& address, bool keepHttps = false);
// Cuts the text after the last "/" off `s` and returns it; without "/" returns
// all of `s` and leaves `s` as it is.
String CutLastSegment(String& s);
String DropTrailingSlash(const String& s);

// Ends every line with CR LF, the last included: CR LF, a lone CR and a lone
// LF each end a line, and a NUL ends the text.
String NormaliseLineEnds(std::u16string_view text);

// Sound flags of PlayWave: SND_FILENAME | SND_ASYNC.
constexpr std::uint32_t kPlayWaveFlags = 0x00020001;

// Text of a list row, as the list reports it.
String DatItemRowText(const TIRDatItems& items, int index);

// The bounds of a check's download. A dat of 1000 long responses is about
// 1 MB, and the board stops a thread at 1000: 32 MiB leaves a wide margin
// and stays small for a 32-bit process (the text is held twice, as bytes and
// as UTF-16, while it is parsed). Two minutes bring 1 MB in even at 70 kbit/s.
constexpr TDownloadLimits kCheckLimits{std::size_t{32} << 20, 120000};

struct TCheckJob;
struct TNextSearchJob;

// The bounds of a subject.txt download: a board's list of a few thousand
// threads is well below 1 MiB; the check's deadline.
constexpr TDownloadLimits kSubjectLimits{std::size_t{4} << 20, kCheckLimits.DeadlineMs};
// How long an ended thread's next thread is searched for, at each tick of
// TimerMain, before the search gives up.
constexpr double kNextSearchMinutes = 60;

// The bytes of the dat the records were last parsed from, kept for the delta
// downloads of its address: the next check asks for its last line and what
// follows.
struct TDatCopy {
  String Url;
  std::string Bytes;  // ends with LF and holds no NUL
};

class TFormMain : public TForm {
public:
  explicit TFormMain(TPlatform& platform);
  virtual ~TFormMain() = default;

  // Window life: FormCreate when the window exists, FormDestroy as it goes.
  // Errors are shown in a message box and end the handler. The window
  // answers other programs before FormCreate has read the settings: until
  // they were read, FormDestroy and a session end write nothing (their
  // values are still the defaults, not the user's).
  void FormCreate();
  void FormDestroy();

  // One check of the watched thread, done here and now; true when a search
  // string was hit among the new responses.
  bool CheckDat();
  // Starts a check whose download and parse run away from the window's
  // thread; it logs, lists and searches as CheckDat does when it ends. A
  // `timed` check that hits plays the sound and restores the window. While a
  // check runs no second one starts: false then, and when nothing started.
  bool StartCheck(bool timed);
  bool Checking() const { return FCheck != nullptr; }
  // The running check's download passed kCheckLimits' deadline: it is
  // aborted and the check ends as a failed download.
  void TimerCheckTimer();
  // Counts the hits of the five search strings among the new records (with
  // end detection on, a thread's end marker lines count for none).
  void SearchNames();
  void AddLog(const String& text);

  // The watched thread has ended (full, stopped, moved or fallen off the
  // board): called once, on the window's thread, when a check first finds
  // it, as the last step of that check before its "  ...End" line. It logs
  // "  スレッド終了: " + reason, says so in the tray icon's tip and makes
  // ThreadHasEnded true, which stops the timed checks of that dat (Enter
  // still checks by hand, and each such check logs the end line again while
  // the end holds). A new address starts afresh. With "[thread] next=1|2"
  // it also asks for the next thread's search (see NextSearching). A
  // descendant that does more when a thread ends calls this first.
  virtual void ThreadEnded(const String& reason);
  // With end detection on: the watched thread has ended, as found by a check
  // of the address it still has.
  bool ThreadHasEnded() const { return EndDetection() && !FEndReason.empty(); }
  // Whether checks look for the thread's end: "[thread] end=1", or a next
  // thread search ("[thread] next=1|2").
  bool EndDetection() const { return FDetectEnd || FNextThread != 0; }
  // With "[thread] next=1|2": the ended thread's next thread is searched
  // for, on the board's subject.txt, once the check that found the end has
  // ended and again at each tick of TimerMain while nothing was found, for
  // up to kNextSearchMinutes. Each search logs a block of its own: the
  // candidates worth showing ("  次スレ候補: "), with next=2 the candidates
  // whose dat did not pass ("  次スレ候補除外: ") and the move
  // ("  次スレへ移動: "), which puts the next thread's page address in the
  // box and checks it at once, as a timed check. With next=1 the search
  // ends once it showed candidates, with next=2 once it moved; after
  // kNextSearchMinutes without that it logs "  次スレ未発見" and ends.
  bool NextSearching() const { return FNextSearchOn; }
  // A search's downloads are running.
  bool NextSearchRunning() const { return FNextJob != nullptr; }
  // The dat address the box's page address leads to: ToDatUrl, or where the
  // dat was found to have moved.
  String DatUrlOfBox() const;

  void LoadSettings();
  // Throws Exception when the file cannot be written.
  void SaveSettings();
  String SettingsPath() const;
  // A stored window size (pixels at 96 dpi) in the window's pixels now, and
  // back.
  int SizeFromSettings(int stored) const;
  int SizeToSettings(int pixels) const;

  // Handlers.
  void Edit1KeyPress(Char& key);
  void Edit1KeyUp(std::uint16_t& key);
  void TrayIcon1Click();
  void TrayIcon1DblClick();
  void AppEventsMinimize();
  // The session ends: the settings are written now, as the process may not
  // live to see its window destroyed.
  void AppEventsEndSession();
  String ListBoxDatItemsData(int index) const;
  void ListBoxDatItemsDrawItem(int index, bool selected, const TRect& rect, TCanvas& canvas) const;
  void HeaderControl1SectionResize();
  void Splitter1Moved();
  // Shows the selected response in the detail pane.
  virtual void ListBoxDatItemsClick();
  void pop_name1Click(TMenuItem& sender);
  void popCheckTimeClick();
  void popCheckSoundClick();
  void popSoundTestClick();
  void TimerMainTimer();
  void PlayWave(const String& path);
  // With FBalloon: a tray balloon without a sound of its own; a click on it
  // brings the window back and selects response `responseIndex` (0-based;
  // -1: none) of the thread watched now. Without FBalloon nothing.
  void ShowBalloon(const String& title, const String& text, int responseIndex);
  void TrayIcon1BalloonClick();
  // Whether the clock is within the quiet hours set (none set: false).
  bool InQuietHoursNow() const;
  // The settings menu's check items show the fields' values.
  void UpdateSettingsMenu();
  // Asks for the quiet hours; a malformed entry is refused with a message
  // and the old value stays.
  void popQuietHoursClick();
  // Shows a hint (of the highlighted menu item) in the status bar.
  void ShowHint(const String& hint);

  TApplication Application;

  // Controls, in the order they are placed.
  TEdit Edit1{u"Edit1"};
  TStatusBar StatusBar1{u"StatusBar1"};
  TPanel PanelList{u"PanelList"};
  TSplitter Splitter1{u"Splitter1"};
  TPanel PanelResu{u"PanelResu"};
  THeaderControl HeaderControl1{u"HeaderControl1"};
  TMemo MemoResponse{u"MemoResponse"};
  TSplitter Splitter2{u"Splitter2"};
  TListBox ListBoxDatItems{u"ListBoxDatItems"};
  TLabel LabelHeader{u"LabelHeader"};
  // Where the layout puts the detail pane's view: what LabelHeader leaves of
  // PanelResu. Made with the view.
  std::unique_ptr<TControl> FViewPlace;

  TPopupMenu PopupMenuMain{u"PopupMenuMain"};
  TMenuItem N1{u"N1"}, popCheckName{u"popCheckName"};
  TMenuItem pop_name1{u"pop_name1"}, pop_name2{u"pop_name2"}, pop_name3{u"pop_name3"},
      pop_name4{u"pop_name4"}, pop_name5{u"pop_name5"};
  TMenuItem popCheckTime{u"popCheckTime"}, popCheckSound{u"popCheckSound"}, popSoundTest{u"popSoundTest"};
  // The submenu of the opt-in keys of the settings file, one item for each
  // caption in the settings table.
  TMenuItem popOptions{u"popOptions"};
  struct TSettingItem {
    std::unique_ptr<TMenuItem> Item;
    const TSetting* Setting;
    std::int32_t Value;  // the value a check item stands for
  };
  std::vector<TSettingItem> FSettingItems;
  TTimer TimerMain{u"TimerMain"};
  // Runs while a started check waits for its download: the deadline.
  TTimer TimerCheck{u"TimerCheck"};
  TTrayIcon TrayIcon1{u"TrayIcon1"};

  // The five search slots in order: the hint is the search string, the tag
  // the latest hit count.
  std::array<TMenuItem*, 5> NameSlots() { return {&pop_name1, &pop_name2, &pop_name3, &pop_name4, &pop_name5}; }

  // State (read by tests and the window layer).
  TIRDatItems FItems;
  std::int32_t FPrevCount = 0;
  String FDatUrl;
  String FSoundFile;
  TDateTime FLastModified = 0;
  // Opt-in keys of [dat]: "https" keeps an https page address's scheme for
  // the dat; "delta" asks only for what changed once a dat is known.
  bool FKeepHttps = false;
  bool FDeltaDownloads = false;
  // [dat] "redirect": a redirect to the same dat on another host, port or
  // scheme moves the watch there. [thread] "end": the thread's end is looked
  // for and ends the timed checks; "next" (0, 1 or 2): 1 searches the next
  // thread when it ended, 2 also switches to it (either needs the end).
  bool FFollowRedirects = false;
  bool FDetectEnd = false;
  int FNextThread = 0;
  // The watched thread's end as the log gives it ("1000超", "dat落ち"),
  // empty while none was found. Not stored.
  String FEndReason;
  // [notify] "balloon": a tray balloon on a timed check's hit. "quiet":
  // the hours ("HH:MM-HH:MM") in which a hit plays nothing and restores
  // nothing; empty for none.
  bool FBalloon = false;
  String FQuietHours;
  // The response the last balloon named, in the thread of FBalloonDatUrl.
  int FBalloonResponse = -1;
  String FBalloonDatUrl;
  // ThreadEnded asks for the end's balloon, shown once the check has ended.
  bool FEndBalloonDue = false;
  // The first new record a search string was found in by SearchNames (-1:
  // none).
  std::int32_t FFirstHit = -1;
  // With FDeltaDownloads: the dat FItems were parsed from (null when none is
  // kept; handed to the running check meanwhile).
  std::unique_ptr<TDatCopy> FDatCopy;
  // The detail pane's read-only character-art view and its window (the
  // window outlives the view); made by FormCreate.
  std::unique_ptr<aaedit::TAEWindowHost> FViewWindow;
  std::unique_ptr<aaedit::TExAAEdit> FView;

protected:
  // Makes FView and sets it up as a viewer.
  void CreateView();
  // Makes the items of popOptions from the settings table.
  void CreateSettingsMenu();
  // A timed check's hit: the sound and the restore (not within the quiet
  // hours) and the balloon.
  void NotifyHit();

  // A check's steps: the start on the window's thread (nullptr when no check
  // can start), the download and parse (TCheckJob::Run, on any thread), the
  // end on the window's thread (true on a hit).
  std::shared_ptr<TCheckJob> BeginCheck();
  bool EndCheck(TCheckJob& job);
  // Takes the running check out of the form (nullptr when none runs) and
  // stops its deadline.
  std::shared_ptr<TCheckJob> DropCheck();
  // The running check, started by StartCheck; whether a timer started it.
  std::shared_ptr<TCheckJob> FCheck;
  bool FCheckTimed = false;
  // LoadSettings has read the file and applied it.
  bool FSettingsLoaded = false;

  // With end detection: a download of the watched dat was answered; the
  // checks in a row since that found it missing (404); it fell off the board
  // and its final copy was fetched.
  bool FThreadFetched = false;
  std::int32_t FNotFoundRow = 0;
  bool FThreadFallen = false;
  // After a move the box holds the page address on the new host and scheme;
  // when that leads to another dat address than the one the dat answered
  // from (an https dat, with "https" off), this is the pair.
  String FMovedFrom, FMovedTo;
  // The watch moved to the dat at `datUrl`: the box gets its page address.
  void MoveWatch(const String& datUrl);
  // After a check's answer (or none): the end it shows, logged in its block.
  void NoteThreadEnd(const TCheckJob& job);
  // The end no longer holds (a new address, or the thread answers again).
  void ClearThreadEnd();
  // Logs the end line while the end holds (for a check that ends early).
  void LogHeldEnd();

  // The next thread's search (see NextSearching).
  void StartNextSearch();
  void EndNextSearch(const TNextSearchJob& job);
  // A tick of TimerMain while the watched thread has ended.
  void NextSearchTick();
  // Ends the search, its downloads included, without a word.
  void StopNextSearch();
  // After a check: a search that ended meanwhile is logged, one that the
  // check's end asked for starts.
  void AfterCheck();
  // Moves the watch to the next thread's page address.
  void MoveToNextThread(const String& page);
  std::shared_ptr<TNextSearchJob> FNextJob;
  // A search that ended while a check ran, logged after that check's block.
  std::shared_ptr<TNextSearchJob> FNextJobDone;
  bool FNextSearchOn = false;
  bool FNextSearchDue = false;
  TDateTime FNextSearchSince = 0;
  // subject.txt's latest Last-Modified, sent back as If-Modified-Since.
  String FSubjectLastModified;
  // Candidates whose dat did not pass: never candidates again.
  std::vector<std::int64_t> FNextRefused;
  // The candidate lines logged last: the same are not logged again.
  std::vector<String> FNextShown;

  TPlatform& FPlatform;
};

}  // namespace oriskel
