// Clipboard reading and writing of the character-art view.
#include "AEClipbrd.h"

#include <exception>

namespace aaedit {

namespace {

// Opens the clipboard, trying again a few times while another program
// holds it.
bool OpenWithRetry(TAEClipboard& clipboard) {
  for (int attempt = 0; attempt < ClipboardOpenAttempts; ++attempt) {
    if (attempt > 0) clipboard.Pause(attempt);
    if (clipboard.Open()) return true;
  }
  return false;
}

// Closes the clipboard on every way out of an exchange.
class OpenClipboardScope {
public:
  explicit OpenClipboardScope(TAEClipboard& clipboard) : FClipboard(clipboard) {}
  ~OpenClipboardScope() { FClipboard.Close(); }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

private:
  TAEClipboard& FClipboard;
};

}  // namespace

std::u16string ClipboardGetText(TAEClipboard* clipboard) {
  if (clipboard == nullptr) return {};
  try {
    if (!OpenWithRetry(*clipboard)) return {};
    OpenClipboardScope scope(*clipboard);
    std::u16string text;
    if (clipboard->GetUnicodeText(text)) return text;
    text.clear();
    if (clipboard->GetAnsiText(text)) return text;
    return {};
  } catch (const std::exception&) {
    return {};
  }
}

bool ClipboardSetText(TAEClipboard* clipboard, std::u16string_view text) {
  if (clipboard == nullptr || text.empty()) return false;
  try {
    if (!OpenWithRetry(*clipboard)) return false;
    OpenClipboardScope scope(*clipboard);
    return clipboard->SetUnicodeText(text);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace aaedit
