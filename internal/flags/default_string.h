// Applying a `default` tag text to a field directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "internal/errors/error.h"
#include "internal/flags/text_parsable.h"
#include "internal/flags/type_handler.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/int.h"

namespace ml::flags {

// Splits at ",", trims each piece and drops empty ones.
std::vector<std::string> SplitListPieces(std::string_view text);
// Go's strconv.Atoi: optional sign and decimal digits only, machine-word range.
Result<types::Int> ParseStrictInt(std::string_view text);

// Parses every piece of a comma-separated text into E; `format` receives the
// failing piece and the parse error ("invalid value %q: %s").
template <TextParsable E>
Result<std::vector<E>> ParseParsableList(const std::vector<std::string>& elements, std::string_view format) {
  std::vector<E> values;
  for (const auto& element : elements) {
    // Elements are split again and the pieces joined into one list, so {"a,b", "c"} gives three
    // values.
    for (const auto& piece : SplitListPieces(element)) {
      E value{};
      Status status = value.Set(piece);
      // The first failing piece ends the parse, and the values collected so far are dropped with
      // it.
      if (!status.ok()) return fmtx::Wrapf(format, piece, status.error());
      values.push_back(std::move(value));
    }
  }
  return values;
}

template <TextParsable E>
Status SetParsableSliceFromDefaultString(std::optional<std::vector<E>>& field, std::string_view text) {
  // An empty default leaves the field as it is, so an absent list stays absent.
  if (text.empty()) return Status::Ok();
  ML_ASSIGN_OR_RETURN(std::vector<E> values, ParseParsableList<E>({std::string(text)}, "invalid default value %q: %s"));
  // Text such as "," has no pieces. It also leaves the field alone instead of making it present
  // but empty.
  if (!values.empty()) field = std::move(values);
  return Status::Ok();
}

// Picks one branch from the field's static type. Discarded branches are not instantiated for T, so
// Set is required only of types that satisfy TextParsable. The field is assigned only once its
// text has been accepted, so an error leaves the earlier value in place.
template <class T>
Status SetFieldFromDefaultString(T& field, std::string_view text) {
  if constexpr (IsOptional<T>::value) {
    using X = typename IsOptional<T>::Inner;
    if constexpr (IsVector<X>::value) {
      using E = typename IsVector<X>::Element;
      // Comes before the Int and string tests, so an element type with its own text parsing uses
      // that.
      if constexpr (TextParsable<E>) {
        return SetParsableSliceFromDefaultString(field, text);
      } else if constexpr (std::is_same_v<E, types::Int>) {
        // Integer and string lists accept only an empty default, which changes nothing.
        if (!text.empty())
          return Error::New(fmtx::Sprintf("defaults for []int not supported (got %q)", std::string(text)));
        return Status::Ok();
      } else if constexpr (std::is_same_v<E, std::string>) {
        if (!text.empty())
          return Error::New(fmtx::Sprintf("defaults for []string not supported (got %q)", std::string(text)));
        return Status::Ok();
      }
    } else if constexpr (TextParsable<X>) {
      // Unlike the list branch, this one passes empty text to Set too, and the type decides
      // whether it is valid. Parsing into a local keeps a failed Set away from the field.
      X value{};
      Status status = value.Set(text);
      if (!status.ok()) {
        return fmtx::Wrapf("invalid default value %q: %w", std::string(text), status.error());
      }
      field = std::move(value);
      return Status::Ok();
    } else if constexpr (std::is_same_v<X, types::Int>) {
      // Empty text makes the field present with the value 0, whereas an empty default for a list
      // leaves it absent.
      if (text.empty()) {
        field = 0;
        return Status::Ok();
      }
      Result<types::Int> parsed = ParseStrictInt(text);
      if (!parsed.ok()) return Error::New(fmtx::Sprintf("invalid int default %q", std::string(text)));
      field = *parsed;
      return Status::Ok();
    } else if constexpr (std::is_same_v<X, std::string>) {
      field = std::string(text);
      return Status::Ok();
    } else if constexpr (std::is_same_v<X, bool>) {
      // Stricter than ToBool: "t" or "TRUE" is an error here, not a silent value. Empty text means
      // false.
      if (text == "true" || text == "1") {
        field = true;
      } else if (text == "false" || text == "0" || text.empty()) {
        field = false;
      } else {
        return Error::New(fmtx::Sprintf("invalid bool default %q", std::string(text)));
      }
      return Status::Ok();
    }
  }
  // Reached by fields that are not optional and by optional ones whose inner or element type has
  // no branch above.
  return Error::New(fmtx::Sprintf("unsupported field type %s", FieldTypeName(typeid(T))));
}

}  // namespace ml::flags
