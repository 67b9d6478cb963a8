# The 64-bit suite in lanes: each lane a Wine prefix with a server of its
# own, taking the next test from one queue, the slowest first, so that two
# lanes keep both cores busy to the end. The tests of the 64-bit build are
# independent of one another but share a prefix's registry and C:\qortest;
# in prefixes of their own, two run at once as the 32-bit suite's do.
# Source it after common.sh; LOGS names the folder of the run's logs.
source "$QOR_ROOT/scripts/lib/wine-server.sh"

# qor_lane_prefix LANE: the prefix of a lane. Lane 0 takes the suite's own.
qor_lane_prefix() {
  if [ "$1" -eq 0 ]; then
    echo "$QOR_ROOT/build/wineprefix"
  else
    echo "$QOR_ROOT/build/wineprefix-lane$1"
  fi
}

# qor_lane_test_names BUILD [CTEST OPTIONS...]: the tests of a build that the
# options choose, one a line.
qor_lane_test_names() {
  local build=$1
  shift
  ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p'
}

# qor_lane_setup_tests BUILD: the tests of a build that set a fixture up for
# others, one a line. The lanes run them first, one after the other, and
# leave them out when a test that needs them runs: two lanes making one
# fixture at once would write the same files, under a test that reads them.
# Debian's python3, as every script here runs it: a python3 that another tool
# put first on the search path may be a launcher of its own (pyenv's shim
# starts a dozen shells, 0.4 processor seconds, before Python).
qor_lane_setup_tests() {
  ctest --test-dir "$1" -N --show-only=json-v1 | /usr/bin/python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if any(p["name"] == "FIXTURES_SETUP" for p in test.get("properties", [])):
        print(test["name"])'
}

# qor_slowest_first TIMES NAME...: the names, those with a time in the file
# TIMES (lines "seconds name", from an earlier run) slowest first, the others
# before them in the order given.
qor_slowest_first() {
  local times=$1
  shift
  local name known
  for name in "$@"; do
    known=$(awk -v name="$name" '$2 == name { print $1 }' "$times" 2>/dev/null)
    echo "${known:-999999} $name"
  done | sort -s -k1,1nr | cut -d' ' -f2
}

# qor_lane_run_ctest FOLDER BUILD NAME ATTEMPT: CTest runs the one test NAME
# of BUILD, without its fixtures, its verbose output in FOLDER/NAME.log and
# its processor seconds in FOLDER/NAME.ATTEMPT.cpu; CTest's status.
qor_lane_run_ctest() {
  local folder=$1 build=$2 name=$3 attempt=$4 pattern server
  pattern="^$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
  server=$(qor_server_folder) || server=""
  "$QOR_ROOT/scripts/lib/processor-seconds" "$folder/$name.$attempt.cpu" "$server" \
    ctest --test-dir "$build" -R "$pattern" -FS '.*' --verbose >"$folder/$name.log" 2>&1
}

# qor_lane_run_test FOLDER BUILD LANE NAME: runs one test without the fixtures
# it needs (run before), its output, verbose, in FOLDER/NAME.log. A test that fails
# with a lost start in its output runs once more (counted in
# FOLDER/retries); any other failure stands. Its line in FOLDER/results gives
# its seconds, name, status, processor seconds (scripts/lib/processor-seconds:
# the test program's, the programs' it started and its lane's server's, of
# both runs where it ran twice) and lane.
qor_lane_run_test() {
  local folder=$1 build=$2 lane=$3 name=$4 started status
  started=$SECONDS
  qor_lane_run_ctest "$folder" "$build" "$name" first
  status=$?
  if [ "$status" -ne 0 ] && grep -qF "$QOR_LOST_START" "$folder/$name.log"; then
    mv "$folder/$name.log" "$folder/$name.lost-start.log"
    echo "$name" >>"$folder/retries"
    qor_lane_run_ctest "$folder" "$build" "$name" again
    status=$?
  fi
  local processor
  processor=$(cat "$folder/$name".*.cpu 2>/dev/null | awk '{ sum += $1 } END { printf "%.1f", sum }')
  echo "$((SECONDS - started)) $name $status $processor $lane" >>"$folder/results"
}

# Takes the next test of the queue in FOLDER; fails when none is left.
qor_next_test() {
  flock "$1/queue" bash -c '
    taken=$(cat "$1/taken")
    name=$(sed -n "$((taken + 1))p" "$1/queue")
    [ -n "$name" ] || exit 1
    echo $((taken + 1)) >"$1/taken"
    echo "$name"' _ "$1"
}

# qor_lane FOLDER BUILD LANE: runs tests of the queue until none is left.
qor_lane() {
  local folder=$1 build=$2 lane=$3 name
  export WINEPREFIX
  WINEPREFIX=$(qor_lane_prefix "$lane")
  trap 'exit 130' INT TERM
  qor_start_wine >/dev/null
  while name=$(qor_next_test "$folder"); do
    qor_lane_run_test "$folder" "$build" "lane$lane" "$name"
  done
}

# qor_run_lanes FOLDER BUILD LANES NAME...: runs the named tests of BUILD in
# LANES lanes; each test's output goes to FOLDER/NAME.log, its time and
# status to FOLDER/results, and the times are kept for the next run's order
# (BUILD/lane-seconds). Prints the output of each test that failed, then
# the slowest tests. Fails when a test failed.
qor_run_lanes() {
  local folder=$1 build=$2 lanes=$3
  shift 3
  rm -rf "$folder"
  mkdir -p "$folder"
  : >"$folder/results"
  local name setups names
  setups=$(qor_lane_setup_tests "$build")
  for name in "$@"; do
    if grep -qFx "$name" <<<"$setups"; then
      qor_lane_run_test "$folder" "$build" "before the lanes" "$name"
    else
      echo "$name"
    fi
  done >"$folder/names"
  mapfile -t names <"$folder/names"
  qor_slowest_first "$build/lane-seconds" "${names[@]}" >"$folder/queue"
  echo 0 >"$folder/taken"
  local lane ids=()
  for ((lane = 0; lane < lanes; lane++)); do
    qor_lane "$folder" "$build" "$lane" &
    ids+=($!)
  done
  local id
  for id in "${ids[@]}"; do
    wait "$id"
  done
  # The times of this run, with those of tests it did not run, for the next.
  { cat "$folder/results"; cat "$build/lane-seconds" 2>/dev/null; } | awk '!seen[$2]++ { print $1, $2 }' \
    >"$build/lane-seconds.new" && mv "$build/lane-seconds.new" "$build/lane-seconds"
  local failed ran
  ran=$(wc -l <"$folder/results")
  failed=$(awk '$3 != 0 { print $2 }' "$folder/results")
  for name in $failed; do
    echo "---- $name failed; its output:"
    cat "$folder/$name.log"
  done
  echo "tests: $ran run in $lanes lanes, $(echo "$failed" | grep -c .) failed," \
    "$(awk '{ sum += $4 } END { printf "%.0f", sum }' "$folder/results") processor seconds; the slowest:"
  sort -k1,1nr "$folder/results" | head -8 |
    awk '{ seconds = $1; name = $2; processor = $4; $1 = $2 = $3 = $4 = ""; sub(/^ +/, "")
      printf "  %4ds %s (%s processor seconds, %s)\n", seconds, name, processor, $0 }'
  [ "$ran" -eq "$#" ] && [ -z "$failed" ]
}

# qor_lane_seconds FOLDER NAME...: the seconds the named tests took, summed.
qor_lane_seconds() {
  local folder=$1
  shift
  local names=" $* "
  awk -v names="$names" 'index(names, " " $2 " ") { sum += $1 } END { print sum + 0 }' "$folder/results"
}

# qor_lane_retries FOLDER: how many tests ran again after a lost start.
qor_lane_retries() {
  if [ -f "$1/retries" ]; then wc -l <"$1/retries"; else echo 0; fi
}
