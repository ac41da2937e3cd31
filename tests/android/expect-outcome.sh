# Sourced by the Android check tests. expect_outcome WANTED WHAT COMMAND...: runs COMMAND, says
# whether it passed or failed as WANTED (pass or fail), shows its output when not, and counts
# such surprises in $failures.
failures=0
expect_outcome() {
  local wanted=$1 what=$2 result output
  shift 2
  if output=$("$@" 2>&1); then result=pass; else result=fail; fi
  if [ "$result" = "$wanted" ]; then
    echo "ok: $what: ${result}ed"
  else
    echo "FAILED: $what: expected to $wanted, did $result"
    echo "$output"
    failures=$((failures + 1))
  fi
}
