/*
 * Lays out already written JSON text again, compact or indented, without building a Value. Run
 * drives a WrittenScanner over the text, and the scanner calls JsonSink for each part it reads;
 * the sink adds commas, colons and line breaks. WriteWrittenJson gathers the result in the
 * caller's string, while WriteWrittenJsonTo passes it on through a buffer. WrittenObject stands
 * apart and joins finished value texts into one compact object.
 */
#include "internal/jsonx/written_json.h"

#include <algorithm>

#include "internal/jsonx/value.h"

namespace ml::jsonx {

namespace {

// Text written in pieces is handed on once this much has gathered.
constexpr size_t kPieceSize = size_t{64} << 10;

Error NotWritten() { return Error::New("text not in written form"); }

// Strings and keys are copied as they are: reading and writing them again
// gives the same bytes.
class JsonSink {
 public:
  // The string and the layout are held by reference and must outlive the sink. A null write leaves
  // everything in out.
  JsonSink(std::string& out, const JsonLayout& layout, WrittenNumbers numbers, const PieceWriter* write)
      : out_(out), layout_(layout), numbers_(numbers), write_(write) {}

  void BeginObject() { Open('{'); }
  void Key(const WrittenString& key, bool first) {
    Next(first);
    out_ += key.written;
    out_ += layout_.indented ? ": " : ":";
  }
  void EndObject(bool empty) { Close('}', empty); }
  void BeginArray() { Open('['); }
  void Element(size_t index) { Next(index == 0); }
  void EndArray(bool empty) { Close(']', empty); }
  void String(const WrittenString& string) { out_ += string.written; }
  bool Number(const WrittenNumber& number) {
    // The scanner leaves value unread for as_written numbers, so the token must be used for them.
    // Through a double, 1.50 becomes 1.5.
    if (number.as_written || numbers_ == WrittenNumbers::kAsWritten) {
      out_ += number.token;
      return true;
    }
    Status written = WriteDouble(number.value, out_);
    // The scanner learns only that the number was refused, so the error is kept for Run to return.
    if (!written.ok()) failure_ = written.error();
    return written.ok();
  }
  void Literal(std::string_view word) { out_ += word; }

  const Error& failure() const { return failure_; }

 private:
  void Open(char open) {
    out_ += open;
    ++depth_;
  }
  void Next(bool first) {
    if (!first) out_ += ',';
    if (layout_.indented) Newline();
  }
  void Close(char close, bool empty) {
    // The depth drops before the line break, so that the bracket lines up with the line that
    // opened it.
    --depth_;
    if (layout_.indented && !empty) Newline();
    out_ += close;
  }
  void Newline() {
    // Without a writer the string is the caller's and must not be cleared.
    if (write_ != nullptr && out_.size() >= kPieceSize) {
      (*write_)(out_);
      out_.clear();
    }
    out_ += '\n';
    out_ += layout_.prefix;
    if (layout_.indent == "  ") {
      out_.append(depth_ * 2, ' ');
    } else {
      for (size_t i = 0; i < depth_; ++i) out_ += layout_.indent;
    }
  }

  std::string& out_;
  const JsonLayout& layout_;
  WrittenNumbers numbers_;
  const PieceWriter* write_;
  size_t depth_ = 0;
  Error failure_;
};

Status Run(std::string_view written, WrittenForm form, TextOrigin origin, JsonSink& sink) {
  if (WrittenScanner<JsonSink>(written, form, sink, origin).Document()) return Status::Ok();
  // A number the sink refused also ends the scan, so its own error goes before the general one.
  if (!sink.failure().IsNull()) return sink.failure();
  return NotWritten();
}

}  // namespace

Status WriteWrittenJson(std::string_view written, WrittenForm form, const JsonLayout& layout, WrittenNumbers numbers,
                        std::string& out, TextOrigin origin) {
  // Only what this call appended is cut off on failure; the caller's earlier text stays.
  const size_t start = out.size();
  JsonSink sink(out, layout, numbers, nullptr);
  Status done = Run(written, form, origin, sink);
  if (!done.ok()) out.resize(start);
  return done;
}

Status WriteWrittenJsonTo(std::string_view written, WrittenForm form, const JsonLayout& layout, WrittenNumbers numbers,
                          const PieceWriter& write, TextOrigin origin) {
  std::string piece;
  piece.reserve(2 * kPieceSize);
  JsonSink sink(piece, layout, numbers, &write);
  ML_TRY(Run(written, form, origin, sink));
  // Hands on what has gathered since the last full piece.
  if (!piece.empty()) write(piece);
  return Status::Ok();
}

std::string WrittenObject(std::vector<WrittenMember> members) {
  // The raw keys are sorted, not their escaped forms: "<" comes before "A", but its escape begins
  // with a backslash, which comes after.
  std::sort(members.begin(), members.end(),
            [](const WrittenMember& a, const WrittenMember& b) { return a.first < b.first; });
  std::string object = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i > 0) object += ',';
    WriteString(members[i].first, object);
    object += ':';
    object += members[i].second;
  }
  object += '}';
  return object;
}

}  // namespace ml::jsonx
