#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with
# the repository's .clang-format. The API models are generated into the build
# folder and never tracked, so every tracked file is checked.
#   scripts/check-format.sh          check, listing the files that differ
#   scripts/check-format.sh --fix    reformat those files in place
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
# Each clang-format release lays some code out differently: the files are
# formatted with Debian 12's, and are checked only with the same major version.
formatted_with=14
version=$("$clang_format" --version 2>/dev/null | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p' || true)
if [ "$version" != "$formatted_with" ]; then
  echo "check-format: skipped: the files are formatted with clang-format $formatted_with;" \
    "this machine has ${version:-none} (set CLANG_FORMAT to another program)"
  exit 0
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp' | grep -v -E '(^|/)generated/')

if [ "${1:-}" = "--fix" ]; then
  "$clang_format" -i "${files[@]}"
  exit 0
fi

# One run over every file; its complaints name the files that differ.
if report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} files formatted"
  exit 0
fi
mapfile -t failed < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#failed[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2  # clang-format itself failed
  exit 1
fi
echo "check-format: ${#failed[@]} file(s) not formatted (scripts/check-format.sh --fix):" >&2
printf '  %s\n' "${failed[@]}" >&2
exit 1
