// What the tests of the WinINet client share: the check cycle's request
// headers, and the message a failing Get throws.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "Win32Platform.h"

namespace oriskel_test {

// The headers the check cycle sets.
inline void SetCycleHeaders(oriskel::TWinInetClient& client) {
  client.SetRequestHeader(u"User-Agent", u"Monazilla/1.00 (Oriskel/test)");
  client.SetRequestHeader(u"Accept-Language", u"ja");
  client.SetRequestHeader(u"Accept", u"*/*");
  client.SetRequestHeader(u"Connection", u"close");
}

// The message of the Exception that `client.Get(url)` throws; fails the test
// when it throws nothing or something else.
inline String GetError(oriskel::TWinInetClient& client, const String& url) {
  std::string body;
  try {
    client.Get(url, body);
  } catch (const oriskel::Exception& e) {
    return e.Message();
  }
  ADD_FAILURE() << "no error for " << U8(url);
  return String();
}

}  // namespace oriskel_test
