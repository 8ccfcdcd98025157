// Code page 932 through glibc's iconv, standing in for the Windows ANSI code
// page in native tests and benchmarks.
#pragma once

#include "Platform.h"

namespace oriskel::fakes {

class TIconvCodePage : public TCodePage {
public:
  String Decode(const char* bytes, std::size_t count) const override;
  bool Encode(const String& text, std::string& bytes) const override;
};

}  // namespace oriskel::fakes
