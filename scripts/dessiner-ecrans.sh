#!/usr/bin/env bash
# Draws the pictures of the main window (ImageMagick): the banner bandeau2.bmp, the logo
# misc11.bmp under the logo panel (its size is the size of the sub-menu frame and of the
# month box), and the backgrounds fond640.jpg .. fond1280.jpg, one per screen width.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/installation}
police=DejaVu-Sans
gras=DejaVu-Sans-Bold

# Banner: shown unscaled at the top of the window, above the frames (under 27 pixels high
# so that it clears them on a 640 x 480 screen).
convert -size 600x24 gradient:'#1f4e79'-'#2e75b6' -rotate 90 -resize 600x24\! \
  -fill '#ffffff' -font "$gras" -pointsize 14 -gravity west -annotate +12+0 'qon' \
  -font "$police" -pointsize 12 -gravity center \
  -annotate +20+0 'Dossiers  -  Présences  -  Facturation  -  Statistiques' \
  -type TrueColor BMP3:"$out/bandeau2.bmp"

# Logo: 480 x 352 fits the work frame of a 640 x 480 screen and holds the longest
# sub-menu on the larger ones.
convert -size 480x352 gradient:'#203864'-'#000080' \
  -fill none -stroke '#4472c4' -strokewidth 2 -draw "roundrectangle 12,12 467,339 16,16" \
  -stroke none -fill '#9dc3e6' -font "$gras" -pointsize 64 -gravity center -annotate +0-20 'qon' \
  -fill '#deebf7' -font "$police" -pointsize 15 -annotate +0+45 'Dossiers - Présences - Facturation' \
  -type TrueColor BMP3:"$out/misc11.bmp"

# Backgrounds: a light wash, so that the frames' texts stay readable over it.
for taille in 640x480 800x600 1024x768 1152x864 1280x1024; do
  largeur=${taille%x*}
  convert -size "$taille" gradient:'#ffffff'-'#dbe7f3' \
    -fill '#c9dbee' -stroke none -draw "rectangle 0,0 $largeur,3" \
    -quality 88 "$out/fond$largeur.jpg"
done
