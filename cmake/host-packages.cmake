# What a cross build (Windows, the browser) takes from this machine instead
# of a package built for its target: the header-only libraries, copied from
# /usr/include, and GoogleTest, built from the source Debian ships.
# find_package() looks in CMAKE_FIND_PACKAGE_REDIRECTS_DIR before anywhere
# else; each file written there stands for one of these packages.

# tarvela_host_headers(PACKAGE...): each header-only package named
# (nlohmann_json) as an imported target over a copy of the machine's headers
# in a folder of the build's own, since adding /usr/include to a cross build
# would bring the Linux C library's headers with them.
function(tarvela_host_headers)
  set(host_headers ${CMAKE_BINARY_DIR}/host-include)
  foreach(package IN LISTS ARGN)
    if(package STREQUAL nlohmann_json)
      set(folder nlohmann)
      set(target nlohmann_json::nlohmann_json)
      set(config nlohmann_json-config.cmake)
    else()
      message(FATAL_ERROR "tarvela_host_headers: ${package} is not a header-only package "
                          "it knows (nlohmann_json)")
    endif()
    file(COPY /usr/include/${folder} DESTINATION ${host_headers})
    file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${config} "
if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endif()
")
  endforeach()
endfunction()

# tarvela_host_googletest(): GoogleTest (without GoogleMock) built with the
# project from /usr/src/googletest, and find_package(GTest) satisfied by its
# targets. Options of GoogleTest's own are set before the call.
function(tarvela_host_googletest)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
endfunction()
