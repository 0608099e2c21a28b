// Reading the parts of a request that the routes share: JSON bodies, ID lists, switches.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "internal/errors/error.h"

namespace standin {

// The body as JSON; an empty or malformed body is an error that says why.
ml::Result<nlohmann::json> ParseJsonBody(const httplib::Request& req);

// "7,8" (commas possibly escaped on the wire) as positive IDs, duplicates dropped.
ml::Result<std::vector<int64_t>> ParseIdList(const std::string& text);

// One positive ID.
ml::Result<int64_t> ParseId(const std::string& text, const std::string& what);

// A boolean query parameter: absent gives `fallback`; "true"/"false" in any case.
ml::Result<bool> BoolParam(const httplib::Request& req, const std::string& name, bool fallback);

}  // namespace standin
