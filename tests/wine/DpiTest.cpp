// The main window and the character-art view at the screen's resolution.
// At 96 dpi these check the design sizes; scripts/wine-tests.sh runs them a
// second time in a prefix whose LogPixels is 144 (ORISKEL_EXPECT_DPI=144),
// where every size must come out one and a half times the design and the
// art's measured widths must still add up to what the view reports.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AAEditWin32.h"
#include "AESurfaceWin32.h"
#include "TestSupport.h"
#include "UnitMain.h"
#include "ViewTestSupport.h"
#include "Win32Dpi.h"
#include "FormMainHost.h"
#include "Win32Forms.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::ScaleBy;
using oriskel::TFormMain;
using oriskel::TWin32AAEditHost;
using oriskel::TWin32FormHost;

class TDpiPlatform : public oriskel::TWin32Platform {
public:
  explicit TDpiPlatform(String folder) : TWin32Platform(3), FFolder(std::move(folder)) {}
  String ExeFolder() const override { return FFolder; }
  void ShowMessage(const String& text, const String&) override { Messages.push_back(text); }
  std::vector<String> Messages;

private:
  String FFolder;
};

// The resolution the run promises (ORISKEL_EXPECT_DPI), 0 when it promises
// none: then the tests check whatever the screen has.
int ExpectedDpi() {
  const char* value = std::getenv("ORISKEL_EXPECT_DPI");
  return value ? std::atoi(value) : 0;
}

int Design(int value, int dpi) { return ScaleBy(value, dpi, oriskel::kDesignDpi); }

struct TIdSearch {
  int Id;
  HWND Found;
};

BOOL CALLBACK MatchId(HWND wnd, LPARAM data) {
  auto* s = reinterpret_cast<TIdSearch*>(data);
  if (GetDlgCtrlID(wnd) != s->Id) return TRUE;
  s->Found = wnd;
  return FALSE;
}

HWND ChildById(HWND parent, int id) {
  TIdSearch search{id, nullptr};
  EnumChildWindows(parent, MatchId, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::string FileBytes(const String& path) {
  std::string bytes;
  FILE* f = _wfopen(oriskel::ToWide(path).c_str(), L"rb");
  if (!f) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

std::vector<int> SectionWidths(HWND header) {
  std::vector<int> widths;
  const int n = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    widths.push_back(item.cxy);
  }
  return widths;
}

int FontHeight(HWND wnd) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof(lf), &lf)) return 0;
  return lf.lfHeight;
}

SIZE ClientSize(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return SIZE{r.right, r.bottom};
}

// The main window as the program makes it, with its detail pane's view.
class Dpi : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
  }

  void SetUp() override {
    Host = oriskel::NewFormMainHost(Form);
    Host->OnError = [this](const String& message) { Errors.push_back(message); };
    ASSERT_NO_THROW(Host->CreateWindows());
    Platform.SetOwnerWindow(Host->Handle());
    Platform.WindowOf = [this](const oriskel::TControl& control) { return Host->HandleOf(control); };
    Form.FormCreate();
    ScreenDpi = oriskel::WindowDpi(Host->Handle());
    if (ExpectedDpi() != 0) {
      ASSERT_EQ(ScreenDpi, ExpectedDpi()) << "the prefix's LogPixels did not take";
    }
  }

  void TearDown() override {
    if (Host && Host->Handle()) DestroyWindow(Host->Handle());
    Platform.SetOwnerWindow(nullptr);
    Platform.WindowOf = nullptr;
    Host.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Platform.Messages.empty());
  }

  HWND Main() const { return Host->Handle(); }

  // What the windows show, against the design scaled to `dpi`.
  void ExpectLayoutAt(int dpi) {
    EXPECT_EQ(Form.PixelsPerInch(), dpi);
    const SIZE client = ClientSize(Main());
    EXPECT_EQ(client.cx, Design(880, dpi));
    EXPECT_EQ(client.cy, Design(465, dpi));
    // The fixed columns are the design's widths scaled; the name column
    // takes what they leave of the header.
    HWND header = ChildById(Main(), 104);
    ASSERT_NE(header, nullptr);
    const std::vector<int> sections = SectionWidths(header);
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections[0], Design(30, dpi));
    EXPECT_EQ(sections[2], Design(50, dpi));
    EXPECT_EQ(sections[3], Design(140, dpi));
    EXPECT_EQ(sections[4], Design(120, dpi));
    EXPECT_EQ(sections[0] + sections[1] + sections[2] + sections[3] + sections[4], ClientSize(header).cx);
    EXPECT_NEAR(ClientSize(header).cx, 497 * dpi / 96.0, 1.0);
    // Rows, status panels, the log's height and the font.
    HWND list = ChildById(Main(), 103);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), Design(13, dpi));
    int edges[3] = {};
    SendMessageW(ChildById(Main(), 105), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    EXPECT_EQ(edges[0], Design(300, dpi));
    EXPECT_EQ(edges[1], Design(300, dpi) * 2);
    RECT memo{};
    GetWindowRect(ChildById(Main(), 102), &memo);
    EXPECT_NEAR(memo.bottom - memo.top, 175 * dpi / 96.0, 1.0);
    EXPECT_EQ(FontHeight(ChildById(Main(), 101)), -MulDiv(8, dpi, 72));
    EXPECT_EQ(FontHeight(list), -MulDiv(8, dpi, 72));
  }

  TScratchFolder Folder;
  TDpiPlatform Platform{Folder.Path()};
  TFormMain Form{Platform};
  std::unique_ptr<TWin32FormHost> Host;
  std::vector<String> Errors;
  int ScreenDpi = 0;
};

TEST_F(Dpi, TheLayoutAndFontsFollowTheScreensResolution) {
  ExpectLayoutAt(ScreenDpi);
  if (ScreenDpi == 96) {
    // The design itself, to the pixel.
    EXPECT_EQ(FontHeight(ChildById(Main(), 101)), -11);
    EXPECT_EQ(SectionWidths(ChildById(Main(), 104)), (std::vector<int>{30, 157, 50, 140, 120}));
  }
}

TEST_F(Dpi, MovingToAMonitorOfAnotherResolutionScalesAndComesBack) {
  const SIZE before = ClientSize(Main());
  const std::vector<int> sectionsBefore = SectionWidths(ChildById(Main(), 104));
  // One that keeps the window within the test's screen (1280 x 800 at 96
  // dpi: the window manager keeps windows no larger than the screen).
  const int other = ScreenDpi == 96 ? 120 : 96;
  // What the system sends: the new resolution and a window rectangle for
  // it. The window stays on this screen, whose frame it keeps: the
  // rectangle holds the scaled client area in that frame.
  const auto move = [&](int dpi) {
    RECT outer{0, 0, Design(880, dpi), Design(465, dpi)};
    oriskel::AdjustWindowRectForDpi(outer, static_cast<DWORD>(GetWindowLongW(Main(), GWL_STYLE)),
                                    static_cast<DWORD>(GetWindowLongW(Main(), GWL_EXSTYLE)), ScreenDpi);
    OffsetRect(&outer, 40 - outer.left, 30 - outer.top);
    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&outer));
  };
  move(other);
  ExpectLayoutAt(other);
  move(ScreenDpi);
  ExpectLayoutAt(ScreenDpi);
  EXPECT_EQ(ClientSize(Main()).cx, before.cx);
  EXPECT_EQ(ClientSize(Main()).cy, before.cy);
  EXPECT_EQ(SectionWidths(ChildById(Main(), 104)), sectionsBefore);
}

TEST_F(Dpi, TheSettingsFileKeepsSizesAtTheDesignResolution) {
  Form.FormDestroy();
  const std::string file = FileBytes(Folder.Path() + u"setting.ini");
  const auto value = [&](const std::string& key) {
    const std::size_t at = file.find("\r\n" + key + "=");
    return at == std::string::npos ? -1 : std::atoi(file.c_str() + at + key.size() + 3);
  };
  EXPECT_EQ(value("width"), ScaleBy(Form.Width(), 96, ScreenDpi)) << file;
  EXPECT_EQ(value("height"), ScaleBy(Form.Height(), 96, ScreenDpi)) << file;
  EXPECT_EQ(value("log_height"), 175) << file;
}

TEST_F(Dpi, TheViewsArtWidthsAddUpAndPaintingAgrees) {
  ASSERT_NE(Form.FView, nullptr);
  aaedit::TExAAEdit& view = *Form.FView;
  auto* viewHost = dynamic_cast<TWin32AAEditHost*>(Form.FViewWindow.get());
  ASSERT_NE(viewHost, nullptr);
  EXPECT_EQ(viewHost->Dpi(), ScreenDpi);
  // The board font is made for the window's resolution: 12 pt.
  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(viewHost->Font(), sizeof(lf), &lf));
  EXPECT_EQ(lf.lfHeight, -MulDiv(12, ScreenDpi, 72));
  if (ScreenDpi == 96) {
    EXPECT_EQ(view.SpcSglWidth, 5);
    EXPECT_EQ(view.SpcDblWidth, 11);
  }

  // A line of art: every unit measured alone in a font made apart from the
  // view, at the same resolution, adds up to the width the view reports,
  // and to the caret's place at the line's end.
  const std::wstring line = L"\u3000\u3000 \uFF08\u00B4\u30FC\uFF40\uFF09  |\u6F22\u5B57\uFF71\uFF9D\u3064 !";
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontW(-MulDiv(12, ScreenDpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kBoardFaceW);
  HGDIOBJ old = SelectObject(dc, font);
  int sum = 0;
  std::vector<int> edges{0};
  for (wchar_t unit : line) {
    SIZE size{};
    GetTextExtentPoint32W(dc, &unit, 1, &size);
    sum += size.cx;
    edges.push_back(sum);
  }
  SIZE space{};
  GetTextExtentPoint32W(dc, L" ", 1, &space);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(view.SpcSglWidth, space.cx);

  view.SetText(std::u16string(line.begin(), line.end()));
  const int n = static_cast<int>(line.size());
  EXPECT_EQ(view.LineWidth(view.Lines().Get(0)), sum);
  for (int col = 0; col <= n; ++col) EXPECT_EQ(view.ColToX(col, 0), edges[static_cast<std::size_t>(col)]) << col;
  view.SetNormalSel({0, 0}, {n, 0});
  view.NormalizeSelection();
  view.CaretCol = n;
  view.CaretRow = 0;
  view.UpdateCaret(true);
  EXPECT_EQ(view.CaretX, view.LeftMargin + sum - view.HorzPos);

  // Painted as WM_PAINT paints it: the selection's background covers
  // exactly the line's dots, and the caret sits on its right edge.
  const COLORREF sel = RGB(0, 0, 192);
  view.SetColorBkSel(sel);
  TDib dib(view.ClientWidth, view.ClientHeight);
  ASSERT_TRUE(dib.Valid());
  dib.Fill(RGB(255, 0, 255));
  {
    oriskel::TGdiSurface surface(dib.DC(), viewHost->Dpi());
    view.PaintLines(surface, {0, 0, view.ClientWidth, view.ClientHeight});
  }
  GdiFlush();
  const int y = view.TopMargin + view.LineHeight / 2;
  int first = -1, last = -1;
  for (int x = 0; x < dib.Width(); ++x)
    if (dib.At(x, y) == sel) {
      if (first < 0) first = x;
      last = x;
    }
  EXPECT_EQ(first, view.LeftMargin);
  EXPECT_EQ(last + 1, view.LeftMargin + sum);
  EXPECT_EQ(last + 1, view.CaretX);
}

}  // namespace
}  // namespace oriskel_test
