# Sourced by the scripts beside it.
#
# configure PRESET FOLDER [VARIABLE=VALUE...]: configures FOLDER from the
# CMake preset PRESET (CMakePresets.json) unless it is configured already
# with the values given. A configured folder is otherwise left as it is,
# options given by hand included; its build re-runs CMake by itself when a
# CMakeLists.txt changes. Delete the folder to start afresh.
configure() {
  local preset=$1 folder=$2 setting stale=0
  shift 2
  local settings=()
  [ -f "$folder/build.ninja" ] || stale=1
  for setting in "$@"; do
    settings+=("-D$setting")
    grep -q "^${setting%%=*}:[A-Z]*=${setting#*=}\$" "$folder/CMakeCache.txt" 2>/dev/null || stale=1
  done
  [ "$stale" = 0 ] || cmake --preset "$preset" "${settings[@]}" >/dev/null
}

# configure_programs: build/ for the two programs. A first configure there
# leaves out the tests and benchmarks, whose packages scripts/test brings;
# a folder configured with them keeps them.
configure_programs() {
  if [ -f build/build.ninja ]; then
    configure release build
  else
    configure release build BUILD_TESTING=OFF TARVELA_BENCH=OFF
  fi
}
