#!/usr/bin/env bash
# Installs the build into a prefix chosen now, not at configuration time, and checks what lands
# where: bin/harmovo a relative link to the executable, the manual beside the executable, the
# icon, the desktop entry and the metainfo, named by the application's id.
#   prefix   "cmake --install BUILD --prefix P", then starts the program as a desktop would:
#            the entry's Exec looked up on a PATH with P's bin in it
#   destdir  "DESTDIR=D cmake --install BUILD --prefix P": everything lands under D/P and
#            nothing in P itself
# check-install.sh BUILD_DIR BINDIR LIBDIR DATADIR APP_ID prefix|destdir
set -euo pipefail
build=$1 bindir=$2 libdir=$3 datadir=$4 app_id=$5 mode=$6

work=$(mktemp -d "${TMPDIR:-/tmp}/harmovo-install-test.XXXXXX")
app=
cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill "$app"
        wait "$app" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
if [ "$mode" = destdir ]; then
    root=$work/stage$prefix
    DESTDIR=$work/stage cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    [ ! -e "$prefix" ] || fail "staging wrote into the prefix itself: $(find "$prefix")"
    strays=$(find "$work/stage" ! -type d ! -path "$root/*")
    [ -z "$strays" ] || fail "staged outside DESTDIR/prefix: $strays"
else
    root=$prefix
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        fail "cmake --install failed: $(cat "$work/install.log")"
fi

exe=$root/$libdir/harmovo/harmovo
manual=$root/$libdir/harmovo/UserManual.html
entry=$root/$datadir/applications/$app_id.desktop
metainfo=$root/$datadir/metainfo/$app_id.metainfo.xml
for file in "$exe" "$manual" "$root/$datadir/icons/hicolor/256x256/apps/harmovo.png" \
    "$entry" "$metainfo"; do
    [ -f "$file" ] || fail "$file was not installed; cmake --install said: $(cat "$work/install.log")"
done
[ -x "$exe" ] || fail "$exe is not executable"

# The command: a relative link, so it holds under DESTDIR and in a moved tree.
command=$root/$bindir/harmovo
[ -L "$command" ] || fail "$command is not a symbolic link; cmake --install said: $(cat "$work/install.log")"
target=$(readlink "$command")
[ "${target#/}" = "$target" ] || fail "$command points at an absolute path: $target"
[ "$(realpath -e "$command" 2>/dev/null)" = "$(realpath "$exe")" ] ||
    fail "$command -> $target does not lead to $exe"

# The metainfo and the desktop entry name each other by the id.
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"

# Exec and TryExec as a desktop reads them: the program looked up on PATH, which holds the
# prefix's bin, must be the executable installed just now.
search_path=$root/$bindir:$PATH
for key in Exec TryExec; do
    value=$(sed -n "s/^$key=//p" "$entry")
    [ -n "$value" ] || fail "the desktop entry has no $key"
    program=${value%% *}
    found=$(PATH=$search_path command -v "$program") ||
        fail "$key=$value: $program is not found with $root/$bindir on PATH"
    [ "$(realpath -e "$found")" = "$(realpath "$exe")" ] ||
        fail "$key=$value runs $found, not the installed $exe"
    [ "$key" = TryExec ] || exec_program=$program
done
[ "$mode" = prefix ] || exit 0

# Started by its entry's Exec, offscreen, with a home of its own and no JACK server to join
# (a server of another test may run under the default name).
home=$work/home
mkdir -m 700 -p "$home"
log=$work/harmovo.log
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
    JACK_DEFAULT_SERVER="harmovo-install-test-$$" JACK_NO_START_SERVER=1 \
    PATH="$search_path" "$exec_program" >"$log" 2>&1 &
app=$!

# The window opens its learning record as it is built: the sign that it started.
record=$home/.local/share/Quillbrook/harmovo/learning-record.sqlite
for _ in $(seq 600); do
    [ -f "$record" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null || fail "harmovo ended on its own at start-up; it said: $(cat "$log")"
[ -f "$record" ] || fail "harmovo made no learning record within 60 s; it said: $(cat "$log")"

# Qt takes the application's folder from /proc/PID/exe, the link resolved: that is where the
# Help menu looks for the manual.
running=$(realpath -e "/proc/$app/exe") || fail "cannot read /proc/$app/exe"
[ "$running" = "$(realpath "$exe")" ] || fail "the program running is $running, not $exe"
[ -f "$(dirname "$running")/UserManual.html" ] ||
    fail "no UserManual.html beside $running, where the Help menu looks"

# Still running 2 s on: it opens its devices after the window's first paint (here they fail,
# and a message box says so).
sleep 2
kill -0 "$app" 2>/dev/null || fail "harmovo ended on its own after start-up; it said: $(cat "$log")"
