#!/usr/bin/env bash
# Installs what the project needs on Debian 12, builds it into build/ and lists
# the settings of a fresh settings folder in build/settings.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake
  qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  qml-module-qtquick-window2 qml-module-qtquick-templates2 qml-module-qttest
  libbenchmark-dev time clang libclang-rt-14-dev zlib1g-dev
  qttools5-dev qttools5-dev-tools
  g++-mingw-w64-x86-64 wine64
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# A read makes no folder: the listing is of a fresh one.
mkdir -p build/settings
build/bin/pluginhost --settings-dir build/settings list
