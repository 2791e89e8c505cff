#!/usr/bin/env bash
# Makes the Debian package from the build with CPack, into a folder of its own, and judges it
# without installing it: its control fields (dpkg-deb --info), its files (--contents), lintian,
# and the program extracted from it (dpkg-deb -x) starting offscreen.
#   check-package.sh BUILD_DIR CPACK VERSION APP_ID ICON_SIZE...
set -euo pipefail
build=$1 cpack=$2 version=$3 app_id=$4
shift 4
icon_sizes=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/harmovo-package-test.XXXXXX")
app=
cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill -KILL "$app"
        wait "$app" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package, as "make deb" makes it, but into the test's folder.
(cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/harmovo_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb; cpack said: $(cat "$work/cpack.log")"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = harmovo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
# The package names Depends mentions, one a line, versions dropped.
depended=$(sed 's/([^)]*)//g; s/[,|]/\n/g' <<<"$depends" | awk 'NF {print $1}')
requires() { grep -Fxq "$1" <<<"$depended" || fail "Depends lacks $1 ($2): $depends"; }
# Computed from the libraries it links (dpkg-shlibdeps), not only the ones typed in.
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6sql6 librtmidi6; do
    requires "$library" "a library it links"
done
# What it opens at run time: FluidSynth, a SoundFont where the synthesizer looks, the SQLite
# driver.
requires libfluidsynth3 "the built-in synthesizer's library, loaded when first used"
grep -Fq "timgm6mb-soundfont | fluid-soundfont-gm" <<<"$depends" ||
    fail "Depends lacks the SoundFont: $depends"
requires libqt6sql6-sqlite "Qt's SQLite driver, for the learning record"
[ "$(field Recommends)" = fluid-soundfont-gm ] || fail "Recommends is '$(field Recommends)'"
# Each clause names a real package: this machine built and tests with one of each, installed.
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
    met=
    IFS='|' read -ra alternatives <<<"$clause"
    for alternative in "${alternatives[@]}"; do
        name=$(awk '{print $1}' <<<"$alternative")
        if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
            met=yes
        fi
    done
    [ -n "$met" ] || fail "no package of '$clause' is installed on the machine that built it"
done

# The files, in their places.
dpkg-deb --contents "$deb" >"$work/contents"
listed() { grep -Eq "^\S+ root/root +[0-9]+ \S+ \S+ \./usr/$1( -> .*)?$" "$work/contents"; }
expected=(
    bin/harmovo
    lib/harmovo/harmovo
    lib/harmovo/UserManual.html
    lib/harmovo/screenshots/comparison.png
    share/doc/harmovo/UserManual.html
    share/doc/harmovo/screenshots/comparison.png
    share/doc/harmovo/copyright
    share/doc/harmovo/changelog.gz
    share/man/man1/harmovo.1.gz
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    share/icons/hicolor/scalable/apps/harmovo.svg
)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/harmovo.png")
done
for path in "${expected[@]}"; do
    listed "$path" || fail "the package lacks /usr/$path; it holds: $(cat "$work/contents")"
done
strays=$(awk '{print $6}' "$work/contents" | grep -v '^\./$' | grep -v '^\./usr/' || true)
[ -z "$strays" ] || fail "files outside /usr: $strays"
! grep -q '\./usr/local' "$work/contents" || fail "files under /usr/local: $(cat "$work/contents")"

# lintian: no error. Its warnings are printed for the log.
status=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
! grep -q '^E: ' "$work/lintian.log" || fail "lintian reports errors"
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "lintian failed to run (exit status $status)"

# The files from the package: the version in the metainfo's newest release, the icon in the
# entry and the metainfo, and the program with all its libraries found.
root=$work/root
dpkg-deb -x "$deb" "$root"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metainfo's release is not $version: $(grep '<release ' "$metainfo")"
grep -q '^Icon=harmovo$' "$root/usr/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not name the icon harmovo"
grep -q '<icon type="stock">harmovo</icon>' "$metainfo" || fail "the metainfo does not name the icon"
zcat "$root/usr/share/doc/harmovo/changelog.gz" | head -1 | grep -q "^harmovo ($version) " ||
    fail "the changelog's newest entry is not $version"
exe=$root/usr/lib/harmovo/harmovo
missing=$(ldd "$exe" | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
cmp -s "$root/usr/lib/harmovo/UserManual.html" "$root/usr/share/doc/harmovo/UserManual.html" ||
    fail "the two copies of the manual differ"

# The program from the extracted tree, by its command in bin, offscreen, with a home of its own
# and no JACK server to join.
home=$work/home
mkdir -m 700 -p "$home"
log=$work/harmovo.log
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
    JACK_DEFAULT_SERVER="harmovo-package-test-$$" JACK_NO_START_SERVER=1 \
    "$root/usr/bin/harmovo" >"$log" 2>&1 &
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
running=$(realpath -e "/proc/$app/exe")
[ "$running" = "$(realpath "$exe")" ] || fail "the program running is $running, not $exe"
[ -f "$(dirname "$running")/UserManual.html" ] || fail "no manual beside $running for the Help menu"

# Quit as a session ends it: TERM ends it, by that signal and not by a crash, within 10 s.
kill -TERM "$app"
for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "harmovo still runs 10 s after TERM"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || [ "$status" -eq $((128 + 15)) ] ||
    fail "harmovo ended with status $status on TERM; it said: $(cat "$log")"
echo "PASS: $deb"
