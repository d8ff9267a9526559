#!/usr/bin/env bash
# Checks the built desktop entry: desktop-file-validate accepts it, it takes a file
# (%f) and it offers the player for exactly the audio and video types of
# packaging/mime-types. Usage: check_desktop_entry.sh <desktop-file> <mime-types-file>.
set -euo pipefail
entry=$1 list=$2
fail() { echo "desktop entry: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/setup installs it)"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
grep -qx 'Exec=vantaro %f' "$entry" || fail "Exec does not take a file: $(grep '^Exec=' "$entry")"
listed=$(grep '^MimeType=' "$entry" | cut -d= -f2- | tr ';' '\n' | sed '/^$/d' | sort)
wanted=$(grep -E '^[a-z]' "$list" | sort)
[ -n "$wanted" ] || fail "no types in $list"
[ "$listed" = "$wanted" ] || fail "MimeType differs from $list: $(diff <(echo "$wanted") <(echo "$listed") | tr '\n' ' ')"
if echo "$wanted" | grep -vqE '^(audio|video)/'; then fail "types other than audio and video: $(echo "$wanted" | grep -vE '^(audio|video)/')"; fi
echo "desktop entry: valid, takes a file, $(echo "$wanted" | wc -l) types"
