#!/usr/bin/env bash
# shellcheck disable=SC2317  # the functions run through check() and the EXIT trap are reachable
# Builds the Debian package from a built build folder, lets lintian judge it
# (when installed), and checks it twice: unpacked (anywhere), then installed
# with dpkg (only as root on a CI machine, that is with CI or ML_PACKAGE_TEST=1
# set), each time running the program, completing a command line with the bash
# completion in a real bash, and rendering the manual page without a single
# formatter warning. An install made here is always removed again.
#   tests/package/test_package.sh <build-folder>
set -euo pipefail

build=$(cd "${1:?usage: test_package.sh <build-folder>}" && pwd)
name=marrowlake-cli
expected_files=(
  "/usr/bin/$name"
  "/usr/share/bash-completion/completions/$name"
  "/usr/share/fish/vendor_completions.d/$name.fish"
  "/usr/share/doc/$name/changelog.gz"
  "/usr/share/doc/$name/copyright"
  "/usr/share/man/man1/$name.1.gz"
  "/usr/share/zsh/site-functions/_$name"
)

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}
check() {  # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}
summary() { echo "$passed passed, $failed failed"; }

for tool in cpack dpkg-deb dpkg-shlibdeps groff bash gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "test_package: SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 0
  fi
done

work=$(mktemp -d)
installed_here=0
cleanup() {
  if [ "$installed_here" = 1 ]; then
    dpkg -r "$name" >/dev/null 2>&1 || echo "FAIL: dpkg -r $name"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- the package -------------------------------------------------------------
if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
shopt -s nullglob
debs=("$work"/out/"${name}"_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  ls -l "$work/out"
  echo "FAIL: expected exactly one ${name}_*.deb"
  exit 1
fi
deb=${debs[0]}
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name is $name" test "$(field Package)" = "$name"
version=$(field Version)
program_version=$("$build/$name" --version 2>&1) || true
check "package version $version matches the program's '$program_version'" \
  test "$program_version" = "$name version $version"
depends=$(field Depends)
echo "Depends: $depends"
# Computed from the binary: the C library and the HTTP library it links.
names_c_and_http_libraries() { [[ "$1" == *libc6* && "$1" == *libcurl* ]]; }
check "dependencies computed from the binary" names_c_and_http_libraries "$depends"

# Errors and warnings fail; pedantic and informational notes do not.
if command -v lintian >/dev/null; then
  if lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    pass
  else
    fail "lintian:"
    cat "$work/lintian.log"
  fi
else
  echo "lintian not installed: not checked (scripts/install-deps.sh installs it)"
fi

packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
want=$(printf '%s\n' "${expected_files[@]}" | sort)
if [ "$packaged" != "$want" ]; then
  fail "package files differ from the expected set"
  diff <(echo "$want") <(echo "$packaged") || true
else
  pass
fi

# --- checks run against an unpacked tree and against the installed system ----

# Prints the candidates the installed bash completion offers for a command line.
complete_line() {  # completion script, folder holding the program, command line
  # shellcheck disable=SC2016  # expanded by the inner bash
  env -i PATH="$2:/usr/bin:/bin" HOME="$work" bash --norc --noprofile -c '
    source "$1" || exit 1
    spec=$(complete -p marrowlake-cli) || exit 1
    fn=${spec#*-F }
    fn=${fn%% *}
    COMP_LINE=$2
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<< "$COMP_LINE"
    [[ "$COMP_LINE" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$fn" marrowlake-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' bash "$1" "$3"
}

# The program prints its scripts on standard error; it asks for some token.
printed_script() {  # program, shell
  { env -i PATH=/usr/bin:/bin MARROWLAKE_API_TOKEN=completion-check "$1" completion "$2" >/dev/null; } 2>&1
}

first_line_starts() {  # gzip file, text
  local first
  first=$(gzip -dc "$1" | sed -n 1p) && [[ "$first" == "$2"* ]]
}

check_tree() {  # root of the file tree ("" for the system), label
  local root=$1 label=$2
  local program=$root/usr/bin/$name
  local page=$root/usr/share/man/man1/$name.1.gz
  local bash_script=$root/usr/share/bash-completion/completions/$name
  echo "== $label"

  check "$label: $program --version" test "$("$program" --version 2>&1)" = "$name version $version"

  local shell file
  for shell in bash zsh fish; do
    case $shell in
      bash) file=$bash_script ;;
      zsh) file=$root/usr/share/zsh/site-functions/_$name ;;
      fish) file=$root/usr/share/fish/vendor_completions.d/$name.fish ;;
    esac
    check "$label: $shell completion is exactly what the program prints" \
      cmp -s "$file" <(printed_script "$program" "$shell")
  done

  local got
  got=$(complete_line "$bash_script" "$(dirname "$program")" "marrowlake-cli te") || true
  check "$label: bash completes 'marrowlake-cli te' to 'test' (got '$got')" test "$got" = "test"
  got=$(complete_line "$bash_script" "$(dirname "$program")" "marrowlake-cli test get-r") || true
  check "$label: bash completes 'test get-r' to 'get-results' (got '$got')" test "$got" = "get-results"

  # -P-cbou: plain text, without bold or underline, on any grotty default.
  if ! gzip -dc "$page" >"$work/page.1"; then
    fail "$label: $page is not a gzip file"
  elif ! groff -man -Tutf8 -ww -P-cbou "$work/page.1" >"$work/page.txt" 2>"$work/warnings.txt"; then
    fail "$label: groff failed on $page"
  elif [ -s "$work/warnings.txt" ]; then
    fail "$label: groff warned on $page:"
    cat "$work/warnings.txt"
  else
    pass
  fi
  local heading
  for heading in NAME SYNOPSIS "GLOBAL OPTIONS" COMMANDS ENVIRONMENT "CONFIGURATION FILE" "EXIT STATUS"; do
    check "$label: manual page has the section $heading" grep -qx "$heading" "$work/page.txt"
  done
  if command -v man >/dev/null; then
    check "$label: man -l renders the page" man -l -Tutf8 "$page" >/dev/null 2>&1
  fi
  check "$label: the copyright file names the licence" \
    grep -q "^License: Apache-2.0$" "$root/usr/share/doc/$name/copyright"
  check "$label: the changelog's latest entry is version $version" \
    first_line_starts "$root/usr/share/doc/$name/changelog.gz" "$name ($version)"
}

mkdir -p "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
check_tree "$work/unpacked" "unpacked"

# --- installed ---------------------------------------------------------------
reason=""
if [ "$(id -u)" != 0 ]; then
  reason="installing needs root"
elif [ -z "${CI:-}" ] && [ "${ML_PACKAGE_TEST:-}" != 1 ]; then
  reason="installing runs only on CI machines (set CI or ML_PACKAGE_TEST=1)"
elif dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
  reason="$name is already installed here and is left alone"
elif [ -e "/usr/bin/$name" ]; then
  reason="/usr/bin/$name exists outside any package and is left alone"
fi

if [ -z "$reason" ]; then
  if dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
    installed_here=1
    pass
    check_tree "" "installed"
    listed=$(dpkg -L "$name" | while read -r path; do [ -f "$path" ] && echo "$path"; done | sort)
    check "dpkg -L lists the package files" test "$listed" = "$want"
    dpkg -r "$name" >"$work/dpkg.log" 2>&1 && installed_here=0
    check "dpkg -r removes the package" test "$installed_here" = 0
    check "the program is gone after removal" test ! -e "/usr/bin/$name"
  else
    cat "$work/dpkg.log"
    fail "dpkg -i $(basename "$deb")"
  fi
fi

summary
if [ "$failed" -ne 0 ]; then exit 1; fi
if [ -n "$reason" ]; then
  echo "test_package: SKIPPED: $reason; the package was built and checked unpacked only"
fi
exit 0
