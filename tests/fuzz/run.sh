#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, starting from the seeds in
# corpus/, and fails on any finding; findings are kept in the build folder.
#
# usage: tests/fuzz/run.sh build-dir [seconds-per-target]   (default 30)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-30}
findings=$build/fuzz-findings
mkdir -p "$findings"
status=0
for target in vpr vin calc; do
	work=$build/fuzz-corpus/$target
	mkdir -p "$work"
	echo "fuzz_$target: $seconds s"
	if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
		-artifact_prefix="$findings/$target-" "$work" "$here/corpus/$target" >"$build/fuzz-$target.log" 2>&1; then
		tail -n 40 "$build/fuzz-$target.log"
		echo "fuzz_$target found a fault; its input is in $findings" >&2
		status=1
	fi
	grep -E '^stat::number_of_executed_units' "$build/fuzz-$target.log" || true
done
exit $status
