#!/usr/bin/env bash
# Installs the packages, builds velmora and starts it: on the current X display,
# or under a private Xvfb when there is none. The script waits for velmora and
# ends the Xvfb it started (and removes the runtime folder it made) however
# velmora or the script ends. Arguments go to velmora; a relative file name is
# taken from the folder the script was started in.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target velmora
bin="$root/build/app/velmora"

args=()
for a in "$@"; do
  case $a in
    /* | -*) args+=("$a") ;;
    *) args+=("$here/$a") ;;
  esac
done

xvfb=
velmora=
made_runtime=
cleanup() {
  if [ -n "$velmora" ] && kill -0 "$velmora" 2>/dev/null; then
    kill -TERM "$velmora" 2>/dev/null || true
    wait "$velmora" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill -TERM "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  if [ -n "$made_runtime" ]; then
    rm -rf "$made_runtime"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${DISPLAY:-}" ]; then
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    made_runtime=$XDG_RUNTIME_DIR
    export XDG_RUNTIME_DIR
  fi
  chmod 700 "$XDG_RUNTIME_DIR"
  # Xvfb writes its display number into a pipe once it listens; should this
  # script die without its traps (SIGKILL), the kernel sends Xvfb SIGTERM.
  pipe="$XDG_RUNTIME_DIR/velmora-xvfb-display"
  rm -f "$pipe"
  mkfifo "$pipe"
  setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$pipe" 2>/dev/null &
  xvfb=$!
  number=
  read -r number <"$pipe" || true
  rm -f "$pipe"
  if [ -z "$number" ]; then
    echo "Xvfb did not start." >&2
    exit 1
  fi
  export DISPLAY=":$number"
  echo "No X display is set: velmora runs under a private Xvfb on $DISPLAY (1024x768x24), ended with velmora."
  echo "  A look at it: xwd -root -display $DISPLAY | xwdtopnm | pnmtopng > screen.png"
fi
# Help pages live under $ZEDARO/help; the icons and pictures the program
# loads by name come from the folder it starts in.
export ZEDARO="${ZEDARO:-$root}"
# Without /dev/dsp the sound engine reaches the sound server through
# PulseAudio's OSS emulation, preloaded for velmora alone (the loader expands
# $LIB; Debian's padsp names a wrong path).
run=("$bin")
preload=
if [ ! -e /dev/dsp ] && compgen -G '/usr/lib/*/pulseaudio/libpulsedsp.so' >/dev/null; then
  run=(env 'LD_PRELOAD=/usr/$LIB/pulseaudio/libpulsedsp.so' "$bin")
  preload="LD_PRELOAD='/usr/\$LIB/pulseaudio/libpulsedsp.so' "
  echo "No /dev/dsp: velmora runs with LD_PRELOAD='/usr/\$LIB/pulseaudio/libpulsedsp.so' (PulseAudio's OSS emulation)."
fi
echo "velmora is $bin. To start it again without rebuilding, on an X display:"
echo "  cd $root/images && ZEDARO=$root ${preload}$bin [file.vlm]"
cd images
# velmora runs as a child so that the traps above run when it ends; a signal
# to this script ends it too.
"${run[@]}" "${args[@]}" &
velmora=$!
status=0
wait "$velmora" || status=$?
velmora=
exit "$status"
