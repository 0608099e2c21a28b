/*
 * Turns the words typed so far into candidates and a directive for the shell. Complete sets the
 * last word aside, lets Find pick the command from the others, and then offers the values of an
 * option, option names or subcommand names. Values come from ValueCompletions, which asks the
 * value object, looking through wrappers, and then the resolvers kept in one list for the whole
 * process. A resolver has to be added before the first request that depends on it.
 */
#include "internal/cli/completer.h"

#include <algorithm>
#include <cctype>

#include "internal/cli/completion.h"
#include "internal/cli/values.h"

namespace ml::cli {
namespace {

bool HasPrefixFold(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A tab parts the text from its description. The reply holds one candidate per line, so a
// description of several lines is cut at its first newline.
std::string Candidate(const std::string& text, const std::string& description, bool with_descriptions) {
  if (!with_descriptions || description.empty()) return text;
  return text + "\t" + FirstLine(description);
}

// The option whose value the word after `word` is, or null.
Flag* FlagAwaitingValue(Command& command, const std::string& word) {
  if (word.size() < 2 || word[0] != '-' || word.find('=') != std::string::npos) return nullptr;
  Flag* flag = nullptr;
  if (word[1] == '-') {
    flag = command.LookupFlag(std::string_view(word).substr(2));
  } else {
    // In a run of short options only the last one can take the next word.
    flag = command.LookupShorthand(word.back());
  }
  // An option with a no_opt_default, such as a boolean, is complete without an argument, so the
  // next word is not its value.
  return flag != nullptr && flag->no_opt_default.empty() ? flag : nullptr;
}

bool EqualsFold(std::string_view a, std::string_view b) { return a.size() == b.size() && HasPrefixFold(a, b); }

// prefix is the part of the word that stays in front of each candidate, typed the part still to be
// completed. For a list option with prefix "--f=" and typed "a,b", the loop moves "a," across:
// given holds a, prefix becomes "--f=a," and typed is b, so the value bc is offered as "--f=a,bc".
CompletionResult ValueCandidates(const Flag& flag, std::string prefix, std::string typed) {
  CompletionResult result;
  std::vector<std::string> values = flag.value ? ValueCompletions(*flag.value) : std::vector<std::string>{};
  if (values.empty()) {
    result.directive = kCompDefault;  // paths and free text: let the shell offer file names
    return result;
  }
  // A list option takes "a,b,c" in one word: complete its last name and do
  // not offer the ones already given.
  std::vector<std::string> given;
  if (UnwrapValue<StringSliceValue>(flag.value.get()) != nullptr) {
    for (size_t comma = typed.find(','); comma != std::string::npos; comma = typed.find(',')) {
      given.push_back(typed.substr(0, comma));
      prefix += typed.substr(0, comma + 1);
      typed.erase(0, comma + 1);
    }
  }
  for (const auto& value : values) {
    bool repeated = std::any_of(given.begin(), given.end(), [&](const std::string& g) { return EqualsFold(g, value); });
    if (!repeated && HasPrefixFold(value, typed)) result.candidates.push_back(prefix + value);
  }
  result.directive = kCompNoFileComp;
  return result;
}

}  // namespace

CompletionResult Complete(Command& root, std::vector<std::string> args, bool with_descriptions) {
  // No words at all count as one blank word, so that back() and pop_back() have an element to work
  // on.
  if (args.empty()) args.emplace_back();
  std::string typed = args.back();
  args.pop_back();
  auto [command, rest] = root.Find(args);
  command->InitDefaultHelpFlag();

  // In "--output=js" the equals sign is at index 8, so the name is the 6 characters from index 2,
  // and "--output=" is passed as the prefix because candidates are whole words.
  if (typed.size() > 2 && typed.compare(0, 2, "--") == 0 && typed.find('=') != std::string::npos) {
    size_t equals = typed.find('=');
    Flag* flag = command->LookupFlag(std::string_view(typed).substr(2, equals - 2));
    if (flag == nullptr) return {{}, kCompNoFileComp};
    return ValueCandidates(*flag, typed.substr(0, equals + 1), typed.substr(equals + 1));
  }
  bool after_double_dash = std::find(rest.begin(), rest.end(), "--") != rest.end();
  if (!rest.empty() && !after_double_dash) {
    if (Flag* flag = FlagAwaitingValue(*command, rest.back())) return ValueCandidates(*flag, "", typed);
  }

  CompletionResult result;
  result.directive = kCompNoFileComp;
  if (!typed.empty() && typed[0] == '-' && !after_double_dash) {
    // A lone "-" can grow into either form, "-x" only into a short one and "--" only into a long
    // one.
    bool offer_short = typed == "-" || (typed.size() == 2 && typed[1] != '-');
    std::vector<Flag*> flags = command->Flags();
    std::sort(flags.begin(), flags.end(), [](Flag* a, Flag* b) { return a->name < b->name; });
    for (Flag* flag : flags) {
      if (flag->hidden) continue;
      std::string long_form = "--" + flag->name;
      if (long_form.compare(0, typed.size(), typed) == 0) {
        result.candidates.push_back(Candidate(long_form, flag->usage, with_descriptions));
      }
      if (offer_short && !flag->shorthand.empty()) {
        std::string short_form = "-" + flag->shorthand;
        if (short_form.compare(0, typed.size(), typed) == 0) {
          result.candidates.push_back(Candidate(short_form, flag->usage, with_descriptions));
        }
      }
    }
    return result;
  }

  // Subcommands are only offered where a command name may still follow.
  bool has_positional = false;
  // An option that takes its value from the next word skips that word here; otherwise json in "-o
  // json" would count as positional and no subcommands would be offered.
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& word = rest[i];
    if (word == "--") {
      has_positional = has_positional || i + 1 < rest.size();
      break;
    }
    if (!word.empty() && word[0] == '-') {
      if (FlagAwaitingValue(*command, word) != nullptr) ++i;
      continue;
    }
    has_positional = true;
  }
  if (has_positional) return result;
  std::vector<Command*> children = command->Commands();
  std::sort(children.begin(), children.end(), [](Command* a, Command* b) { return a->Name() < b->Name(); });
  for (Command* child : children) {
    if (child->hidden) continue;
    std::string name = child->Name();
    if (name.compare(0, typed.size(), typed) == 0) {
      result.candidates.push_back(Candidate(name, child->short_description, with_descriptions));
    }
  }
  return result;
}

namespace {
std::vector<CompletionResolver>& Resolvers() {
  // Built on first use, so a resolver can be added during static initialization, whatever the
  // order of the source files.
  static std::vector<CompletionResolver> resolvers;
  return resolvers;
}
}  // namespace

void AddCompletionResolver(CompletionResolver resolver) { Resolvers().push_back(std::move(resolver)); }

std::vector<std::string> ValueCompletions(const OptionValue& value) {
  const OptionValue* current = &value;
  for (int depth = 0; current != nullptr && depth < 16; ++depth) {
    if (auto* source = dynamic_cast<const CompletionSource*>(current)) return source->Completions();
    auto* wrapper = dynamic_cast<const WrappedValue*>(current);
    if (wrapper == nullptr) break;
    current = wrapper->Inner();
  }
  // Resolvers get the outer value, not the one the walk above ended on, and the first nonempty
  // answer wins. They are not asked once a CompletionSource was found, even if its list is empty.
  for (const auto& resolver : Resolvers()) {
    std::vector<std::string> candidates = resolver(value);
    if (!candidates.empty()) return candidates;
  }
  return {};
}

}  // namespace ml::cli
