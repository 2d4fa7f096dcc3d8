#!/bin/sh
# The screenless battle run of the first stage with the winning pilot's finger
# (tests/stage/stage1_1_input.txt): two runs of one seed print the same
# arena hashes, another seed other ones, and the touches a run records
# (--record) give the same hashes when played again.
# Arguments: vireth, source folder, scratch folder.
set -u
vireth=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch"
cd "$src" || exit 1
run() {
  "$vireth" --battle stages/stage1_1 --pilot planes/plane1 --frames 2400 --hash-every 300 \
    --writable "$scratch/writable" "$@" 2>>"$scratch/err.log" | grep '^battle '
}
first=$(run --seed 3 --input tests/stage/stage1_1_input.txt --record "$scratch/recorded.txt") || exit 1
again=$(run --seed 3 --input tests/stage/stage1_1_input.txt) || exit 1
other=$(run --seed 4 --input tests/stage/stage1_1_input.txt) || exit 1
replayed=$(run --seed 3 --input "$scratch/recorded.txt") || exit 1
printf '%s\n' "$first"
fail=0
[ "$(printf '%s\n' "$first" | grep -c '^battle frame ')" -eq 8 ] || { echo "not every hash was printed"; fail=1; }
[ "$first" = "$again" ] || { echo "the same seed gave other hashes:"; printf '%s\n' "$again"; fail=1; }
[ "$(printf '%s\n' "$first" | tail -1)" != "$(printf '%s\n' "$other" | tail -1)" ] ||
  { echo "another seed gave the same arena"; fail=1; }
[ "$first" = "$replayed" ] || { echo "the recorded touches gave other hashes:"; printf '%s\n' "$replayed"; fail=1; }
# The recording holds the finger by frame, in the input script's format.
grep -qx '60 touch_began 300 300' "$scratch/recorded.txt" || { echo "the recording lacks the first touch"; fail=1; }
exit $fail
