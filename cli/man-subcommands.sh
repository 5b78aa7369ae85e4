#!/bin/sh
# Writes a help2man include file with the --help of every subcommand of
# norvalto-cli, so that the manual page describes them all.
# Usage: man-subcommands.sh PROGRAM OUTPUT
set -eu
program=$1
output=$2
{
  echo '[SUBCOMMANDS]'
  for command in iban check convert; do
    echo ".SS $command"
    echo '.nf'
    "$program" "$command" --help | sed 's/\\/\\e/g; s/^\./\\\&./'
    echo '.fi'
  done
  echo '[EXIT STATUS]'
  echo '0 when all went well, 1 when some input was invalid (and said so), 2 for a usage or I/O error.'
} >"$output"
