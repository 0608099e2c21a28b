// Wire forms of an exchange as written to the debug log.
#pragma once

#include <string>
#include <vector>

#include "apiclient/http.h"

namespace ml::apiclient {

std::string DumpRequest(const HttpRequest& request);
std::string DumpResponse(const HttpResponse& response);

// The same wire forms as the lines they are made of, joined by kDumpLineBreak:
// the start line, one line per header field, an empty line, the body.
inline constexpr const char* kDumpLineBreak = "\r\n";
std::vector<std::string> DumpRequestLines(const HttpRequest& request);
std::vector<std::string> DumpResponseLines(const HttpResponse& response);

}  // namespace ml::apiclient
