#!/usr/bin/env bash
# Lays out a new workstation root with the program's own writers: C:\basic\poste.bat
# (workstation 1), the program folder C:\QON with the installation's files, the
# demonstration site in the site table and installed, and one account (password shown once).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 RACINE [DOSSIER_BUILD]" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
racine=$1
build=${2:-${QON_BUILD:-$top/build}}
mkdir -p "$racine"
"$build/qon-preparer" --racine "$racine" --source "$top/installation"
