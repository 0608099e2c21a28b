// printf-style formatting with the verbs the program's messages use:
// %s %v %+v %d %q %f (with precision) and %%. Arguments are described values,
// so records, lists and maps print in their default form ([a b c] for a list).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::fmtx {

std::string FormatArgs(std::string_view format, const std::vector<NodePtr>& args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  return FormatArgs(format, std::vector<NodePtr>{DescribeAny(args)...});
}

namespace detail {
inline void PickCause(const Error& error, const Error*& cause) { cause = &error; }
template <class A>
void PickCause(const A&, const Error*&) {}
}  // namespace detail

// Go's fmt.Errorf with %w: an error whose text is the format filled in (%w
// prints the cause's text) and that keeps the cause, the one Error among the
// arguments, reachable for callers that search the chain.
template <class... A>
Error Wrapf(std::string_view format, const A&... args) {
  static_assert((std::is_same_v<A, Error> + ... + 0) == 1, "Wrapf wraps exactly one error");
  const Error* cause = nullptr;
  (detail::PickCause(args, cause), ...);
  return Error::Wrap(Sprintf(format, args...), *cause);
}

// Go's %q: the text in double quotes with backslash escapes.
std::string Quote(std::string_view text);
// Go's %v of a float64: shortest round-trip digits, exponent form (e+06, e-05)
// when the decimal exponent is below -4 or at least 6.
std::string FormatFloatV(double value);
// Shortest round-trip digits with exponent form when the decimal exponent is
// below -4 or at least `exponent_limit`; the exponent has a sign and two digits at least.
std::string FormatFloatG(double value, int exponent_limit, bool float32 = false);
// The default text form of a node: scalars as themselves, lists as [a b], records as {a b}.
std::string DefaultText(const NodePtr& node, bool plus = false);

}  // namespace ml::fmtx
