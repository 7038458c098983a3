#!/usr/bin/env bash
# Configures and builds into build/ (QON_BUILD overrides the folder).
#   scripts/build.sh                 everything, tests included
#   scripts/build.sh qon qon-compte  only these targets
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
b=${QON_BUILD:-$top/build}
cmake -S "$top" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQON_TESTS=ON >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$b" -j"$(nproc)" --target "$@"
else
  cmake --build "$b" -j"$(nproc)"
fi
