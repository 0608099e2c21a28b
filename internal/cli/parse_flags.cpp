// Option parsing: long options (--name, --name=value, --name value), short
// options (-n value, -nvalue, -n=value) and runs of short options that take
// no argument (-vvv, -vh); positional words may come anywhere and "--" ends
// the options.
#include "internal/cli/command.h"
#include "internal/fmtx/sprintf.h"

namespace ml::cli {
namespace {

std::string QuoteLetter(char letter) { return std::string("'") + letter + "'"; }

std::string DisplayName(const Flag& flag) {
  if (!flag.shorthand.empty()) return fmtx::Sprintf("-%s, --%s", flag.shorthand, flag.name);
  return "--" + flag.name;
}

// The flag is marked as changed only after its value object accepted the text, so a rejected
// argument leaves the mark as it was. A flag without a value object fails through the same wrapped
// message as a bad argument.
Status SetFlag(Flag& flag, const std::string& value) {
  Status set = flag.value ? flag.value->Set(value) : Status(Error::New("option has no value"));
  if (!set.ok()) {
    return fmtx::Wrapf("invalid argument %q for %q flag: %w", value, DisplayName(flag), set.error());
  }
  flag.changed = true;
  return Status::Ok();
}

}  // namespace

Status Command::ParseFlags(const std::vector<std::string>& args, std::vector<std::string>* positional,
                           bool* help_requested) {
  *help_requested = false;
  size_t i = 0;
  auto next_word = [&](std::string* out) {
    // Advances the same index as the outer loop, so a word taken as an argument is not parsed
    // again. The word is taken as it stands, even with a leading dash: "--name --other" gives name
    // the value "--other".
    if (i >= args.size()) return false;
    *out = args[i++];
    return true;
  };
  while (i < args.size()) {
    const std::string word = args[i++];
    // An empty word and a lone "-" count as positional; the length test also keeps the read of
    // word[1] below in range.
    if (word.size() < 2 || word[0] != '-') {
      positional->push_back(word);
      continue;
    }
    if (word == "--") {
      positional->insert(positional->end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (word[1] == '-') {
      std::string body = word.substr(2);
      if (body.empty() || body[0] == '-' || body[0] == '=') {
        return Error::New(fmtx::Sprintf("bad flag syntax: %s", word));
      }
      size_t equals = body.find('=');
      // With no '=' the position is npos and the whole body is the name. The split is at the first
      // '=', so "--name=a=b" gives the value "a=b".
      std::string name = body.substr(0, equals);
      Flag* flag = LookupFlag(name);
      if (flag == nullptr) {
        // Help is recognised even when no such flag is registered. Parsing goes on afterwards, so
        // a later bad option still returns its error.
        if (name == "help") {
          *help_requested = true;
          continue;
        }
        return Error::New(fmtx::Sprintf("unknown flag: --%s", name));
      }
      std::string value;
      if (equals != std::string::npos) {
        value = body.substr(equals + 1);
      } else if (!flag->no_opt_default.empty()) {
        // A flag with this default never takes the following word: after "--verbose", a separate
        // "3" becomes positional.
        value = flag->no_opt_default;
      } else if (!next_word(&value)) {
        return Error::New(fmtx::Sprintf("flag needs an argument: %s", word));
      }
      ML_TRY(SetFlag(*flag, value));
      if (name == "help" && flag->value && flag->value->String() == "true") *help_requested = true;
      continue;
    }
    std::string shorthands = word.substr(1);
    // Each pass handles one letter and leaves the remainder in shorthands. In "-vn5", where v
    // needs no argument and n does, v is set first, then n takes "5" and the run ends.
    while (!shorthands.empty()) {
      char letter = shorthands[0];
      std::string rest = shorthands.substr(1);
      Flag* flag = LookupShorthand(letter);
      if (flag == nullptr) {
        if (letter == 'h') {
          *help_requested = true;
          shorthands = rest;
          continue;
        }
        return Error::New(fmtx::Sprintf("unknown shorthand flag: %s in -%s", QuoteLetter(letter), shorthands));
      }
      std::string value;
      if (shorthands.size() > 2 && shorthands[1] == '=') {
        value = shorthands.substr(2);
        rest.clear();
      } else if (!flag->no_opt_default.empty()) {
        value = flag->no_opt_default;
      } else if (shorthands.size() > 1) {
        value = rest;
        rest.clear();
      } else if (!next_word(&value)) {
        return Error::New(fmtx::Sprintf("flag needs an argument: %s in -%s", QuoteLetter(letter), shorthands));
      }
      ML_TRY(SetFlag(*flag, value));
      if (flag->name == "help" && flag->value && flag->value->String() == "true") *help_requested = true;
      shorthands = rest;
    }
  }
  return Status::Ok();
}

}  // namespace ml::cli
