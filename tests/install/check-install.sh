#!/usr/bin/env bash
# Installs the build into a scratch prefix as a package would, and checks what
# a pharmacy gets: the programs, the default data, the FAQ documents, the
# desktop entry and icon, and a first start that makes the user's own folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr

cmake --install "$build" --prefix "$prefix" >/dev/null

missing=0
for f in bin/velcrest bin/velcrest-cross bin/velcrest-send bin/velcrest-tool \
         share/velcrest/data/tiaoping.ini \
         share/velcrest/data/language/ENGLISH.ini share/velcrest/data/language/FRANCAIS.ini \
         share/velcrest/data/language/ITALIANO.ini share/velcrest/data/language/NEDERLANDS.ini \
         share/velcrest/data/FAQ/FAQ_en.pdf share/velcrest/data/FAQ/FAQ_fr.pdf \
         share/velcrest/data/FAQ/FAQ_it.pdf share/velcrest/data/FAQ/FAQ_hol.pdf \
         share/velcrest/data/Guide/user-guide.en.html share/velcrest/data/Guide/user-guide.fr.html \
         share/velcrest/data/Guide/images/en/main-window.png \
         share/applications/velcrest.desktop share/icons/hicolor/256x256/apps/velcrest.png; do
  if [ ! -e "$prefix/$f" ]; then echo "not installed: $f"; missing=1; fi
done
[ $missing -eq 0 ] || exit 1

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/velcrest.desktop"
fi

export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
"$prefix/bin/velcrest-send" --help >/dev/null

# No instance runs, so this only finds (and on first start makes) the folder.
"$prefix/bin/velcrest" --send-message ping >/dev/null 2>&1 || true
folder=$XDG_DATA_HOME/velcrest
for f in tiaoping.ini language/FRANCAIS.ini FAQ/FAQ_fr.pdf Guide/user-guide.fr.html; do
  if [ ! -e "$folder/$f" ]; then echo "first start did not seed $f into the user's folder"; exit 1; fi
done
echo "install: ok"
