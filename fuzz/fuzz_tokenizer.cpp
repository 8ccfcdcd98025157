// The view's line tokenizer on any line, with every combination of its
// switches and keyword groups taken from the input: no crash, no read outside
// the line, and the attributes always one longer than the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AAEdit.h"
#include "AETestSystemServices.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: the five switches. Second: how many keywords to take.
  const std::uint8_t flags = data[0];
  const int keywordCount = data[1] % 8;
  std::u16string units((size - 2) / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));

  aaedit_test::TTestSystemServices services;
  aaedit::TCustomAAEdit view(services);
  view.SetShowExHtmlInt(flags & 1);
  view.SetShowExHtmlStr(flags & 2);
  view.SetShowLink(flags & 4);
  view.SetShowSjisErr(flags & 8);
  view.SetShowKeyword(flags & 16);

  // Keywords: short pieces of the text itself, so that some of them match.
  for (int k = 0; k < keywordCount && !units.empty(); ++k) {
    const std::size_t at = (k * 7919u) % units.size();
    const std::size_t len = 1 + (k % 3);
    view.Keywords()[static_cast<std::size_t>(k) % aaedit::KeywordGroupCount].Add(units.substr(at, len));
  }

  // The text as lines, every line tokenised.
  view.Lines().SetTextStr(units);
  for (int row = 0; row < view.Lines().Count(); ++row) {
    aaedit::TAEItem& item = view.Lines().Get(row);
    view.ParseItem(item);
    Check(!item.Dirty);
    Check(item.Atts.size() == item.Text.size() + 1);
    Check(item.TextLen >= 0 && static_cast<std::size_t>(item.TextLen) <= item.Text.size());
  }
  return 0;
}
