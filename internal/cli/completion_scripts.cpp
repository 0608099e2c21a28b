// Shell scripts that ask the program itself for candidates through the hidden
// completion request command and hand them to the shell.
#include <cctype>
#include <string>

#include "internal/cli/completer.h"

namespace ml::cli {
namespace {

// The search resumes behind the inserted text, so a replacement that contains the marker is not
// expanded again. from must not be empty: an empty string is found at every position and the loop
// would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Makes a name that can be part of a shell function name: "marrowlake-cli" becomes
// "marrowlake_cli". The cast keeps std::isalnum defined for bytes that are negative as char.
std::string Identifier(const std::string& program) {
  std::string id;
  for (char c : program) id += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
  return id;
}

// The directive bits (1 error, 2 no space, 4 no file names) match CompletionDirective.
constexpr const char* kBash = R"SCRIPT(# bash completion for PROGRAM
# Load it into the current shell with:
#   source <(PROGRAM completion bash 2>&1)

__IDENT_complete() {
    local line="${COMP_LINE:0:COMP_POINT}"
    local -a words=()
    read -r -a words <<< "$line"
    if [[ ${#words[@]} -le 1 || "$line" == *[[:space:]] ]]; then
        words+=("")
    fi
    local out
    out=$("${words[0]}" __completeNoDesc "${words[@]:1}" 2>/dev/null) || return 0

    local -a candidates=()
    local directive=0 entry
    while IFS='' read -r entry; do
        if [[ "$entry" == :* ]]; then
            directive=${entry#:}
        elif [[ -n "$entry" ]]; then
            candidates+=("$entry")
        fi
    done <<< "$out"

    # bash splits "--option=value" at "=", so it completes only the part after it.
    local current="${words[${#words[@]}-1]}"
    if [[ "$current" == --*=* && "$COMP_WORDBREAKS" == *=* ]]; then
        local prefix="${current%%=*}="
        candidates=("${candidates[@]#"$prefix"}")
    fi

    if (( directive & 1 )); then
        return 0
    fi
    if (( directive & 2 )); then
        compopt -o nospace 2>/dev/null
    fi
    if (( ${#candidates[@]} == 0 )); then
        if (( (directive & 4) == 0 )); then
            compopt -o default 2>/dev/null
        fi
        COMPREPLY=()
        return 0
    fi
    COMPREPLY=("${candidates[@]}")
}

complete -F __IDENT_complete PROGRAM
)SCRIPT";

// The quoted (@) expansion keeps a blank last word as an argument, so the program sees that a new
// word has begun. The reply "get<tab>Show a test" becomes "get:Show a test" for _describe, which
// splits at the first plain colon; colons inside the name are therefore escaped. A line without a
// tab is left whole by the description pattern, which is how an absent description is recognized.
constexpr const char* kZsh = R"SCRIPT(#compdef PROGRAM
# zsh completion for PROGRAM
# Load it into the current shell (after compinit) with:
#   source <(PROGRAM completion zsh 2>&1)

_IDENT() {
    local out line name description directive=0
    local -a candidates
    out=$("${words[1]}" __complete "${(@)words[2,CURRENT]}" 2>/dev/null) || return 1
    for line in "${(@f)out}"; do
        if [[ "$line" == :* ]]; then
            directive=${line#:}
        elif [[ -n "$line" ]]; then
            name=${line%%$'\t'*}
            description=${line#*$'\t'}
            [[ "$description" == "$line" ]] && description=""
            candidates+=("${name//:/\\:}${description:+:$description}")
        fi
    done
    (( directive & 1 )) && return 1
    if (( ${#candidates} == 0 )); then
        (( (directive & 4) == 0 )) && _files
        return
    fi
    if (( directive & 2 )); then
        _describe -t candidates 'PROGRAM' candidates -S ''
    else
        _describe -t candidates 'PROGRAM' candidates
    fi
}

# Autoloaded from fpath, this file is the body of _PROGRAM, which compinit has
# already bound to PROGRAM: complete right away, or the first TAB only
# defines the function. Sourced, it binds the function instead.
if [[ "${funcstack[1]}" == "_PROGRAM" ]]; then
    _IDENT "$@"
elif (( $+functions[compdef] )); then
    compdef _IDENT PROGRAM
fi
)SCRIPT";

// Quoting $current passes an empty argument when the cursor follows a blank; unquoted, an empty
// list would pass none. Lines are echoed unchanged because fish splits candidate and description
// at the tab itself. The -f on complete turns file names off, so the function offers paths on its
// own when nothing was found and bit 4 is clear: directive 0 gives 0 in the math test, directive 4
// gives 1.
constexpr const char* kFish = R"SCRIPT(# fish completion for PROGRAM
# Load it into the current shell with:
#   PROGRAM completion fish 2>&1 | source

function __IDENT_complete
    set -l words (commandline -opc)
    set -l current (commandline -ct)
    set -l out ($words[1] __complete $words[2..-1] "$current" 2>/dev/null)
    set -l directive 0
    set -l found 0
    for line in $out
        if string match -q -- ':*' $line
            set directive (string sub -s 2 -- $line)
        else if test -n "$line"
            set found 1
            echo $line
        end
    end
    if test $found -eq 0; and test (math --scale=0 "$directive / 4 % 2") -eq 0
        __fish_complete_path $current
    end
end

complete -c PROGRAM -f -a '(__IDENT_complete)'
)SCRIPT";

// Splitting at blanks drops empty words, so '' is appended when the cursor follows a blank;
// without it the program would complete the previous word again. Each entry is split at the first
// tab only, and a candidate without a description serves as its own tooltip. With no results,
// $null leaves PowerShell to offer file names, while an empty string keeps it from doing so.
constexpr const char* kPowerShell = R"SCRIPT(# PowerShell completion for PROGRAM (PowerShell 7.3 or later)
# Load it into the current session with:
#   PROGRAM completion powershell 2>&1 | Out-String | Invoke-Expression

Register-ArgumentCompleter -Native -CommandName 'PROGRAM' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)
    $line = $commandAst.Extent.Text
    if ($line.Length -gt $cursorPosition) { $line = $line.Substring(0, $cursorPosition) }
    $words = @($line -split '\s+' | Where-Object { $_ -ne '' })
    $program = $words[0]
    $rest = @()
    if ($words.Count -gt 1) { $rest = $words[1..($words.Count - 1)] }
    if ($wordToComplete -eq '') { $rest += '' }
    $directive = 0
    $results = @()
    foreach ($entry in (& $program __complete @rest 2>$null)) {
        if ($entry -like ':*') { $directive = [int]$entry.Substring(1); continue }
        if ($entry -eq '') { continue }
        $parts = $entry -split "`t", 2
        $tip = if ($parts.Count -gt 1) { $parts[1] } else { $parts[0] }
        $results += [System.Management.Automation.CompletionResult]::new($parts[0], $parts[0], 'ParameterValue', $tip)
    }
    if (($directive -band 1) -ne 0) { return }
    if ($results.Count -eq 0 -and ($directive -band 4) -eq 0) { return $null }
    if ($results.Count -eq 0) { return '' }
    $results
}
)SCRIPT";

}  // namespace

std::string CompletionScript(const std::string& shell, const std::string& program) {
  std::string script;
  if (shell == "bash") script = kBash;
  if (shell == "zsh") script = kZsh;
  if (shell == "fish") script = kFish;
  if (shell == "powershell") script = kPowerShell;
  // A shell name that matched none of the four leaves the script empty, and the caller gets that
  // empty string.
  if (script.empty()) return script;
  // IDENT is filled in first so that a program name containing that word goes in last and stays
  // intact. Both markers are plain text and are replaced wherever they occur, comments included,
  // so the scripts can't use either word for anything else.
  script = Replace(script, "IDENT", Identifier(program));
  return Replace(script, "PROGRAM", program);
}

}  // namespace ml::cli
