#!/usr/bin/env bash
# Builds the operating-system layer and its tests for 64-bit Windows with mingw-w64 and runs them under wine, in a
# wine prefix of their own that is removed afterwards. Ends with the runner's summary line ("N passed, M failed")
# and fails when a test failed or none ran. Needs the packages g++-mingw-w64-x86-64 and wine64 (tools/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${CLIENTSETTINGS_WINDOWS_BUILD:-build-windows}"
cmake -S tests/os -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MingwW64Toolchain.cmake" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"

# A fresh prefix: wine makes it at its first start, in a few seconds, without asking to install Mono or Gecko.
WINEPREFIX="$(mktemp -d)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

log="$WINEPREFIX/tst_os.log"
status=0
# Windows ends its lines with a carriage return.
timeout 240 "$wine" "$build/tst_os.exe" 2>&1 | tr -d '\r' > "$log" || status=$?
grep -v -e '^wine: ' "$log" || true
summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" || echo 'no summary: the test program did not finish')"
echo "Windows tests under wine: $summary"
exit "$status"
