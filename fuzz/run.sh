#!/usr/bin/env bash
# Runs one fuzz target: first every kept regression input once, then the fuzzer
# for a bounded time from the seed corpus and the corpus grown by earlier runs.
# Usage: run.sh <fuzz-build-dir> <target> <seconds> <work-dir>
#   target: source, compound_file, rot_protocol, form_resource or graph_file
# Exits 77 (skipped) when the target is not built. A crash, hang or leak fails
# the run and leaves the input in <work-dir>/crashes/; once fixed, keep it in
# fuzz/regressions/<target>/.
set -euo pipefail
build=${1:?fuzz build dir} target=${2:?target} seconds=${3:?seconds} work=${4:?work dir}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/${target}_fuzzer"
[ -x "$bin" ] || { echo "fuzz: $bin is not built; skipped"; exit 77; }

mkdir -p "$work/corpus/$target" "$work/crashes"
# The targets may run side by side: one of them makes the seeds, the others wait.
(
    flock 9
    [ -e "$work/seeds/complete" ] || { "$here/make_seeds.sh" "$work/seeds" && touch "$work/seeds/complete"; }
) 9>"$work/seeds.lock"

# Leaks inside the libraries we call are listed in lsan.supp. A finding exits 1:
# libFuzzer's own default (77) is the skip code above.
# (Full stacks for allocations: the libraries are built without frame pointers,
# and a suppression must see the library's function to match.)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
options=(-timeout=25 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 -error_exitcode=1
         -artifact_prefix="$work/crashes/$target-")
regressions=()
for f in "$here/regressions/$target"/*; do [ -f "$f" ] && regressions+=("$f"); done
if [ ${#regressions[@]} -gt 0 ]; then
    echo "fuzz: $target: ${#regressions[@]} regression inputs"
    "$bin" "${options[@]}" "${regressions[@]}"
fi
"$bin" "${options[@]}" -max_total_time="$seconds" "$work/corpus/$target" "$work/seeds/$target"
