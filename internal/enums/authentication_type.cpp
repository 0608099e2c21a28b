/*
 * Ties the authentication names to the service's IDs through one shared table, which parsing,
 * printing and the fixed error all use.
 */
#include "internal/enums/authentication_type.h"

namespace ml::enums {

const EnumTable& AuthenticationType::Table() {
  // Built on the first call and kept, so the fixed error stays the same object. "ntlm" parses to
  // 3, while 6 has no row and prints as "AuthenticationType(6)".
  static const EnumTable table("AuthenticationType",
                               {
                                   {"Unknown", kUnknown},
                                   {"None", kNone},
                                   {"Basic", kBasic},
                                   {"Digest", kDigest},
                                   {"NTLM", kNTLM},
                                   {"Plain", kPlain},
                                   {"Login", kLogin},
                                   {"Kerberos", kKerberos},
                               },
                               -1);
  return table;
}

Result<AuthenticationType> ParseAuthenticationType(std::string_view text) {
  return ParseEnum<AuthenticationType>(text);
}

const Error& ErrAuthenticationTypeInvalid() { return AuthenticationType::Table().InvalidError(); }

}  // namespace ml::enums
