// Wire forms of an exchange as written to the debug log.
#pragma once

#include <string>

#include "apiclient/http.h"

namespace ml::apiclient {

std::string DumpRequest(const HttpRequest& request);
std::string DumpResponse(const HttpResponse& response);

}  // namespace ml::apiclient
