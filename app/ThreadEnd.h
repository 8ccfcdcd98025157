// How a watched thread ends, as a board shows it: the last line of a full
// thread ("Over 1000 Thread" in its date field), a stopped or moved thread's
// marker line, or a dat that fell off the board (404, or a redirect into the
// board's archive). Portable: the check cycle asks these of the records it
// already has.
#pragma once

#include <cstdint>

#include "Types.h"
#include "UnitDatItem.h"

namespace oriskel {

enum class TThreadEndKind { None, Full, Stopped, Moved, Fallen };

struct TThreadEnd {
  TThreadEndKind Kind = TThreadEndKind::None;
  // For Full: the thread's limit of responses.
  std::int32_t Limit = 0;

  bool Ended() const { return Kind != TThreadEndKind::None; }
  // What the log says after "  スレッド終了: ": "1000超", "停止", "移転",
  // "dat落ち"; empty when the thread has not ended.
  String Reason() const;
};

// A board's usual limit of responses in a thread.
constexpr std::int32_t kDefaultThreadLimit = 1000;

// The limit response 1's body sets with "VIPQ2_EXTDAT: a:b:MAX:KB::": MAX
// when it is a number, 0 when it is "V" (no limit); 1000 when the body
// carries no such line or MAX is anything else.
std::int32_t ThreadLimit(const TIRDatItems& items);

// The fifth field of a record's line (the title field), empty when the line
// has none.
String TitleFieldOf(const TIRDatItem& record);

// What a record says of the thread's end when it is the last one: Full for a
// date field "Over N Thread" (N digits; the limit is `limit`, or N when
// `limit` is 0), Stopped for the name "停止しました。。。" with the mail "停止"
// or the title field "停止したよ。", Moved for the title field "移転"; None
// for an ordinary response.
TThreadEnd EndMarkerOf(const TIRDatItem& record, std::int32_t limit);
bool IsEndMarker(const TIRDatItem& record);

// The end the records show: what their last record marks, with the limit of
// ThreadLimit.
TThreadEnd ThreadEndOf(const TIRDatItems& items);

// Where a fallen thread's final copy lives: scheme://host/board/dat/KEY.dat
// gives scheme://host/board/oyster/KKKK/KEY.dat (KKKK: the key's first four
// digits). Empty when `datUrl` is no dat address with a key of at least four
// digits.
String OysterDatUrl(const String& datUrl);

}  // namespace oriskel
