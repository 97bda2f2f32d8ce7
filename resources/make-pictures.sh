#!/usr/bin/env bash
# Draws the program's own pictures (pic/, graphics/) with ImageMagick.
# Run once after changing a picture; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p pic graphics
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Window background: a light, quiet tile.
convert -size 64x64 xc:'#f3f6fa' \
  -fill '#eaf0f6' -draw 'rectangle 0,0 63,0' -draw 'rectangle 0,0 0,63' \
  -colors 8 pic/bg9.gif

# Main background: a soft vertical gradient with a pale band near the top; it is
# stretched to the window, so a small picture is enough.
convert -size 256x192 gradient:'#f7fafd-#d9e5f1' \
  -fill '#ffffff80' -draw 'rectangle 0,34 255,36' \
  -fill '#c7d7e8' -draw 'rectangle 0,186 255,191' \
  -colors 64 pic/a19.gif

# A picture button: rounded tile in two shades of one colour, white symbol on it.
button() {
  local name="$1" light="$2" dark="$3" symbol="$4"
  convert -size 96x96 gradient:"$light-$dark" "$tmp/grad.png"
  convert -size 96x96 xc:none -fill white -draw 'roundrectangle 4,4 91,91 18,18' "$tmp/mask.png"
  convert "$tmp/grad.png" "$tmp/mask.png" -alpha off -compose CopyOpacity -composite "$tmp/tile.png"
  convert "$tmp/tile.png" -fill none -stroke white -strokewidth 6 -draw "stroke-linecap round stroke-linejoin round $symbol" \
    "$tmp/icon.png"
  # GIF keeps one transparent colour: edges are flattened onto the background tone first.
  convert "$tmp/icon.png" \( +clone -alpha extract -threshold 40% \) \
    \( -clone 0 -background '#e6eef6' -flatten \) -delete 0 +swap -alpha off -compose CopyOpacity -composite \
    -colors 64 "pic/$name.gif"
}

# yptj: stock count (clipboard with ticks)
button a30 '#3fc1b0' '#13877a' \
  "roundrectangle 28,22 68,78 5,5 line 40,18 56,18 line 36,40 42,46 line 42,46 52,34 line 36,60 42,66 line 42,66 52,54"
# 供商往来: supplier account (two opposite arrows)
button a29 '#ffb357' '#d9740f' \
  "line 24,36 70,36 polyline 60,26 72,36 60,46 line 72,60 26,60 polyline 36,50 24,60 36,70"
# jhmx: receipt lines (list)
button a28 '#5aa9f0' '#1f6cc0' \
  "line 26,30 34,30 line 44,30 70,30 line 26,48 34,48 line 44,48 70,48 line 26,66 34,66 line 44,66 70,66"
# ypgl: goods maintenance (box and pencil)
button a31 '#a77de8' '#6a3fb8' \
  "rectangle 22,40 56,74 line 22,40 39,28 line 39,28 56,40 line 52,66 76,30 line 48,74 52,66"
# cgrk (1): goods in (box with arrow down)
button a102 '#6fcf6a' '#2f8f2a' \
  "rectangle 24,50 72,76 line 48,18 48,58 polyline 36,46 48,58 60,46"
# cgrk (2): purchase in (delivery truck)
button a53 '#49b87c' '#1c7a4a' \
  "rectangle 18,34 56,64 polyline 56,42 68,42 78,54 78,64 56,64 circle 32,68 32,74 circle 66,68 66,74"
# jhth: return to supplier (box with arrow back)
button a54 '#f07a6e' '#c0392b' \
  "rectangle 40,40 74,74 line 60,26 26,26 polyline 36,16 24,26 36,36 line 26,26 26,52"
# ckck: allocation (arrow out to the right)
button a51 '#7a8cf0' '#3a4bbf' \
  "rectangle 18,30 46,66 line 40,48 76,48 polyline 64,36 76,48 64,60"
# yktk: department return (arrow in from the right)
button a104 '#d9a84a' '#a06d12' \
  "rectangle 18,30 46,66 line 78,48 34,48 polyline 46,36 34,48 46,60"
# ypcg: purchasing (shopping cart)
button a32 '#f27fb2' '#c23a78' \
  "polyline 16,24 26,24 34,60 70,60 76,34 30,34 circle 38,70 38,74 circle 66,70 66,74"
# backup (disk with arrow up)
button a10 '#6f93b8' '#35597f' \
  "ellipse 48,30 24,8 0,360 line 24,30 24,66 line 72,30 72,66 arc 24,58 72,74 0,180 line 48,62 48,40 polyline 40,48 48,40 56,48"
# repair (first-aid cross)
button a09 '#ef6f7d' '#b8283a' \
  "fill white roundrectangle 40,20 56,76 3,3 roundrectangle 20,40 76,56 3,3"
# tidying (stacked, ordered bars)
button a08 '#4fc3dc' '#1a8aa6' \
  "line 26,30 70,30 line 26,46 60,46 line 26,62 50,62 polyline 66,52 72,62 78,52"
# system tidying (gear)
button a11 '#9aa7b4' '#5c6a78' \
  "circle 48,48 48,34 stroke-width 11 stroke-linecap butt line 48,18 48,28 line 48,68 48,78 line 18,48 28,48 line 68,48 78,48 line 27,27 34,34 line 62,62 69,69 line 69,27 62,34 line 34,62 27,69"
# quit (power symbol)
button a20 '#e0605a' '#9e2420' \
  "arc 24,26 72,74 -55,235 line 48,18 48,46"

# The program icon: a white cross on a teal tile, in three sizes.
for s in 16 32 48; do
  r=$((s / 6)); e=$((s - 1)); c=$((s / 2)); a=$((s / 5)); w=$((s / 8 + 1))
  convert -size "${s}x${s}" xc:none -fill '#178a8a' -draw "roundrectangle 0,0 $e,$e $r,$r" \
    -stroke white -strokewidth "$w" -draw "line $c,$a $c,$((s - a)) line $a,$c $((s - a)),$c" "$tmp/ico$s.png"
done
convert "$tmp/ico16.png" "$tmp/ico32.png" "$tmp/ico48.png" graphics/MIS.ICO

# The hand cursor: a 32x32 icon made a cursor (type 2) with its hot spot at the fingertip.
convert -size 32x32 xc:none -fill white -stroke black -strokewidth 1 \
  -draw 'roundrectangle 9,1 14,18 2,2' \
  -draw 'roundrectangle 8,12 26,29 4,4' \
  -draw 'roundrectangle 14,11 18,18 2,2' -draw 'roundrectangle 18,12 22,18 2,2' -draw 'roundrectangle 22,13 26,19 2,2' \
  -draw 'roundrectangle 3,15 9,22 2,2' \
  -stroke none -draw 'rectangle 10,13 13,19' -draw 'rectangle 9,19 25,27' \
  "$tmp/hand.png"
convert "$tmp/hand.png" -define icon:auto-resize=32 ico:"$tmp/hand.ico"
hotx=11 hoty=1
{
  head -c 2 "$tmp/hand.ico"
  printf '\x02\x00'
  dd if="$tmp/hand.ico" bs=1 skip=4 count=6 status=none
  printf "\\x$(printf %02x $hotx)\\x00\\x$(printf %02x $hoty)\\x00"
  tail -c +15 "$tmp/hand.ico"
} >pic/h_point.cur

ls -l pic graphics
