#!/usr/bin/env bash
# Renders the SVG artwork in icons/ to the PNGs the Linux program embeds and the ICO files
# the Windows program embeds. Run after editing an SVG and commit all; the build needs
# neither librsvg nor ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/icons"
command -v rsvg-convert >/dev/null || {
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
}
command -v convert >/dev/null || {
  echo "convert is missing: apt-get install imagemagick" >&2
  exit 1
}

for svg in *.svg; do
  rsvg-convert "$svg" -o "${svg%.svg}.png"
done
# The application icon is the idle tray picture, at the sizes of the hicolor icon theme.
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" tray_idle.svg -o "kelvado_$size.png"
done

# Windows icons hold each picture drawn at the sizes Windows asks for at 100 % to 200 %
# scale; the program's own icon also at the sizes Explorer shows.
ico() {  # svg, ico, sizes...
  local svg=$1 ico=$2 pngs=()
  shift 2
  local work
  work=$(mktemp -d)
  for size in "$@"; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/$size.png"
    pngs+=("$work/$size.png")
  done
  convert "${pngs[@]}" "$ico"
  rm -r "$work"
}
for svg in tray_*.svg confirm.svg; do
  ico "$svg" "${svg%.svg}.ico" 16 20 24 32 40 48 64
done
for svg in menu_*.svg; do
  ico "$svg" "${svg%.svg}.ico" 16 20 24 32
done
ico tray_idle.svg kelvado.ico 16 20 24 32 40 48 64 128 256
