#!/usr/bin/env bash
# Sets up the machine, builds every tree and runs every test:
#   native unit tests (sanitizers on), the board server's tests, the check
#   of docs/view-messages.md against the view's message code, the fuzz
#   targets for a bounded time, a short benchmark run (figures only), the
#   Windows tests under Wine (and their resolution tests again at 144 dpi),
#   the end-to-end tests, the showcase's editor driven with xdotool, the
#   32-bit build (compile and link), and the Windows archives (built twice,
#   and the 64-bit one run under Wine as a user runs it).
# Ends with the line "N passed, N failed"; exits non-zero when anything failed.
#   ORISKEL_FUZZ_SECONDS   seconds per fuzz target (default 30)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

passed=0
failed=0
failures=()
logs=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-test.XXXXXX")
trap 'rm -rf "$logs"' EXIT

pass() { passed=$((passed + $1)); }
fail() { failed=$((failed + $1)); failures+=("$2"); }

# Each failure a gtest log holds, from its "Failure" line to the end of its
# test (Wine's logs end their lines with CR LF).
show_failures() {
  tr -d '\r' <"$1" | awk '/: Failure$|: error: / {on = 1} on {print} /^\[  FAILED  \]/ {on = 0}' | head -n 80
}

# Adds a gtest run's counts from its output.
count_gtest() {  # name log status
  local p f
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$2" | tail -n 1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$2" | tail -n 1)
  pass "${p:-0}"
  if [ -n "$f" ]; then fail "$f" "$1"
  elif [ "$3" -ne 0 ] || [ -z "$p" ]; then fail 1 "$1 (exit status $3)"; fi
}

# Adds the counts of a script that ends with "N passed, N failed".
count_plain() {  # name log status
  local p f
  p=$(sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1/p' "$2" | tail -n 1)
  f=$(sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\2/p' "$2" | tail -n 1)
  tail -n 1 "$2"
  pass "${p:-0}"
  if [ -n "$f" ] && [ "$f" -gt 0 ]; then fail "$f" "$1"
  elif [ "$3" -ne 0 ] || [ -z "$p" ]; then tail -n 30 "$2"; fail 1 "$1 (exit status $3)"; fi
}

# Each step's heading; the time the one before it took goes to the end of
# the run, where the slow steps can be seen together.
step_name=
step_started=$SECONDS
step_times=()
step_done() {
  [ -n "$step_name" ] && step_times+=("$(printf '%5d s  %s' $((SECONDS - step_started)) "$step_name")")
  step_started=$SECONDS
}
step() { step_done; step_name=$*; echo; echo "== $*"; }

step "set-up"
bash scripts/setup.sh || { echo "set-up failed"; echo "0 passed, 1 failed"; exit 1; }

for tree in native bench x86_64 i686; do
  step "build $tree"
  if bash scripts/build.sh "$tree" >"$logs/build-$tree.log" 2>&1; then
    tail -n 1 "$logs/build-$tree.log"
    [ "$tree" = i686 ] && pass 1  # the 32-bit build is checked by compiling and linking it
  else
    tail -n 40 "$logs/build-$tree.log"
    fail 1 "build $tree"
  fi
done

for exe in build/native/tests/native/oriskel_tests build/native/aaedit/aaedit_tests; do
  step "$(basename "$exe")"
  if [ -x "$exe" ]; then
    "$exe" >"$logs/gtest.log" 2>&1
    status=$?
    grep -E '^\[  (PASSED|FAILED) ' "$logs/gtest.log" | head -n 60
    [ "$status" -eq 0 ] || show_failures "$logs/gtest.log"
    count_gtest "$(basename "$exe")" "$logs/gtest.log" "$status"
  fi
done

step "board server"
python3 tests/server/test_board_server.py >"$logs/server.log" 2>&1
status=$?
tail -n 3 "$logs/server.log"
ran=$(sed -n 's/^Ran \([0-9]*\) tests\{0,1\}.*/\1/p' "$logs/server.log")
bad=0
for n in $(sed -n 's/^FAILED (\(.*\))/\1/p' "$logs/server.log" | grep -o '[0-9]\+'); do bad=$((bad + n)); done
if [ "$status" -eq 0 ] && [ -n "$ran" ]; then pass "$ran"
else
  [ "$bad" -gt 0 ] || bad=1
  pass $(( ${ran:-0} > bad ? ${ran:-0} - bad : 0 ))
  fail "$bad" "board server tests"
fi

step "the view's message reference against the code"
python3 tests/check_view_messages.py >"$logs/view-messages.log" 2>&1
status=$?
grep '^FAIL' "$logs/view-messages.log"
count_plain "view message reference" "$logs/view-messages.log" "$status"

fuzz_seconds=${ORISKEL_FUZZ_SECONDS:-30}
for target in fuzz_dat fuzz_ini fuzz_daturl fuzz_subject fuzz_tokenizer fuzz_splittext fuzz_editor fuzz_messages; do
  step "fuzz $target (${fuzz_seconds} s)"
  exe=build/native/fuzz/$target
  [ -x "$exe" ] || { fail 1 "fuzz $target (not built)"; continue; }
  corpus="$logs/corpus-$target"
  mkdir -p "$corpus"
  if "$exe" -max_total_time="$fuzz_seconds" -max_len=8192 -print_final_stats=1 "$corpus" fuzz/seeds/"$target" \
      >"$logs/$target.log" 2>&1; then
    grep -E '^Done|stat::number_of_executed_units' "$logs/$target.log" | head -n 2
    pass 1
  else
    grep -E 'ERROR|SUMMARY|Test unit written' "$logs/$target.log" | head -n 10
    fail 1 "fuzz $target"
  fi
done

step "benchmark (figures only)"
if [ -x build/bench/bench/oriskel_bench ]; then
  build/bench/bench/oriskel_bench --benchmark_min_time=0.1 --benchmark_repetitions=3 2>&1 | sed 's/\x1b\[[0-9;]*m//g' | tail -n 4
fi
if [ -x build/bench/bench/aaedit_bench ]; then
  build/bench/bench/aaedit_bench --benchmark_min_time=0.1 --benchmark_repetitions=3 2>&1 | sed 's/\x1b\[[0-9;]*m//g' | tail -n 17
fi

step "Windows tests under Wine"
if [ -f build/x86_64/tests/wine/oriskel_wine_tests.exe ]; then
  ORISKEL_WINE_BENCH=1 bash scripts/wine-tests.sh build/x86_64 >"$logs/wine.log" 2>&1
  status=$?
  tr -d '\r' <"$logs/wine.log" | grep -E '^\[  (PASSED|FAILED) |^log append|^bare edit|^repaint|^typing|^pasting|^  (view|EDIT|RichEdit)[:,/ ]|^edits with|^ +typed character|^edit bench|^wine-tests.sh: the edit bench|^memory|^\| (checks|program|bare EDIT)|^\|---' | head -n 90
  [ "$status" -eq 0 ] || { show_failures "$logs/wine.log"; tail -n 20 "$logs/wine.log"; }
  count_gtest "Wine tests" "$logs/wine.log" "$status"
  # The C host of the embeddable view and the example embedder print their
  # own counts ("N passed, N failed").
  tr -d '\r' <"$logs/wine.log" | grep -E '^(FAIL |[0-9]+ passed, [0-9]+ failed)' | head -n 20
  tr -d '\r' <"$logs/wine.log" | sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2/p' >"$logs/wine-hosts"
  if [ -s "$logs/wine-hosts" ]; then
    while read -r p f; do
      pass "$p"
      [ "$f" -gt 0 ] && fail "$f" "view host tests under Wine"
    done <"$logs/wine-hosts"
  else
    fail 1 "view host tests under Wine (no counts)"
  fi
else
  fail 1 "Wine tests (not built)"
fi

step "Windows tests at 144 dpi"
if [ -f build/x86_64/tests/wine/oriskel_wine_tests.exe ]; then
  bash scripts/wine-dpi-tests.sh build/x86_64 >"$logs/wine-dpi.log" 2>&1
  status=$?
  tr -d '\r' <"$logs/wine-dpi.log" | grep -E '^\[  (PASSED|FAILED) ' | head -n 20
  [ "$status" -eq 0 ] || { show_failures "$logs/wine-dpi.log"; tail -n 20 "$logs/wine-dpi.log"; }
  count_gtest "Wine tests at 144 dpi" "$logs/wine-dpi.log" "$status"
else
  fail 1 "Wine tests at 144 dpi (not built)"
fi

step "end-to-end under Wine and Xvfb"
if [ -f build/x86_64/win32/oriskel.exe ]; then
  bash scripts/e2e-tests.sh build/x86_64 >"$logs/e2e.log" 2>&1
  status=$?
  grep -E '^(FAIL|MEASURE)' "$logs/e2e.log" | head -n 40
  count_plain "end-to-end" "$logs/e2e.log" "$status"
else
  fail 1 "end-to-end (oriskel.exe not built)"
fi

step "the showcase's editor driven with xdotool"
if [ -f build/x86_64/tools/oriskel-showcase.exe ]; then
  bash scripts/showcase-edit-test.sh build/x86_64 >"$logs/showcase-edit.log" 2>&1
  status=$?
  grep -E '^(ok|FAIL):' "$logs/showcase-edit.log"
  edit_pass=$(grep -c '^ok:' "$logs/showcase-edit.log")
  edit_fail=$(grep -c '^FAIL:' "$logs/showcase-edit.log")
  pass "$edit_pass"
  if [ "$edit_fail" -gt 0 ]; then fail "$edit_fail" "showcase editor"
  elif [ "$status" -ne 0 ]; then tail -n 20 "$logs/showcase-edit.log"; fail 1 "showcase editor (exit status $status)"; fi
else
  fail 1 "showcase editor (oriskel-showcase.exe not built)"
fi

step "Windows archives (scripts/package.sh, scripts/package-tests.sh)"
if bash scripts/package.sh >"$logs/package.log" 2>&1; then
  bash scripts/package-tests.sh dist >"$logs/package-tests.log" 2>&1
  status=$?
  grep -E '^(FAIL|MEASURE)' "$logs/package-tests.log" | head -n 40
  count_plain "Windows archives" "$logs/package-tests.log" "$status"
else
  tail -n 30 "$logs/package.log"
  fail 1 "Windows archives (scripts/package.sh failed)"
fi

step_done
echo
echo "== time per step"
printf '%s\n' "${step_times[@]}"
echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "failed: ${failures[*]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
