# cmake -DROOT=FOLDER -DOUT=FOLDER -P desktop.cmake
#
# What the unpacked package ROOT gives a Linux desktop: a valid desktop
# entry, AppStream metadata that validates and composes into a catalogue
# entry with the icon, the roster files' type for the MIME database, and
# programs that carry no RUNPATH. OUT is a scratch folder.
set(tools)
foreach(tool desktop-file-validate appstreamcli update-mime-database readelf)
  string(MAKE_C_IDENTIFIER ${tool} name)
  find_program(${name} ${tool})
  if(NOT ${name})
    list(APPEND tools ${tool})
  endif()
endforeach()
if(NOT IS_DIRECTORY ${ROOT})
  list(APPEND tools "the unpacked .deb")
endif()
if(tools)
  message("SKIPPED: the desktop files are not checked: ${tools} missing "
          "(Debian packages desktop-file-utils, appstream-compose, shared-mime-info, "
          "binutils; scripts/install-deps installs them)")
  return()
endif()
set(share ${ROOT}/usr/share)
file(REMOVE_RECURSE ${OUT})

# Runs the command; a failure or any word on stderr (warnings) fails the test.
function(check what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${what} (status ${status}):\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

check("desktop-file-validate" ${desktop_file_validate}
      ${share}/applications/tarvela-battles.desktop)

file(GLOB metainfo ${share}/metainfo/*.metainfo.xml)
check("appstreamcli validate" ${appstreamcli} validate --no-net --no-color ${metainfo})
if(output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "appstreamcli validate:\n${output}")
endif()

# A software centre's catalogue, made from the package as a distribution
# makes it: the component, with its icon at the sizes centres show.
check("appstreamcli compose" ${appstreamcli} compose --no-net --no-color --origin=tarvela
      --result-root=${OUT}/catalogue ${ROOT})
file(GLOB catalogue ${OUT}/catalogue/usr/share/swcatalog/xml/*.xml.gz)
if(NOT catalogue)
  message(FATAL_ERROR "appstreamcli compose wrote no catalogue:\n${output}")
endif()
execute_process(COMMAND gzip -dc ${catalogue} OUTPUT_VARIABLE entry COMMAND_ERROR_IS_FATAL ANY)
foreach(expected "<launchable type=\"desktop-id\">tarvela-battles.desktop</launchable>"
                 "<icon type=\"cached\" width=\"64\" height=\"64\">"
                 "<icon type=\"cached\" width=\"128\" height=\"128\">"
                 "<mediatype>application/x-tarvela-roster</mediatype>"
                 "<summary xml:lang=\"ru\">")
  string(FIND "${entry}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the catalogue entry lacks ${expected}:\n${entry}")
  endif()
endforeach()
file(GLOB icons ${OUT}/catalogue/usr/share/swcatalog/icons/tarvela/128x128/*.png)
if(NOT icons)
  message(FATAL_ERROR "appstreamcli compose cached no icon of 128 × 128")
endif()

# The roster files' type, as the system's MIME database takes it in: the
# extension and the magic at the file's start.
file(COPY ${share}/mime/packages DESTINATION ${OUT}/mime)
check("update-mime-database" ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT} XDG_DATA_DIRS=${OUT}
      ${update_mime_database} ${OUT}/mime)
file(READ ${OUT}/mime/globs2 globs)
file(STRINGS ${OUT}/mime/magic magic REGEX "tarvela-roster")
if(NOT globs MATCHES ":application/x-tarvela-roster:\\*\\.tarvela\n"
   OR NOT magic MATCHES "application/x-tarvela-roster")
  message(FATAL_ERROR "the MIME database lacks the roster type's glob or magic:\n${globs}")
endif()
file(READ ${share}/applications/tarvela-battles.desktop entry)
if(NOT entry MATCHES "\nMimeType=application/x-tarvela-roster;\n")
  message(FATAL_ERROR "the desktop entry opens another type than the roster's alone:\n${entry}")
endif()

file(GLOB programs ${ROOT}/usr/games/*)
foreach(program IN LISTS programs)
  check("readelf" ${readelf} -d ${program})
  if(output MATCHES "R(UN)?PATH")
    message(FATAL_ERROR "${program} keeps a run path:\n${output}")
  endif()
endforeach()
message("the desktop entry, the metadata, the catalogue entry and the roster type are sound")
