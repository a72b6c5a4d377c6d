# Grounds for the built-in performer, as FFmpeg filter graphs that vyxhost
# runs with --vf: each makes a picture of the clip's size WxH at 30 fps and
# lays the performer ([in]) over it until the performer ends. Shared by
# scripts/sample-media.sh and scripts/keying-views.sh.

# GROUND [AFTER]: GROUND's picture with the performer over it, then AFTER.
performer_over() { echo "$1[ground];[ground][in]overlay=shortest=1${2:+,$2}"; }

# A dim stage under a warm spotlight, a darker floor along the bottom.
stage_ground() {
  performer_over "color=c=0x4a3828:s=$1:r=30,vignette=angle=PI/3,drawbox=y=ih*0.82:h=ih*0.18:color=0x1c1410:t=fill"
}

# A green screen as a camera sees it: brighter at the top left, darker
# towards the bottom right and the corners, with grain that changes every
# frame (over the performer too).
green_screen() {
  local width="${1%x*}" height="${1#*x}"
  performer_over "gradients=s=$1:r=30:c0=0x16d01a:c1=0x0a960e:x0=0:y0=0:x1=$width:y1=$height:speed=0.00001" \
    "noise=alls=14:allf=t,vignette=angle=PI/6"
}

# A blue screen, lit more evenly and with finer grain.
blue_screen() {
  local width="${1%x*}" height="${1#*x}"
  performer_over "gradients=s=$1:r=30:c0=0x1a3ad2:c1=0x1432b4:x0=0:y0=0:x1=$width:y1=$height:speed=0.00001" \
    "noise=alls=8:allf=t"
}

# The chromakey (colour:similarity:blend) that keys each screen above. The
# blue one is tight: the performer's jeans are blue too.
GREEN_SCREEN_KEY="chromakey=0x10b414:0.15:0.08"
BLUE_SCREEN_KEY="chromakey=0x1736c3:0.07:0.03"
