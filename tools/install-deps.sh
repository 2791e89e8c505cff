#!/usr/bin/env bash
# Installs the Debian packages that Harmovo builds, runs and tests with, and only those
# that are missing. Runs apt-get as root, or through sudo for a desktop user.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    lld # links faster than GNU ld
    qt6-base-dev qt6-base-dev-tools libgl-dev libegl-dev
    qt6-base-private-dev # the accessibility tests turn the platform's accessibility on
    librtmidi-dev libjack-jackd2-dev libasound2-dev
    libfluidsynth-dev timgm6mb-soundfont fluidsynth
    libaubio-dev # the microphone's pitch
    jackd2
    librtaudio-dev # the microphone on the desktop's sound server
    pulseaudio # the microphone tests run a sound server of their own with a FIFO as its source
    xvfb xdotool x11-utils libxcb1-dev
    libqt6sql6-sqlite libsqlite3-dev
    qt6-charts-dev libqt6opengl6-dev # Qt Charts needs OpenGL's CMake files, which it does not pull in
    googletest libgtest-dev libbenchmark-dev
    locales # the sources of the decimal-comma locale the tests build with localedef
    desktop-file-utils appstream # the tests validate the desktop entry and the AppStream metainfo
    librsvg2-bin # the build renders the icon's bitmaps from its drawing (rsvg-convert)
    dpkg-dev lintian # make deb computes the package's dependencies; a test judges the package
    # The end-to-end tests read the program as a screen reader does: a private D-Bus session, the
    # accessibility bus and registry, and Debian's Python bindings to them (run with /usr/bin/python3)
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    # The screen reader itself speaks a quiz in a test: Orca with its speech server and voice,
    # and a small window manager that gives the program's window the focus
    orca speech-dispatcher espeak-ng openbox
)

# With --bench, also a peer the benchmarks measure against and a desktop's sound server to
# measure on (make bench-rest); the build and the tests do without them.
if [ "${1:-}" = "--bench" ]; then
    packages+=(vmpk pulseaudio pulseaudio-utils aubio-tools) # aubio-tools: aubiopitch, for bench-voice
    packages+=(qt6-multimedia-dev) # the capture benchmark measures QAudioSource against RtAudio
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
# No questions asked (jackd2 would ask about real-time priority); sudo would drop an exported
# variable, so it is passed on the command line.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo "${as_root[@]}")
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
