#!/usr/bin/env bash
# The self-contained program (dist/, from scripts/release.sh --image) on other
# systems: each root of scripts/make-roots.sh is entered with chroot, and the
# end-to-end checks and the demo session run there over HTTPS against the
# stand-in service, which runs outside (a chroot shares the loopback network).
#   empty       the program copied in, and the stand-in's certificate
#   debian1N    the .deb installed with apt-get, then used
#   image       the container image's own file system
# Then the program speaks HTTP/2 to the HTTP/2 server of the wait tests.
#   tests/systems/run.sh [ROOT...]     default: empty debian11 debian12 debian13 image
# Needs root (chroot) and the stand-in of the ordinary build (build/server/).
set -euo pipefail
cd "$(dirname "$0")/../.."

names=("$@")
[ ${#names[@]} -gt 0 ] || names=(empty debian11 debian12 debian13 image)
standin=${ML_STANDIN:-$PWD/build/server/marrowlake-standin}
program=$PWD/dist/marrowlake-cli
logs=$PWD/build-static/systems
mkdir -p "$logs"

if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then exec sudo -E bash "$0" "$@"; fi
  echo "systems: chroot and debootstrap need root (or sudo without a password)" >&2
  exit 1
fi
for needed in "$standin" "$program"; do
  [ -x "$needed" ] || { echo "systems: $needed is missing" >&2; exit 1; }
done
deb=$(ls dist/marrowlake-cli_*.deb)

bash scripts/make-roots.sh "${names[@]}"

failed=0
results=()
for name in "${names[@]}"; do
  root=$PWD/build-static/roots/$name
  start=$(date +%s)
  # Paths are the same inside and out: the root's own path, seen from
  # inside, leads back to its top.
  mkdir -p "$root$(dirname "$root")" "$root/tmp"
  ln -sfn / "$root$root"
  chmod 1777 "$root/tmp"
  case $name in
    empty)
      install -D -m 755 "$program" "$root/usr/local/bin/marrowlake-cli"
      cli=/usr/local/bin/marrowlake-cli
      ;;
    debian*)
      cp "$deb" "$root/tmp/"
      chroot "$root" apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" \
        >"$logs/$name-install.log" 2>&1 || {
        echo "systems: the package does not install in $name (see $logs/$name-install.log)" >&2
        failed=1
        continue
      }
      cli=/usr/bin/marrowlake-cli
      ;;
    image) cli=/usr/bin/marrowlake-cli ;;
  esac

  status=passed
  if ! TMPDIR=$root/tmp python3 tests/e2e/test_e2e.py --cli "$root$cli" --standin "$standin" --root "$root" \
    >"$logs/$name-e2e.log" 2>&1; then
    status="FAILED (end-to-end, $logs/$name-e2e.log)"
  elif ! TMPDIR=$root/tmp DEMO_SKIP_BUILD=1 DEMO_CLI=$root$cli DEMO_ROOT=$root DEMO_STANDIN=$standin NO_COLOR=1 \
    bash scripts/demo.sh >"$logs/$name-demo.log" 2>&1; then
    status="FAILED (demo, $logs/$name-demo.log)"
  fi
  if [[ $name == debian* ]]; then
    chroot "$root" dpkg --purge marrowlake-cli >>"$logs/$name-install.log" 2>&1 || status="FAILED (removal)"
  fi
  [ "$status" = passed ] || failed=1
  results+=("$(printf '%-10s %-60s %4d s' "$name" "$status" $(($(date +%s) - start)))")
done

http2=passed
if ! python3 tests/cli/test_wait.py --cli "$program" -k http2 >"$logs/http2.log" 2>&1; then
  http2="FAILED ($logs/http2.log)"
  failed=1
fi

printf '%s\n' "${results[@]}"
printf '%-10s %s\n' "HTTP/2" "$http2"
exit $failed
