# Sourced by the scripts beside it.
#
# configure PRESET FOLDER: configures FOLDER from the CMake preset PRESET
# (CMakePresets.json) unless it is configured already. A configured folder is
# left as it is, options given by hand included; its build re-runs CMake by
# itself when a CMakeLists.txt changes. Delete the folder to start afresh.
configure() {
  [ -f "$2/build.ninja" ] || cmake --preset "$1" >/dev/null
}
