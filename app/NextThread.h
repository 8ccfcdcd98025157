// Finding a thread's next thread on its board: the board's list of live
// threads (subject.txt), the titles made comparable, and the candidates
// scored and ranked. No platform headers: the window fetches subject.txt and
// hands the decoded text here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Types.h"
#include "UnitDatItem.h"

namespace oriskel {

// One thread as subject.txt lists it: "key.dat<>title (count)".
struct TSubjectEntry {
  std::int64_t Key = 0;  // the thread's creation time in Unix seconds
  String KeyText;        // the key's digits as listed
  String Title;          // as listed, references and board tags included
  std::int32_t Count = 0;
};

// The threads of a decoded subject.txt, in the order listed. Lines end with
// LF or CR LF; a line that is not "digits.dat<>title (digits)" is skipped.
std::vector<TSubjectEntry> ParseSubjectText(std::u16string_view text);

// A title made comparable: full-width ASCII and digits to half-width,
// half-width katakana to full-width (a following voiced or semi-voiced mark
// joins its kana), blanks removed, then the board tags "[無断転載禁止]",
// "&copy;2ch.net", "&copy;5ch.net" and "&copy;bbspink.com" removed from the
// end as often as they stand there.
String NormaliseTitle(std::u16string_view title);

// Every number (a run of up to 18 ASCII digits between non-digits) in the
// bodies of the last `last` records, sorted, without repeats: the keys the
// thread's final responses may link.
std::vector<std::int64_t> LinkedNumbers(const TIRDatItems& items, std::int32_t last = 100);

// The ended thread and what rules its candidates out.
struct TNextThreadQuery {
  std::int64_t EndedKey = 0;
  String EndedTitle;       // as the dat gives it
  std::int32_t Limit = 0;  // responses a thread may hold; 0: no limit
  std::int64_t NowUnix = 0;
  std::vector<std::int64_t> Linked;   // from LinkedNumbers
  std::vector<std::int64_t> Refused;  // keys refused before, any order
};

struct TNextCandidate {
  TSubjectEntry Entry;
  int Score = 0;  // 0 to 10
};

// Candidates are the listed threads with a key above the ended one's, at
// most a day in the future, and a count below the limit; one whose
// normalised title equals a candidate's with a smaller key is a duplicate
// and left out, and so is a refused one. A key listed twice counts once, as
// first listed. Each is scored 0 to 10:
// - 10 when the normalised titles are equal but for their last number,
//   which is the ended one's plus one;
// - otherwise round(10 × cosine) (halves up) of the two titles' TF-IDF
//   vectors over overlapping two-character pieces, where tf = the piece's
//   count ÷ the title's pieces and idf = ln(D ÷ df), D = the listed titles
//   plus the ended one, df = how many of those D titles hold the piece;
// - plus 3, at most 10, when the ended thread's last responses hold its key.
// Returned best first; equal scores by smaller key.
std::vector<TNextCandidate> RankNextThreads(const std::vector<TSubjectEntry>& subject, const TNextThreadQuery& query);

// The candidates worth showing: those scoring 5 or more, at most three.
constexpr int kNextThreadShowScore = 5;
constexpr std::size_t kNextThreadShowCount = 3;
std::size_t ShownNextThreads(const std::vector<TNextCandidate>& ranked);

// The candidate to move to: the first of `ranked` when it scores 8 or more
// and leads the second by 2 or more; none otherwise.
constexpr int kNextThreadSwitchScore = 8;
constexpr int kNextThreadSwitchLead = 2;
std::optional<std::size_t> ChooseNextThread(const std::vector<TNextCandidate>& ranked);

// The digits of a key, 1 to 18 of them; none for any other text.
std::optional<std::int64_t> ParseThreadKey(std::u16string_view text);

// scheme://host/board/dat/key.dat gives scheme://host/board/subject.txt.
String SubjectUrlOf(const String& datUrl);
// The dat's key: "key" of .../key.dat (the last segment without ".dat").
String DatKeyOf(const String& datUrl);
// The dat address with another key: .../dat/`key`.dat.
String DatUrlWithKey(const String& datUrl, const String& key);
// The page address with its key (the last segment, a final "/" kept)
// replaced by `key`.
String PageAddressWithKey(const String& address, const String& key);

}  // namespace oriskel
