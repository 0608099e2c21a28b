// How a test authenticates: the service's own IDs (6 is not one of them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class AuthenticationType : public EnumBase<AuthenticationType> {
 public:
  static constexpr int kUnknown = -1;
  static constexpr int kNone = 0;
  static constexpr int kBasic = 1;
  static constexpr int kDigest = 2;
  static constexpr int kNTLM = 3;
  static constexpr int kPlain = 4;
  static constexpr int kLogin = 5;
  static constexpr int kKerberos = 7;
  static constexpr const char* kQualifiedName = "enums.AuthenticationType";

  constexpr AuthenticationType(int value = 0)
      : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<AuthenticationType> ParseAuthenticationType(std::string_view text);
// The fixed error every invalid AuthenticationType name wraps (see IsFixedError).
const Error& ErrAuthenticationTypeInvalid();

}  // namespace ml::enums
