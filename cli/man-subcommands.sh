#!/bin/sh
# Writes a help2man include file with the --help of every subcommand of
# norvalto-cli, so that the manual page describes them all: the subcommands
# are read from the program's own --help, so a new one needs no edit here.
# Usage: man-subcommands.sh PROGRAM OUTPUT
set -eu
# The manual page is English: the program's --help in the C locale, whatever
# the language of the machine that builds it.
export LC_ALL=C.UTF-8
program=$1
output=$2
commands=$("$program" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
[ -n "$commands" ] || { echo "$0: no subcommands in $program --help" >&2; exit 1; }
{
  echo '[SUBCOMMANDS]'
  for command in $commands; do
    echo ".SS $command"
    echo '.nf'
    "$program" "$command" --help | sed 's/\\/\\e/g; s/^\./\\\&./'
    echo '.fi'
  done
  echo '[EXIT STATUS]'
  echo '0 when all went well, 1 when some input was invalid (and said so), 2 for a usage or I/O error.'
} >"$output"
