/*
 * Turns generic values, parsed elements or already written text into JSON by passing each call to
 * the shared writing functions. The string-returning calls run the virtual appending ones, so a
 * subclass changes both by overriding the latter. The text-based calls may decline with false, and
 * the caller then needs another route.
 */
#include "internal/jsonx/marshaler.h"

#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/reindent.h"

namespace ml::jsonx {

// On failure the partial text is dropped with the local string, and only the error comes back.
Result<std::string> Marshaler::Marshal(const Value& value) {
  std::string out;
  ML_TRY(MarshalTo(value, out));
  return out;
}

Result<std::string> Marshaler::MarshalIndent(const Value& value, std::string_view prefix, std::string_view indent) {
  std::string out;
  ML_TRY(MarshalIndentTo(value, prefix, indent, out));
  return out;
}

// FromDom's default reads integers as doubles, so 9007199254740993 becomes 9007199254740992 before
// the subclass's own MarshalIndentTo sees it.
Status Marshaler::MarshalIndentDomTo(DomElement value, std::string_view prefix, std::string_view indent,
                                     std::string& out) {
  return MarshalIndentTo(FromDom(value), prefix, indent, out);
}

bool Marshaler::MarshalIndentWrittenTo(std::string_view, std::string_view, std::string_view, std::string&) {
  return false;
}

bool Marshaler::MarshalIndentWrittenPieces(std::string_view, std::string_view, std::string_view, const PieceWriter&) {
  return false;
}

Status defaultJSONMarshaler::MarshalTo(const Value& value, std::string& out) { return Write(value, out); }

Status defaultJSONMarshaler::MarshalIndentTo(const Value& value, std::string_view prefix, std::string_view indent,
                                             std::string& out) {
  return WriteIndent(value, out, prefix, indent);
}

// An element from ParseDom must be written before this thread parses again or calls ReleaseParser.
Status defaultJSONMarshaler::MarshalIndentDomTo(DomElement value, std::string_view prefix, std::string_view indent,
                                                std::string& out) {
  return WriteIndentDom(value, out, prefix, indent);
}

// Text already in `out` survives a refusal, since ReindentWritten cuts back to the starting
// length.
bool defaultJSONMarshaler::MarshalIndentWrittenTo(std::string_view written, std::string_view prefix,
                                                  std::string_view indent, std::string& out) {
  return ReindentWritten(written, out, prefix, indent);
}

// Reads the text twice, checking it whole before the first piece goes out; pieces are handed on at
// line breaks once 64 KiB has gathered.
bool defaultJSONMarshaler::MarshalIndentWrittenPieces(std::string_view written, std::string_view prefix,
                                                      std::string_view indent, const PieceWriter& write) {
  return ReindentWrittenTo(written, prefix, indent, write);
}

std::shared_ptr<Marshaler> NewDefaultJSONMarshaler() { return std::make_shared<defaultJSONMarshaler>(); }

}  // namespace ml::jsonx
