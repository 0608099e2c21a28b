// The setter of the enumeration request that asks for one section.
#pragma once

#include <string_view>

#include "apiclient/api_test.h"

namespace ml::api::test {

using EnumerationSwitch =
    apiclient::ApiV4TestsEnumerationGetRequest& (apiclient::ApiV4TestsEnumerationGetRequest::*)(bool);

// The switch of the named section (its exact spelling); null when there is none.
EnumerationSwitch EnumerationSwitchOf(std::string_view section);

}  // namespace ml::api::test
