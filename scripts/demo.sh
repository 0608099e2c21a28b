#!/usr/bin/env bash
# A short session with marrowlake-cli against the bundled stand-in service over HTTPS:
# create tests from options and from a definition file, read them back, update, disable
# and enable one, run instant tests, fetch results (and wait for them, where this build can), keep the tests as
# code (export them to files, edit one, plan and apply) and delete the tests.
#   scripts/demo.sh              install dependencies, build into build/, run the session
#   DEMO_SKIP_BUILD=1 scripts/demo.sh   use the binaries already in build/
#   DEMO_CLI=dist/marrowlake-cli DEMO_ROOT=<root> ...   another program, run with
#                chroot in <root>, which must reach this script's temporary folder
#                (TMPDIR) under the same path (tests/systems/run.sh sets that up)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${DEMO_BUILD_DIR:-build}
if [ -z "${DEMO_SKIP_BUILD:-}" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build_dir" --target marrowlake-cli marrowlake-standin -j "${DEMO_JOBS:-2}"
fi
cli_bin=${DEMO_CLI:-$PWD/$build_dir/marrowlake-cli}
cli_cmd=("$cli_bin")
if [ -n "${DEMO_ROOT:-}" ]; then cli_cmd=(chroot "$DEMO_ROOT" "$cli_bin"); fi
standin=${DEMO_STANDIN:-$PWD/$build_dir/server/marrowlake-standin}

work=$(mktemp -d)
standin_pid=
cleanup() {
  if [ -n "$standin_pid" ] && kill -0 "$standin_pid" 2>/dev/null; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A fresh random token for this session; the stand-in accepts only this one.
token=demo-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
"$standin" --port 0 --port-file "$work/port" --cert-out "$work/cert.pem" --token "$token" --quiet \
  >"$work/standin.log" 2>&1 &
standin_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$standin_pid" 2>/dev/null || { cat "$work/standin.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "the stand-in did not start" >&2; exit 1; }
port=$(cat "$work/port")

# The client trusts the stand-in's self-signed certificate like any private CA.
export SSL_CERT_FILE=$work/cert.pem
export MARROWLAKE_API_URL=https://127.0.0.1:$port/api
export MARROWLAKE_API_TOKEN=$token

# Headings are bold on a terminal only: a log file or a CI console gets plain text, like the program's own output.
bold=
plain=
if [ -t 1 ] && [ -z "${NO_COLOR:-}" ]; then
  bold=$(tput bold 2>/dev/null || true)
  plain=$(tput sgr0 2>/dev/null || true)
fi
say() { printf '\n%s# %s%s\n' "$bold" "$*" "$plain"; }
show() {
  printf '%s$ marrowlake-cli' "$bold"
  printf ' %q' "$@"
  printf '%s\n' "$plain"
}
# Runs the client, printing the command and its output; stops the demo when it fails.
cli() {
  show "$@"
  "${cli_cmd[@]}" "$@"
}
# Like cli, but also keeps standard output in $out for the next steps.
cli_keep() {
  show "$@"
  out=$("${cli_cmd[@]}" "$@")
  printf '%s\n' "$out"
}

say "The stand-in listens on $MARROWLAKE_API_URL (certificate in SSL_CERT_FILE)"
cli --version

say "Which test types and monitors does the service know?"
cli test get-enums --sections DisplayTestType,DisplayMonitorType

say "Create an API test from options; keep its ID"
cli_keep test create --test-type API --test-name "Checkout API" --division-id 1 --product-id 2 \
  --test-script "pm.test('status', () => pm.response.to.have.status(200))" \
  --custom-header X-Env=demo --output-fields data.id
api_id=$out

say "Create a Playwright test from a definition file that names its values instead of using IDs"
cat >"$work/checkout.json" <<'JSON'
{
  "name": "Checkout journey",
  "divisionId": 1,
  "productId": 2,
  "testType": {"name": "Playwright"},
  "monitor": {"name": "Chrome"},
  "status": {"name": "Active"},
  "url": "https://shop.example.org/",
  "testRequestData": {
    "testId": 0,
    "requestData": "await page.goto('https://shop.example.org/'); await page.click('#checkout');",
    "transactionScriptType": {"name": "Playwright"}
  },
  "scheduleSettings": {"frequency": {"name": "5 Minutes"}, "networkType": {"name": "Backbone"}}
}
JSON
printf '%s\n' "--- $work/checkout.json" && cat "$work/checkout.json"
cli_keep test create --from-file "$work/checkout.json" --output-fields data.id
web_id=$out

say "Get the API test as a table"
cli test get --test-ids "$api_id"

say "Get both tests as JSON, narrowed to a few fields"
cli test get --test-ids "$api_id,$web_id" --output-format JSON \
  --output-fields 'data.tests[].name,data.tests[].scheduleSettings'

say "Rename the API test (a JSON Patch replace)"
cli test update --test-id "$api_id" --path /name --value "Checkout API (v2)" --output-fields data.test.name

say "Disable it, then enable it again"
cli test disable --test-ids "$api_id"
cli test enable --test-ids "$api_id" --output-format JSON

say "Run the Playwright test now on two nodes; keep the run's ID"
cli_keep test run --test-id "$web_id" --node-ids 101,103 --output-fields data.id
run_id=$out

say "Fetch the results of node 103: status, timings of every step"
cli test get-results --instant-test-id "$run_id" --node-id 103 --output-fields \
  'data.instantTestStatus,data.instantTestRecord.testResult.transactionData.transactionSteps.transactionSteps[].items'

say "Only step 2, as JSON"
cli test get-results --instant-test-id "$run_id" --node-id 103 --step-id 2 --output-format JSON \
  --output-fields 'data.instantTestRecord.testResult.transactionData.transactionSteps.transactionSteps'

# Older builds cannot wait for results; the demo then skips that step.
run_help=$("${cli_cmd[@]}" test run --help 2>&1 || true)
if [[ $run_help == *--wait* ]]; then
  say "Run it again and wait for the results, as a CI job would; the stand-in takes 2 s for this run"
  # A fault armed for the next run's start: its nodes stay Queued for 1 s, Running for 1 s, then complete.
  curl -sS --fail --cacert "$work/cert.pem" -H 'Content-Type: application/json' -o /dev/null \
    -d '{"match": "/api/v4/instanttests", "method": "POST", "fault": "progress=2000", "times": 1}' \
    "https://127.0.0.1:$port/__control/fault"
  cli test run --test-id "$web_id" --node-ids 101,103 --wait --poll-interval 250ms --wait-timeout 1m \
    --junit "$work/report.xml" --output-fields 'instantTestId,result,nodes[].name,nodes[].result'
  printf '%s\n' "--- $work/report.xml" && cat "$work/report.xml"
fi

say "Run an API check defined on the command line, without storing a test"
cli test run --test-type API --test-script "pm.test('ok', () => true)" --node-ids 202

say "Keep both tests as code: export them to a folder of YAML files with a lock file"
cli test export --test-ids "$api_id,$web_id" --dir "$work/monitors" --file-format YAML
ls "$work/monitors"

say "Edit one file and review the plan: only the field that changed"
sed -i 's/"Checkout journey"/"Checkout journey (EU)"/' "$work/monitors/checkout-journey.yaml"
cli test plan --dir "$work/monitors"

say "Apply it (one PATCH), then plan again: nothing left to do"
cli test apply --dir "$work/monitors" --yes
cli test plan --dir "$work/monitors"

say "Delete both tests"
cli test delete --test-ids "$api_id,$web_id"

say "They are gone: getting one now fails with status 1"
show test get --test-ids "$api_id"
if "${cli_cmd[@]}" test get --test-ids "$api_id"; then
  echo "unexpected: the deleted test was found" >&2
  exit 1
else
  echo "(exit status $?)"
fi

say "Done; the stand-in stops now"
