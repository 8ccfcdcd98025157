// The dat parser on any bytes, through the same decoding and line-end
// normalisation as a download. Checks the parser's own promises and that the
// one-pass text operations equal their step-by-step definitions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FakePlatform.h"
#include "ThreadEnd.h"
#include "UnitDatItem.h"
#include "UnitMain.h"

using namespace oriskel;

namespace {

String NaiveStripTags(String s) {
  for (;;) {
    const std::size_t lt = s.find(u'<');
    if (lt == String::npos) return s;
    const std::size_t gt = s.find(u'>');
    if (gt == String::npos || gt < lt) return s;
    s.erase(lt, gt - lt + 1);
  }
}

String NaiveDecode(const String& s) {
  return ReplaceAll(ReplaceAll(ReplaceAll(ReplaceAll(s, u"&quot;", u"\""), u"&#160;", u" "), u"&lt;", u"<"), u"&gt;",
                    u">");
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fakes::TIconvCodePage cp;
  const String text = NormaliseLineEnds(cp.Decode(reinterpret_cast<const char*>(data), size));
  TIRDatItems items;
  items.ParseText(text, false);
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    const TIRDatItem& r = items.Items(i);
    Check(r.Index == i);
    Check(!r.Name.empty());
    Check(r.Line.find(u'\r') == String::npos);
  }
  // The thread's end as the records show it: a reason exactly when it ended,
  // and only from a marker line last.
  const TThreadEnd end = ThreadEndOf(items);
  Check(end.Ended() == !end.Reason().empty());
  Check(!end.Ended() || IsEndMarker(items.Items(items.Count() - 1)));
  Check(ThreadLimit(items) >= 0);
  // A second parse that keeps the records continues their numbering.
  const std::int32_t before = items.Count();
  items.ParseText(text, true);
  Check(items.Count() == 2 * before);

  // The raw bytes taken as UTF-16 reach characters the code page never makes.
  String raw(size / 2, u'\0');
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<Char>(data[2 * i] | (data[2 * i + 1] << 8));
  Check(StripTags(raw) == NaiveStripTags(raw));
  Check(DecodeEntities(raw) == NaiveDecode(raw));
  TIRDatItems one;
  if (const TIRDatItem* r = one.AddLine(u"n<>m<>d<>" + raw + u"<>")) {
    // The body as defined step by step: one leading space off, line breaks,
    // tags stripped, references decoded (when the raw text holds no
    // separator of its own, which would move the fields).
    if (raw.find(u"<>") == String::npos) {
      String b = raw;
      if (!b.empty() && b[0] == u' ') b.erase(0, 1);
      b = ReplaceAll(ReplaceAll(b, u" <br> ", u"\r\n"), u"<br>", u"\r\n");
      Check(r->Body == NaiveDecode(NaiveStripTags(b)));
    }
  }
  return 0;
}
