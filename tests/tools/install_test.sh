#!/usr/bin/env bash
# The installed program as two users meet it: `cmake --install` into a staging prefix gives
# the executable, the read-only logo and demo pictures, the man page, the desktop entry and
# its icon; each user who starts it gets a settings folder of their own with the logo in it.
#
#   install_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/staged" >/dev/null
prefix=$work/staged
for file in bin/kaleidon share/kaleidon/KALEIDON.LGO share/kaleidon/KALEIDON.LGX share/kaleidon/demo/README.TXT \
            share/man/man1/kaleidon.1 share/applications/kaleidon.desktop \
            share/icons/hicolor/scalable/apps/kaleidon.svg; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -w "$prefix/share/kaleidon/KALEIDON.LGO" ] && [ "$(id -u)" -ne 0 ] && fail "the installed logo is writable"
[ "$(stat -c %a "$prefix/share/kaleidon/KALEIDON.LGO")" = 444 ] || fail "the installed logo is not read-only data"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/kaleidon.desktop" || fail "desktop-file-validate refused the entry"
fi
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/kaleidon.1" 2>"$work/man.err")
  [ -s "$work/man.err" ] && fail "man warns: $(cat "$work/man.err")"
  for text in "SYNOPSIS" "KALEIDON_LPT1" "KALEIDON.CFG" ".KNX" ".klp" "/AD" "/MPNG"; do
    grep -qF -- "$text" <<<"$page" || fail "the man page lacks $text"
  done
fi

"$prefix/bin/kaleidon" --version | grep -q '^kaleidon ' || fail "--version"

# Two users, each with a home of their own, start the program in a folder of pictures.
mkdir -p "$work/pictures"
cp "$prefix/share/kaleidon/demo/README.TXT" "$work/pictures/"
# The start-up logo first (Esc), then the file list.
printf 'sync\nkey Esc\nsnap list\nkey Esc\n' >"$work/script.txt"
for user in ann bob; do
  mkdir -p "$work/$user/snaps"
  (cd "$work/pictures" && env -i PATH=/usr/bin:/bin HOME="$work/$user" KALEIDON_DISPLAY=headless \
     KALEIDON_SCRIPT="$work/script.txt" KALEIDON_SNAPSHOTS="$work/$user/snaps" "$prefix/bin/kaleidon") \
    || fail "the installed program did not run for $user"
  cmp -s "$work/$user/.config/kaleidon/KALEIDON.LGO" "$prefix/share/kaleidon/KALEIDON.LGO" \
    || fail "$user has no logo in ~/.config/kaleidon"
  grep -q "README  .TXT\|README.TXT" "$work/$user/snaps/list.txt" || fail "the file list of $user does not show the folder"
done
# XDG_CONFIG_HOME, when set, is where the folder goes.
(cd "$work/pictures" && env -i PATH=/usr/bin:/bin HOME="$work/ann" XDG_CONFIG_HOME="$work/cfg" KALEIDON_DISPLAY=headless \
   KALEIDON_SCRIPT="$work/script.txt" KALEIDON_SNAPSHOTS="$work/ann/snaps" "$prefix/bin/kaleidon") \
  || fail "run with XDG_CONFIG_HOME"
[ -f "$work/cfg/kaleidon/KALEIDON.LGO" ] || fail "XDG_CONFIG_HOME was not used"
[ -z "$(ls -A "$work/pictures" | grep -v README.TXT)" ] || fail "the program wrote into the pictures folder"
echo "install: ok"
