#!/usr/bin/env bash
# Draws the start picture winlogo.bmp and the login background winlogo1.bmp (ImageMagick).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/installation}
police=DejaVu-Sans
gras=DejaVu-Sans-Bold

convert -size 640x400 gradient:'#1f4e79'-'#9dc3e6' \
  -fill '#ffffff' -stroke none \
  -draw "roundrectangle 40,70 600,330 18,18" \
  -fill '#1f4e79' -font "$gras" -pointsize 72 -gravity north -annotate +0+95 'qon' \
  -fill '#2e75b6' -font "$police" -pointsize 20 -gravity north \
  -annotate +0+195 'Dossiers  -  Présences  -  Facturation  -  Statistiques' \
  -fill '#595959' -pointsize 15 -annotate +0+240 'Services de pédopsychiatrie et médico-sociaux' \
  -stroke '#2e75b6' -strokewidth 3 -draw "line 120,280 520,280" \
  -type TrueColor BMP3:"$out/winlogo.bmp"

convert -size 600x380 gradient:'#deebf7'-'#9dc3e6' \
  -fill '#1f4e79' -font "$gras" -pointsize 34 -gravity north -annotate +0+40 'Connexion' \
  -fill '#2e75b6' -font "$police" -pointsize 16 -annotate +0+88 'qon' \
  -fill '#ffffff' -stroke '#2e75b6' -strokewidth 2 \
  -draw "roundrectangle 20,122 580,300 14,14" \
  -type TrueColor BMP3:"$out/winlogo1.bmp"
