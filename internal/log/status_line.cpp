#include "internal/log/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "internal/log/secret_mask.h"
#include "internal/unicode/escape.h"

namespace ml::log {

namespace {

constexpr const char* kClearLine = "\r\x1b[K";

// Columns of the terminal; a line longer than that would wrap, and the
// carriage return would then redraw only its last part.
size_t TerminalWidth() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Cuts at a character boundary, leaving the last column free for the cursor.
std::string Fit(std::string text, size_t columns) {
  if (columns < 2) return "";
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (++seen == columns) {
      text.resize(i);
      break;
    }
  }
  return text;
}

}  // namespace

bool StderrIsInteractive() {
  if (::isatty(STDERR_FILENO) != 1) return false;
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

StatusLine::StatusLine(bool enabled, Logger& logger) : enabled_(enabled), logger_(logger), sink_(logger.GetSink()) {
  if (!enabled_) return;
  logger_.SetSink([this](std::string_view line) {
    if (drawn_) sink_(kClearLine);
    sink_(line);
    drawn_ = false;
    Draw();
  });
}

StatusLine::~StatusLine() {
  if (!enabled_) return;
  Clear();
  logger_.SetSink(sink_);
}

void StatusLine::Show(std::string text) {
  if (!enabled_) return;
  // Masked before it is cut to the width: a cut through a secret would
  // leave a piece the mask no longer finds.
  text_ = Fit(Secrets().Apply(unicode::Escaped(text, unicode::kLogLine)), TerminalWidth());
  Draw();
}

void StatusLine::Clear() {
  if (!enabled_) return;
  text_.clear();
  if (drawn_) sink_(kClearLine);
  drawn_ = false;
}

void StatusLine::Draw() {
  if (text_.empty()) return;
  sink_(std::string(kClearLine) + text_);
  drawn_ = true;
}

}  // namespace ml::log
