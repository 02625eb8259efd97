#!/bin/sh
# Writes a program's manual page (roff, on stdout) from the program's own --help, so that the page
# says what the program says. The packaging runs it on the installed programs.
# usage: manual-page.sh PROGRAM SUMMARY VERSION DATE
set -eu
program=$1
summary=$2
version=$3
date=$4
name=$(basename "$program")
help=$("$program" --help)
# A backslash is roff's escape, a minus sign is written \- (a bare - may print as a hyphen that a
# pasted option does not take), and a line starting with . or ' would be a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
first=$(printf '%s\n' "$help" | head -n 1)
case "$first" in
  "usage: $name"*) ;;
  *) echo "$0: $program --help does not start with 'usage: $name'" >&2; exit 1 ;;
esac
# The usage line and the lines indented under its arguments.
indent=$(printf '%s' "usage: $name " | sed 's/./ /g')
synopsis=$(printf '%s\n' "$help" | awk -v indent="$indent" -v skip="usage: $name " '
  NR == 1 { print substr($0, length(skip) + 1); next }
  index($0, indent) == 1 { sub(/^ +/, ""); print; next }
  { exit }')
printf '.TH "%s" 1 "%s" "%s %s" "User Commands"\n' "$(printf '%s' "$name" | tr a-z A-Z)" "$date" "$name" "$version"
# Options are not split across lines.
printf '.nh\n'
printf '.SH NAME\n%s \\- %s\n' "$(printf '%s' "$name" | roff)" "$(printf '%s' "$summary" | roff)"
printf '.SH SYNOPSIS\n.B %s\n' "$(printf '%s' "$name" | roff)"
printf '%s\n' "$synopsis" | roff
printf '.SH DESCRIPTION\nAs \\fB%s \\-\\-help\\fR prints it:\n.PP\n.nf\n' "$(printf '%s' "$name" | roff)"
printf '%s\n' "$help" | roff
printf '.fi\n'
