#!/usr/bin/env bash
# Configures and builds into build/ (QON_BUILD overrides the folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
b=${QON_BUILD:-$top/build}
cmake -S "$top" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$b" -j"$(nproc)"
