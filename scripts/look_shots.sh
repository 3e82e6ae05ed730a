#!/usr/bin/env bash
# Photographs the game's look in a 1280x720 window at quality 0 and at quality 2: the main
# menu, the garage, career level 1 on the ground, a bike over a ramp, the cut scene, a jet
# passing a ring, the explosion, a propeller level and the helicopter over its pad. Each
# picture is OUT_DIR/qN_NAME.png. The game runs under an X server of its own on a software
# renderer, one run of the automation driver per group of pictures, each in a fresh data
# folder; a group whose commands this build's driver lacks, or whose run fails, is skipped
# with a message, so an older build gives what it can.
# Usage: scripts/look_shots.sh BUILD_DIR OUT_DIR
# LOOK_SIZE=WxH another window size, LOOK_QUALITIES="0 1 2" other levels, LOOK_GROUPS a
# subset of "menus career propeller helicopter".
set -u
size=${LOOK_SIZE:-1280x720}
qualities=${LOOK_QUALITIES:-0 2}
groups=${LOOK_GROUPS:-menus career propeller helicopter}
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
bin=$(cd "$1" && pwd)/skyshift
mkdir -p "$2" && out=$(cd "$2" && pwd)
if [ ! -x "$bin" ]; then
  echo "no game at $bin" >&2
  exit 2
fi
command -v Xvfb > /dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/look-shots.XXXXXX")
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The first display number nobody holds.
disp=140
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp + 1)); done
Xvfb ":$disp" -screen 0 "${size}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$disp" ] && break
  sleep 0.1
done

# The commands this build's driver knows.
known=" $("$bin" --help 2>&1 | sed -n 's/^  \([a-z-]*\) .*/\1/p' | tr '\n' ' ') "

# The steps every level group starts with: the main menu reached, the level chosen through
# the store as the level selection writes it, then loaded.
level_start() {  # MODE PART LEVEL
  cat << EOF
until-scene "Main Menu" 30
setpref TotalEarning 250
setpref Tutorial 1
setpref SelectedMode $1
setpref SelectedVehicleIndex 0
setpref PartAttached $2
setpref selectedLevelNumber $3
setpref careerModeLevelsCompleted $(($3 - 1))
call LoadingManager.LoadLevel "Game Play"
until-scene "Game Play" 60
EOF
}

career_ok() {
  cat << 'EOF'
until path:Canvas/InstructionPanel/OKButton interactable true 30
press CareerMode.cancelInstructionPanel
EOF
}

group_menus() {
  cat << 'EOF'
until-scene "Main Menu" 30
frames 40
shot main_menu
press MainMenu.Next
frames 5
press ModeSelection.CareerMode
until-scene Garage 30
frames 40
shot garage
EOF
}

group_career() {
  # Career level 1 as the autopilot plays it: the ride, the jump over the first ramp on its
  # way, the take-off's cut scene, the first ring; then the jet is dived into the ground.
  level_start 2 0 1
  career_ok
  cat << 'EOF'
autopilot on
seconds 2.5
shot level1_ground
wait-log "Stunt" 60
seconds 0.3
shot over_ramp
wait-log "StartPartsAssigning---->>> Car : Bike0" 90
seconds 1.5
shot cut_scene
wait-log "Arrow--->>AirArrow" 30
wait-log "Checkpoint Collected" 90
frames 2
shot ring_pass
autopilot off
input pitch -1
wait-log "BLast" 30
seconds 0.35
shot explosion
EOF
}

group_propeller() {
  level_start 2 1 10
  career_ok
  cat << 'EOF'
autopilot on
wait-log "Arrow--->>AirArrow" 200
seconds 4
shot propeller_level
EOF
}

group_helicopter() {
  level_start 1 2 1
  cat << 'EOF'
frames 2
teleport path:Vehicles/Bike0 85 0.65 150
frames 3
press HelicopterTakeOff.startCutScene
wait-log "FadeAnimation AirCraftAnimation  ----- FadeIn" 30
seconds 2.6
shot helicopter_pad
EOF
}

status=0
for q in $qualities; do
  for g in $groups; do
    script=$work/$g.q$q.txt
    {
      echo "setpref Graphics $q"
      echo "setpref PrivacyPolicy 1"
      echo "setpref Tutorial 1"
      "group_$g"
    } > "$script"
    shots=$(sed -n 's/^shot \([a-z0-9_]*\).*/\1/p' "$script")
    missing=
    for c in $(awk '!/^#/ && NF { print $1 }' "$script" | sort -u); do
      case $known in *" $c "*) ;; *) missing="$missing $c" ;; esac
    done
    if [ -n "$missing" ]; then
      for s in $shots; do echo "skipped q${q}_$s: this build's driver has no command$missing"; done
      continue
    fi
    data=$work/data.$g.$q
    shotdir=$work/shots.$g.$q
    mkdir -p "$data" "$shotdir"
    DISPLAY=":$disp" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
      timeout 900 "$bin" --platform desktop --window-size "$size" --data-dir "$data" \
      --screenshot-dir "$shotdir" --script "$script" > "$work/$g.q$q.log" 2>&1
    rc=$?
    for s in $shots; do
      if [ -f "$shotdir/$s.png" ]; then
        mv "$shotdir/$s.png" "$out/q${q}_$s.png"
        echo "wrote $out/q${q}_$s.png"
      else
        why=$(grep -E '^(error|warning):' "$work/$g.q$q.log" | tail -n 1)
        echo "skipped q${q}_$s: the run ended (status $rc) before it: ${why:-no message}"
        status=1
      fi
    done
  done
done
exit $status
