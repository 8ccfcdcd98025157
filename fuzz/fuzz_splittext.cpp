// Splitting text into lines, on any UTF-16 text: SplitText, the line store's
// SetTextStr and the view's SetText must all give the lines of a plain
// reading of the rule (CR, LF and CR LF end a line, a leading U+00FE U+00FF
// is dropped, a non-empty text has one line more than it has breaks), the
// lines put back together with their terminators must give the text again,
// and the view's whole text must load back to the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct TLine {
  std::u16string Text;
  std::u16string Terminator;  // empty for the last line
};

bool HasMark(std::u16string_view text) {
  return text.size() >= 2 && text[0] == u'\u00FE' && text[1] == u'\u00FF';
}

// The lines of `text`, read one code unit at a time.
std::vector<TLine> ReadLines(std::u16string_view text) {
  std::vector<TLine> lines;
  if (text.empty()) return lines;
  TLine line;
  for (std::size_t p = HasMark(text) ? 2 : 0; p < text.size(); ++p) {
    const char16_t c = text[p];
    if (c == u'\r' && p + 1 < text.size() && text[p + 1] == u'\n') {
      line.Terminator = u"\r\n";
      ++p;
    } else if (c == u'\r' || c == u'\n') {
      line.Terminator.assign(1, c);
    } else {
      line.Text += c;
      continue;
    }
    lines.push_back(std::move(line));
    line = TLine();
  }
  lines.push_back(std::move(line));
  return lines;
}

// Line breaks in `text` after its mark: every LF, and every CR that no LF follows.
std::size_t CountBreaks(std::u16string_view text) {
  std::size_t breaks = 0;
  for (std::size_t p = HasMark(text) ? 2 : 0; p < text.size(); ++p)
    if (text[p] == u'\n' || (text[p] == u'\r' && (p + 1 == text.size() || text[p + 1] != u'\n'))) ++breaks;
  return breaks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  const std::vector<TLine> expected = ReadLines(text);
  Check(expected.size() == (text.empty() ? 0 : CountBreaks(text) + 1));
  std::u16string joined;
  for (const TLine& line : expected) joined += line.Text + line.Terminator;
  Check(joined == std::u16string_view(text).substr(HasMark(text) ? 2 : 0));

  // SplitText empties the list first.
  aaedit::TAEStrList list;
  list.Add(u"left over");
  Check(aaedit::SplitText(list, text));
  Check(static_cast<std::size_t>(list.Count()) == expected.size());
  for (int i = 0; i < list.Count(); ++i) Check(list.Get(i).Text == expected[static_cast<std::size_t>(i)].Text);

  // So does SetTextStr; its lines are new, so all of them are dirty.
  aaedit::TAEStrings store;
  store.Add(u"left over");
  store.SetTextStr(text);
  Check(static_cast<std::size_t>(store.Count()) == expected.size());
  for (int i = 0; i < store.Count(); ++i) {
    Check(store.Get(i).Text == expected[static_cast<std::size_t>(i)].Text);
    Check(store.Get(i).Dirty);
  }

  // The view: an empty text loads as one empty line.
  aaedit_test::TTestSystemServices services;
  aaedit::TExAAEdit view(services);
  aaedit_test::TTestWindowHost host(view, 400, 300);
  host.Open();
  view.SetText(text);
  aaedit::TAEStrings& lines = view.Lines();
  Check(static_cast<std::size_t>(lines.Count()) == (expected.empty() ? 1 : expected.size()));
  std::u16string all;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::u16string& line = lines.Get(i).Text;
    Check(line == (expected.empty() ? std::u16string() : expected[static_cast<std::size_t>(i)].Text));
    if (i > 0) all += u"\r\n";
    all += line;
  }
  Check(!view.Modified() && view.CaretCol == 0 && view.CaretRow == 0);

  // The whole text is the lines joined with CR LF; loaded again it gives the
  // same lines, except that a first line beginning with the mark loses it.
  const std::u16string exported = view.GetAllText();
  Check(exported == all);
  std::vector<std::u16string> before;
  for (int i = 0; i < lines.Count(); ++i) before.push_back(lines.Get(i).Text);
  if (HasMark(before[0])) before[0].erase(0, 2);
  view.SetText(exported);
  Check(static_cast<std::size_t>(lines.Count()) == before.size());
  for (int i = 0; i < lines.Count(); ++i) Check(lines.Get(i).Text == before[static_cast<std::size_t>(i)]);

  for (int i = 0; i < lines.Count(); ++i) {
    aaedit::TAEItem& item = lines.Get(i);
    view.ParseItem(item);
    Check(!item.Dirty);
    Check(item.Atts.size() == item.Text.size() + 1);
  }
  return 0;
}
