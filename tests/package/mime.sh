#!/usr/bin/env bash
# tests/package/mime.sh XML: the roster type of the MIME description XML,
# taken into a MIME database of the test's own beside the system's, knows
# a roster by its start and nothing else for one, as GLib (a file manager,
# a desktop) tells a file's type from its bytes: the files have no
# extension, so that only the magic speaks.
set -uo pipefail
for tool in update-mime-database gio; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (Debian packages shared-mime-info, libglib2.0-bin)"
    exit 0
  fi
done
if [ ! -f /usr/share/mime/packages/freedesktop.org.xml ]; then
  echo "SKIPPED: the system's MIME database is missing (Debian package shared-mime-info)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/mime/packages" "$work/files"
cp "$1" "$work/share/mime/packages/"
if ! XDG_DATA_HOME=$work/share XDG_DATA_DIRS=$work/share update-mime-database "$work/share/mime"; then
  echo "update-mime-database refused $1"
  exit 1
fi

failed=0
# type NAME BYTES EXPECTED: the file of these bytes (printf's escapes) is
# of the type EXPECTED.
type() {
  printf "$2" >"$work/files/$1"
  local got
  got=$(XDG_DATA_HOME=$work/share XDG_DATA_DIRS=$work/share:/usr/share GIO_USE_VFS=local \
          gio info -a standard::content-type "$work/files/$1" | sed -n 's/^ *standard::content-type: //p')
  if [ "$got" != "$3" ]; then
    echo "«$1»: taken for «$got», expected «$3»"
    failed=1
  fi
}
roster=application/x-tarvela-roster
# As the program saves one, and as one is typed by hand.
type saved '{\n  "attackers": [\n    {"name": "Альфа", "class": "маг", "level": "ВК"}\n  ],\n  "defenders": []\n}\n' $roster
type typed '{"defenders": [{"name": "Бета", "class": "боец", "level": 3}]}' $roster
type bom '\xEF\xBB\xBF{"attackers": []}' $roster
type empty-first-line '\r\n{\r\n  "defenders": []}' $roster
# The brace anchored at the start: bytes before it make no roster, and a
# picture stays a picture whatever follows its signature.
type png-then-roster '\x89PNG\r\n\x1A\n{"attackers": []}' image/png
type gif-then-roster 'GIF89a{"attackers": []}' image/gif
type text-then-roster 'xxxxxxxx{"attackers": []}' text/plain
type binary-then-roster '\x01\x02\x03\x04{"attackers": []}' application/octet-stream
type other-json '{"name": "Альфа", "class": "маг", "level": 1}' text/plain
[ "$failed" = 0 ] && echo "the roster type knows a roster by its start, and nothing else for one"
exit "$failed"
