# Sourced by the tools: `step WHAT COMMAND...` says what a long step is doing, runs it and
# says how long it took (or that it failed). Set `step_tool` to the tool's name first.
step_now() { date +%s.%N; }
step() {
  local what=$1 start status=0
  shift
  echo "${step_tool:-tools}: $what..."
  start=$(step_now)
  "$@" || status=$?
  local took
  took=$(awk -v a="$start" -v b="$(step_now)" 'BEGIN { printf "%.1f", b - a }')
  if ((status == 0)); then
    echo "${step_tool:-tools}: $what: done in $took s"
  else
    echo "${step_tool:-tools}: $what: failed after $took s (exit $status)" >&2
  fi
  return "$status"
}
