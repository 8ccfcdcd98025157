// The edge of a procedure the system calls (a window, dialog or timer
// procedure): no exception may pass back through the system's code, which
// cannot unwind it. CallAtEdge runs the procedure's handler; an exception
// that escapes it ends there, its message goes to `report` (the program's
// message helper), and `failed` is returned to the system instead.
#pragma once

#include <exception>
#include <utility>

#include "Types.h"

namespace oriskel {

namespace edge_detail {

// Hands the message on; an error of the report itself ends here too.
template <typename TReport>
void Report(TReport& report, const std::exception* error) noexcept {
  try {
    report(error ? MessageOf(*error) : String(u"Unexpected error"));
  } catch (...) {
  }
}

}  // namespace edge_detail

template <typename TResult, typename THandler, typename TReport>
TResult CallAtEdge(TResult failed, THandler&& handler, TReport&& report) noexcept {
  try {
    return std::forward<THandler>(handler)();
  } catch (const std::exception& e) {
    edge_detail::Report(report, &e);
  } catch (...) {
    edge_detail::Report(report, nullptr);
  }
  return failed;
}

}  // namespace oriskel
