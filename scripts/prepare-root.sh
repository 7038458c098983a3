#!/usr/bin/env bash
# Lays out a new workstation root: C:\basic\poste.bat, the program folder.
set -euo pipefail
racine=$1
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$racine/c/basic" "$racine/c/qon"
printf 'SET POSTE=1\r\n' > "$racine/c/basic/poste.bat"
cp -r "$top/installation/." "$racine/c/qon/"
