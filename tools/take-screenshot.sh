#!/usr/bin/env bash
# Takes the screenshot that software centres show (the metainfo links to it): the built
# program's main window on a virtual X server, as a learner first sees it.
#   tools/take-screenshot.sh [HARMOVO_EXECUTABLE [OUTPUT_PNG]]
# defaults: build/harmovo and resources/screenshots/main-window.png.
# The program runs with a home of its own, so no one's settings or learning record are read or
# touched, and its built-in synthesizer plays into a JACK server of the script's own (dummy
# backend, no sound card needed), so no box about missing sound covers the window.
# Needs the Debian packages xvfb, x11-utils, xdotool, imagemagick and jackd2.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build/harmovo}")
out=$(realpath -m "${2:-$root/resources/screenshots/main-window.png}")
metainfo=$root/resources/io.github.quillbrook.Harmovo.metainfo.xml.in

for tool in Xvfb xdpyinfo xdotool import jackd jack_lsp; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing: apt-get install xvfb x11-utils xdotool imagemagick jackd2" >&2; exit 1; }
done
[ -x "$exe" ] || { echo "no Harmovo executable at $exe: build it first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/harmovo-screenshot.XXXXXX")
pids=()
cleanup() {
    # The last started first: Harmovo, then the X server, then JACK.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "take-screenshot: $*" >&2
    exit 1
}
# Polls a command every 0.1 s for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# A home of its own, and sound only through our JACK server: the desktop's PulseAudio or
# PipeWire and ALSA are out of reach (a socket that is not there, an empty ALSA configuration).
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$work/no-pulseaudio
: >"$work/alsa.conf"
export ALSA_CONFIG_PATH=$work/alsa.conf
export JACK_DEFAULT_SERVER=harmovo-screenshot-$$ JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
unset QT_QPA_PLATFORM

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
wait_for 20 jack_lsp >/dev/null 2>&1 || fail "jackd did not start: $(cat "$work/jackd.log")"

# Xvfb picks a free display number itself and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n1 "$work/display")

"$exe" >"$work/harmovo.log" 2>&1 &
app=$!
pids+=("$app")
running() { kill -0 "$app" 2>/dev/null || fail "harmovo ended: $(cat "$work/harmovo.log")"; }
window_shown() {
    running
    window=$(xdotool search --onlyvisible --name '^Harmovo' 2>/dev/null | head -n1)
    [ -n "$window" ]
}
wait_for 30 window_shown || fail "no Harmovo window within 30 s: $(cat "$work/harmovo.log")"

# The devices open after the window's first paint; the built-in synthesizer's ports on our
# server say they have.
synth_open() {
    running
    jack_lsp 2>/dev/null | grep -qx 'Harmovo:left'
}
wait_for 30 synth_open || fail "the built-in synthesizer did not open: $(cat "$work/harmovo.log")"
sleep 1 # the last repaint
others=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" || true)
for other in $others; do
    fail "a window \"$(xdotool getwindowname "$other")\" is open over the main window"
done

mkdir -p "$(dirname "$out")"
import -window "$window" -strip -define png:exclude-chunks=date,time "$out"
size=$(identify -format '%wx%h' "$out")
echo "Wrote $out ($size)"
if ! grep -q "width=\"${size%x*}\" height=\"${size#*x}\"" "$metainfo"; then
    echo "The screenshot's size differs from the one in $metainfo: update it there." >&2
fi
