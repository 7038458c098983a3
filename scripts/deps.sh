#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing.
#   scripts/deps.sh           the build and the tests (Calc without a display, for the exports)
#   scripts/deps.sh --poste   a workstation: Calc that opens the exports in a window
set -euo pipefail
calc=libreoffice-calc-nogui
# A workstation opens the exports in Calc's window; the full Calc also serves the tests.
if [ "${1:-}" = "--poste" ] ||
   dpkg-query -W -f='${Status}' libreoffice-calc 2>/dev/null | grep -q "install ok installed"; then
  calc=libreoffice-calc
fi
PKGS=(cmake g++ clang libclang-rt-14-dev ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
      libsodium-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
      fonts-liberation fonts-dejavu-core xvfb xauth poppler-utils "$calc" xdg-utils
      vsftpd openssl)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:"
  echo "  apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi
