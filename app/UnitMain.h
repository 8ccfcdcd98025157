// The main window's state and the work it does without drawing: the check
// cycle, the name search and the settings file. The window layer wires the
// controls below to real windows and calls these operations from its events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Controls.h"
#include "DateTime.h"
#include "Platform.h"
#include "UnitDatItem.h"

namespace oriskel {

extern const Char* const kAppTitle;         // "Oriskel"
extern const Char* const kSettingsFileName;  // "setting.ini"
extern const Char* const kDefaultSoundFile;  // "wave\se_c05.wav"

// The dat address of a thread page address: scheme://host/a/b/board/key/
// gives http://host/board/dat/key.dat.
String ToDatUrl(const String& address);
// Cuts the text after the last "/" off `s` and returns it; without "/" returns
// all of `s` and leaves `s` as it is.
String CutLastSegment(String& s);
String DropTrailingSlash(const String& s);

// Ends every line with CR LF, the last included: CR LF, a lone CR and a lone
// LF each end a line, and a NUL ends the text.
String NormaliseLineEnds(std::u16string_view text);

class TFormMain : public TControl {
public:
  explicit TFormMain(TPlatform& platform);
  virtual ~TFormMain() = default;

  // One check of the watched thread; true when a search string was hit among
  // the new responses.
  bool CheckDat();
  // Counts the hits of the five search strings among the new records.
  void SearchNames();
  void AddLog(const String& text);

  void LoadSettings();
  // Throws Exception when the file cannot be written.
  void SaveSettings();
  String SettingsPath() const;

  // Shows the selected response in the detail pane.
  virtual void ListBoxDatItemsClick() {}

  // Controls the cycle and the settings work on.
  TEdit Edit1{u"Edit1"};
  TMemo MemoResponse{u"MemoResponse"};
  TListBox ListBoxDatItems{u"ListBoxDatItems"};
  TControl PanelResu{u"PanelResu"};
  TTimer TimerMain{u"TimerMain"};
  TMenuItem pop_name1{u"pop_name1"}, pop_name2{u"pop_name2"}, pop_name3{u"pop_name3"},
      pop_name4{u"pop_name4"}, pop_name5{u"pop_name5"};
  // The five search slots in order: the hint is the search string, the tag
  // the latest hit count.
  std::array<TMenuItem*, 5> NameSlots() { return {&pop_name1, &pop_name2, &pop_name3, &pop_name4, &pop_name5}; }

  // State (read by tests and the window layer).
  TIRDatItems FItems;
  std::int32_t FPrevCount = 0;
  String FDatUrl;
  String FSoundFile;
  TDateTime FLastModified = 0;

protected:
  TPlatform& FPlatform;
};

}  // namespace oriskel
