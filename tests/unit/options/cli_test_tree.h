// A small command tree for the parser tests: root (persistent -v/--verbose,
// --api-token) > group "test" > leaf "get" with local options of every kind.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/cli/completion.h"
#include "internal/cli/values.h"

namespace ml::cli::testing {

// An enumeration-like value with candidates for completion.
class ColorValue : public OptionValue, public CompletionSource {
 public:
  std::string String() const override { return value_; }
  // Names match exactly, case included, so "red" is refused. The return comes before the
  // assignment, so a refused text leaves the earlier value in place.
  Status Set(std::string_view text) override {
    if (text != "Red" && text != "Green") {
      return Error::New(std::string(text) + " is not a valid Color, try [Red, Green]");
    }
    value_ = std::string(text);
    return Status::Ok();
  }
  std::string Type() const override { return "Color"; }
  std::vector<std::string> Completions() const override { return {"Red", "Green"}; }

 private:
  std::string value_;
};

// Shows another value under a different type name, as the binder's wrappers do.
class RenamedValue : public OptionValue, public WrappedValue {
 public:
  // Shares ownership of inner, which must not be null because the methods below pass straight
  // through to it.
  explicit RenamedValue(std::shared_ptr<OptionValue> inner) : inner_(std::move(inner)) {}
  std::string String() const override { return inner_->String(); }
  Status Set(std::string_view text) override { return inner_->Set(text); }
  std::string Type() const override { return "string"; }
  // The pointer is on loan and holds only while some owner keeps the value alive. Candidates of a
  // wrapped ColorValue are reached through here, since this class is no CompletionSource itself.
  OptionValue* Inner() const override { return inner_.get(); }

 private:
  std::shared_ptr<OptionValue> inner_;
};

// The handlers and root's output streams hold the address of this object, so it must stay where
// NewTree made it and outlive any command run.
struct Tree {
  std::unique_ptr<Command> root;
  Command* group = nullptr;
  Command* leaf = nullptr;
  std::ostringstream out;
  std::vector<std::string> calls;  // "pre:<path>", "run:<path>"
  std::vector<std::string> run_args;
};

inline Flag MakeFlag(std::string name, std::string shorthand, std::shared_ptr<OptionValue> value,
                     std::string no_opt_default = "", std::string usage = "") {
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = std::move(shorthand);
  flag.value = std::move(value);
  flag.no_opt_default = std::move(no_opt_default);
  // Reads flag.name because name was moved from above. With no usage given, a flag "names" gets
  // "the names".
  flag.usage = usage.empty() ? "the " + flag.name : std::move(usage);
  return flag;
}

inline std::unique_ptr<Tree> NewTree() {
  auto tree = std::make_unique<Tree>();
  // The handlers capture this plain pointer. It stays good after the return, because handing over
  // the unique_ptr does not move the Tree itself.
  Tree* t = tree.get();
  tree->root = std::make_unique<Command>("app");
  tree->root->short_description = "The app";
  tree->root->long_description = "The app does things.";
  tree->root->version = "9.9.9";
  tree->root->SetOut(&tree->out);
  tree->root->SetErr(&tree->out);
  tree->root->PersistentFlags().Add(MakeFlag("verbose", "v", std::make_shared<CountValue>(), CountValue::kIncrement));
  tree->root->PersistentFlags().Add(MakeFlag("api-token", "", std::make_shared<StringValue>()));
  tree->root->PersistentFlags().Add(MakeFlag("version", "", std::make_shared<BoolValue>(), "true", "Print version"));
  Flag hidden = MakeFlag("env", "", std::make_shared<StringValue>("prod"));
  hidden.hidden = true;
  tree->root->PersistentFlags().Add(std::move(hidden));
  tree->root->persistent_pre_run = [t](Command& c, const std::vector<std::string>&) -> Status {
    t->calls.push_back("pre:" + c.CommandPath());
    return Status::Ok();
  };

  auto group = std::make_unique<Command>("test");
  group->short_description = "Manage tests";
  auto leaf = std::make_unique<Command>("get");
  leaf->short_description = "Get tests";
  leaf->long_description = "Gets tests by ID.";
  leaf->example = "  app test get --test-id 1";
  leaf->aliases = {"fetch"};
  leaf->LocalFlags().Add(MakeFlag("test-id", "", std::make_shared<IntValue>()));
  leaf->LocalFlags().Add(MakeFlag("test-ids", "i", std::make_shared<IntSliceValue>()));
  leaf->LocalFlags().Add(MakeFlag("test-type", "t", std::make_shared<ColorValue>()));
  leaf->LocalFlags().Add(MakeFlag("from-file", "f", std::make_shared<StringValue>()));
  leaf->LocalFlags().Add(MakeFlag("names", "n", std::make_shared<StringSliceValue>()));
  leaf->LocalFlags().Add(MakeFlag("enabled", "e", std::make_shared<BoolValue>(), "true"));
  // Type says "string" here, yet Set still takes only Red or Green, because the wrapper hands the
  // text to ColorValue.
  leaf->LocalFlags().Add(MakeFlag("shade", "", std::make_shared<RenamedValue>(std::make_shared<ColorValue>())));
  leaf->run = [t](Command& c, const std::vector<std::string>& args) -> Status {
    t->calls.push_back("run:" + c.CommandPath());
    t->run_args = args;
    return Status::Ok();
  };
  // The group goes in first: the leaf is added through the pointer AddCommand returns, as the
  // local group is empty once moved.
  tree->group = tree->root->AddCommand(std::move(group));
  tree->leaf = tree->group->AddCommand(std::move(leaf));
  return tree;
}

// name must be a flag that LookupFlag finds from command, and V a class its value really has,
// since both results are dereferenced directly. For "shade" that is RenamedValue, not ColorValue.
template <class V>
const V& ValueOf(Command& command, const std::string& name) {
  return *dynamic_cast<V*>(command.LookupFlag(name)->value.get());
}

}  // namespace ml::cli::testing
