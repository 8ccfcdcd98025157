// The console monitor as a user starts it: a separate process that watches a
// thread of the board server and prints its log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "Win32Handles.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

// The monitor built beside this test program: build/x86_64/tools/.
std::wstring MonitorExe() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  for (int up = 0; up < 3; ++up) path.resize(path.find_last_of(L'\\'));
  return path + L"\\tools\\oriskel-monitor.exe";
}

// Runs the command line and returns what it printed; `status` gets the exit code.
std::string RunProgram(std::wstring commandLine, DWORD& status) {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readHandle = nullptr, writeHandle = nullptr;
  EXPECT_TRUE(CreatePipe(&readHandle, &writeHandle, &sa, 0));
  oriskel::TKernelHandle readEnd(readHandle), writeEnd(writeHandle);
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd.get();
  si.hStdError = writeEnd.get();
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // Only the child writes now: its end of the pipe closing ends the reads.
  writeEnd.reset();
  std::string out;
  if (!started) {
    ADD_FAILURE() << "cannot start the monitor: " << GetLastError();
    return out;
  }
  const oriskel::TKernelHandle process(pi.hProcess), thread(pi.hThread);
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) out.append(buffer, read);
  WaitForSingleObject(process.get(), 60000);
  GetExitCodeProcess(process.get(), &status);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = text.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // text-mode output ends lines with CR LF
    lines.push_back(line);
  }
  return lines;
}

TEST(MonitorProgram, PrintsTheLogOfEachCheckAndMarksAHit) {
  PutThread("test", "4000000001", {u8"観測者<>sage<>2026/12/15 ID:a<> 本文 <>スレ", u8"名無し<><>2026/12/15 ID:b<> x <>"});
  const std::string address = "http://127.0.0.1:" + std::to_string(BoardPort()) + "/test/read.cgi/test/4000000001/";
  DWORD status = 99;
  const std::string out = RunProgram(L"\"" + MonitorExe() + L"\" " + oriskel::ToWide(U16(address)) +
                                  L" --checks 2 --every 0 --name 観測者",
                              status);
  EXPECT_EQ(status, 0u);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 15u) << out;
  EXPECT_EQ(lines[1], "  Check Start...");
  EXPECT_EQ(lines[2], "  HTTP/1.1 200 OK");
  EXPECT_EQ(lines[4], u8"  新着有! レス1 - 2");
  EXPECT_EQ(lines[5], u8"  検索: [観測者] 1件");
  EXPECT_EQ(lines[6], "  ...End");
  EXPECT_EQ(lines[8], "HIT");
  EXPECT_EQ(lines[12], u8"  新着無");  // the second check finds nothing new
}

TEST(MonitorProgram, RejectsAMissingAddress) {
  DWORD status = 0;
  const std::string out = RunProgram(L"\"" + MonitorExe() + L"\" --checks 2", status);
  EXPECT_EQ(status, 2u);
  EXPECT_NE(out.find("usage:"), std::string::npos);
}

}  // namespace
}  // namespace oriskel_test
