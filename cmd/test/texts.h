// Text shared by the leaves that accept a definition file.
#pragma once

namespace ml::cmd::test {

inline constexpr const char* kFromFileNote =
    "Note: when using '--from-file', ideally, all objects that require an \"Id\" field should have said field "
    "specified in the file. For convenience, many fields will do a lookup based on \"Name\" if \"Id\" is not "
    "provided, but providing \"Id\" directly is more reliable and efficient. Leaving out any \"Id\" fields will "
    "result in an additional API call with time and size based on how many lookups are needed.";

// One-line scripts for the examples.
inline constexpr const char* kExamplePlaywrightScript = "'await page.goto(\"https://example.com\");'";
inline constexpr const char* kExampleAPIScript = "'await fetch(\"https://example.com\");'";

}  // namespace ml::cmd::test
