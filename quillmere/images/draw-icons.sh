#!/bin/sh
# Draws the program's icons (normal and double resolution) with ImageMagick.
set -e
cd "$(dirname "$0")"
mk() { # file size factor draw-commands
    convert -size "$2x$2" xc:none -draw "scale $3,$3 $4" "PNG32:$1"
}
pair() { # name size draw-commands
    mk "$1.png" "$2" 1 "$3"
    mk "$1@2x.png" "$(($2 * 2))" 2 "$3"
}
pair qt-logo 20 'fill #1f7a4d stroke none roundrectangle 1,1 19,19 4,4 fill none stroke white stroke-width 2 circle 9.5,9.5 9.5,4.5 stroke-linecap round line 11.5,11.5 15,15'
pair zoom-in 20 'fill none stroke #2a4d7a stroke-width 1.6 circle 8,8 8,3 stroke-linecap round stroke-width 2.4 line 11.8,11.8 17.5,17.5 stroke-width 1.4 line 5.5,8 10.5,8 line 8,5.5 8,10.5'
pair zoom-out 20 'fill none stroke #2a4d7a stroke-width 1.6 circle 8,8 8,3 stroke-linecap round stroke-width 2.4 line 11.8,11.8 17.5,17.5 stroke-width 1.4 line 5.5,8 10.5,8'
pair copy 32 'fill white stroke #3a3a3a stroke-width 1.5 rectangle 5,3 21,21 rectangle 11,10 27,29 stroke-width 1 line 14,15 24,15 line 14,19 24,19 line 14,23 21,23'
pair cut 32 'fill none stroke #3a3a3a stroke-width 1.8 circle 10,24 10,20 circle 22,24 22,20 stroke-linecap round line 12.5,21 22,4 line 19.5,21 10,4'
pair paste 32 'fill #b07a3c stroke #5a3d1c stroke-width 1.5 roundrectangle 5,5 25,29 2,2 fill #d9d9d9 stroke #3a3a3a rectangle 11,3 19,8 fill white stroke #3a3a3a rectangle 12,12 27,29 stroke-width 1 line 15,17 24,17 line 15,21 24,21'
