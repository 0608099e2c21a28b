// Indenting or listing written text must give exactly what printing the
// parsed text gives, whenever it agrees to do it at all, whether the text is
// built whole or handed on in pieces. Input: any text. It is tried as it is,
// and as the compact form the writers would have produced from it.
#include <string>

#include "fuzz/fuzz_input.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/reindent.h"
#include "internal/output/table_formatter.h"
#include "internal/output/table_written.h"

namespace {

using namespace ml;

// Printing the parsed text, as the output does without the shortcut; false
// when the text does not parse.
bool Rendered(std::string_view text, std::string& out) {
  jsonx::DomElement root;
  if (!jsonx::ParseDom(text, root).ok()) return false;
  if (jsonx::HasOrderedKeys(root)) return jsonx::WriteIndentDom(root, out, "", "  ").ok();
  return jsonx::WriteIndent(jsonx::FromDom(root), out, "", "  ").ok();
}

// The same for the Table listing.
bool Listed(std::string_view text, std::string& out) {
  jsonx::DomElement root;
  if (!jsonx::ParseDom(text, root).ok()) return false;
  output::tableFormatter table;
  if (jsonx::HasOrderedKeys(root)) return table.AppendDirectDom(root, out).ok();
  return table.AppendDirect(jsonx::FromDom(root), out).ok();
}

void CheckIndented(std::string_view written) {
  std::string pieces;
  const bool written_out = jsonx::ReindentWrittenTo(written, "", "  ", [&](std::string_view p) { pieces += p; });
  std::string shortcut;
  const bool indented = jsonx::ReindentWritten(written, shortcut, "", "  ");
  if (written_out != indented || pieces != shortcut) __builtin_trap();
  if (!indented) return;
  std::string reference;
  if (!Rendered(written, reference) || reference != shortcut) __builtin_trap();
}

void CheckListed(std::string_view written) {
  std::string pieces;
  if (!output::WriteTableFromWritten(written, [&](std::string_view p) { pieces += p; })) return;
  std::string reference;
  if (!Listed(written, reference) || reference != pieces) __builtin_trap();
}

void Check(std::string_view written) {
  CheckIndented(written);
  CheckListed(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  Check(text);
  jsonx::DomElement root;
  if (!jsonx::ParseDom(text, root).ok()) return 0;
  std::string compact;
  if (jsonx::HasOrderedKeys(root) ? jsonx::WriteDom(root, compact).ok()
                                  : jsonx::Write(jsonx::FromDom(root), compact).ok()) {
    Check(compact);
  }
  return 0;
}
