#!/bin/sh
# The messages of cli/ and lists/, as they are marked there (Tr, TrN,
# NORVALTO_N_: lists/Translate.h), into the catalogue template
# po/norvalto.pot, merged into every po/<lang>.po.
#   update-po.sh SOURCE_DIR          refreshes norvalto.pot and the .po files
#   update-po.sh --check SOURCE_DIR  changes nothing; fails while a message
#                                    of the sources is missing from a .po,
#                                    untranslated or fuzzy, or a translation
#                                    does not keep its placeholders
set -eu
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
source=$1
po=$source/po
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$source" && find cli lists \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort) >"$work/files"
(cd "$source" && xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=Tr --keyword=TrN:1,2 \
  --keyword=NORVALTO_N_ --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
  --package-name=Norvalto --files-from="$work/files" --output="$work/norvalto.pot")

if ! $check; then
  # A template whose messages did not change keeps its date: no churn.
  diff -q -I '^"POT-Creation-Date:' "$work/norvalto.pot" "$po/norvalto.pot" >/dev/null 2>&1 ||
    cp "$work/norvalto.pot" "$po/norvalto.pot"
  for catalogue in "$po"/*.po; do
    [ -e "$catalogue" ] || continue
    msgmerge --quiet --update --backup=none --add-location=file "$catalogue" "$po/norvalto.pot"
  done
  exit 0
fi

status=0
for catalogue in "$po"/*.po; do
  [ -e "$catalogue" ] || continue
  # msgcmp counts a fuzzy or untranslated entry as missing.
  if ! msgcmp "$catalogue" "$work/norvalto.pot" 2>"$work/missing"; then
    echo "$(basename "$catalogue") lacks translations (run: cmake --build <build> --target norvalto_update_po, then translate):"
    cat "$work/missing"
    status=1
  fi
  msgfmt --check --output-file=/dev/null "$catalogue" || status=1
done
[ $status -eq 0 ] && echo "every message of the sources is translated in $(cd "$po" && ls -- *.po | tr '\n' ' ')"
exit $status
