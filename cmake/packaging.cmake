# Installing and packaging: `cmake --install` puts the programs, their
# manual pages, the icon, the desktop entry and the documentation where a
# Linux desktop and man look for them; `cpack` (or `cmake --build <dir>
# --target package`) builds a .deb of the same.

set(package_dir ${PROJECT_BINARY_DIR}/package)
set(package_files)

# Compresses SOURCE into package/NAME.gz at build time.
function(tarvela_gzip source name)
  add_custom_command(
    OUTPUT ${package_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${package_dir}/${name}.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    VERBATIM)
  set(package_files ${package_files} ${package_dir}/${name}.gz PARENT_SCOPE)
endfunction()

# A manual page, package/man/PAGE, compressed into package/man/NAME.gz with
# Latin letters to stand in for the Cyrillic ones on a terminal without them.
set(fallback ${PROJECT_SOURCE_DIR}/package/man/latin-fallback.tmac)
function(tarvela_manual page name)
  set(source ${PROJECT_SOURCE_DIR}/package/man/${page})
  add_custom_command(
    OUTPUT ${package_dir}/man/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}/man/ru
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DPROLOGUE=${fallback}
            -DOUT=${package_dir}/man/${name}.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS ${source} ${fallback} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    VERBATIM)
  set(package_files ${package_files} ${package_dir}/man/${name}.gz PARENT_SCOPE)
endfunction()

foreach(program tarvela-battles tarvela-battles-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${TARVELA_INSTALL_BINDIR})
  endif()
endforeach()

if(TARGET tarvela-battles)
  # The icon at every size a desktop asks for and as SVG, made from the
  # window's own picture by scripts/make-icons.
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/package/icons/${size}x${size}/tarvela-battles.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/package/icons/scalable/tarvela-battles.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The desktop entry, the roster files' type it opens, and what software
  # centres show; the screenshots in it are package/screenshots/, as
  # published at TARVELA_SCREENSHOT_URL.
  set(TARVELA_SCREENSHOT_URL "https://c-seed-34fbaa0d.example/tarvela-battles/screenshots"
      CACHE STRING "Where the software centres' screenshots (package/screenshots/) are published")
  set(metainfo example.c_seed_34fbaa0d.tarvela_battles.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/package/desktop/${metainfo}.in ${package_dir}/${metainfo}
                 @ONLY)
  install(FILES ${package_dir}/${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/package/desktop/tarvela-battles.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/package/desktop/tarvela-battles.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  tarvela_manual(tarvela-battles.6 tarvela-battles.6)
  tarvela_manual(tarvela-battles.ru.6 ru/tarvela-battles.6)
endif()

# The command line's pages, in English and Russian; a test holds their
# options and examples to those of --help.
if(TARGET tarvela-battles-cli AND NOT CMAKE_CROSSCOMPILING)
  tarvela_manual(tarvela-battles-cli.6 tarvela-battles-cli.6)
  tarvela_manual(tarvela-battles-cli.ru.6 ru/tarvela-battles-cli.6)
endif()

foreach(page IN LISTS package_files)
  if(page MATCHES "/man/ru/")
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6)
  elseif(page MATCHES "/man/")
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endif()
endforeach()

# Shell completion, where bash-completion and zsh (Debian's) look for it:
# bash's by the program's name, one file for both programs.
if(TARGET tarvela-battles-cli)
  set(completion ${PROJECT_SOURCE_DIR}/package/completion)
  install(FILES ${completion}/tarvela-battles-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME tarvela-battles-cli)
  if(TARGET tarvela-battles)
    file(MAKE_DIRECTORY ${package_dir}/completion)
    file(CREATE_LINK tarvela-battles-cli ${package_dir}/completion/tarvela-battles SYMBOLIC)
    install(FILES ${package_dir}/completion/tarvela-battles
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  endif()
  install(FILES ${completion}/_tarvela-battles-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

# The documentation: the sample roster, the licences in Debian's copyright
# format, and the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/examples/roster.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
# SHA-256 is libxcrypt's, built into both programs (src/seal/CMakeLists.txt
# reads its notice from its source).
get_property(xcrypt_copyright GLOBAL PROPERTY TARVELA_XCRYPT_COPYRIGHT)
get_property(xcrypt_terms GLOBAL PROPERTY TARVELA_XCRYPT_TERMS)
list(JOIN xcrypt_copyright "\n           " xcrypt_copyright)
string(STRIP "${xcrypt_terms}" xcrypt_terms)
string(REGEX REPLACE "\n\n" "\n.\n" xcrypt_terms "${xcrypt_terms}")
string(REGEX REPLACE "\n" "\n " xcrypt_terms "${xcrypt_terms}")
file(WRITE ${package_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tarvela-battles

Files: *
Copyright: 2026 Tarvela Battles developers
License: Expat
 ${licence}

Files: libxcrypt/alg-sha256.c libxcrypt/alg-sha256.h
Copyright: ${xcrypt_copyright}
Comment: SHA-256 and HMAC-SHA-256, built into both programs from the source
 Debian ships in libxcrypt-source.
License: BSD-2-clause
 ${xcrypt_terms}
")
install(FILES ${package_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
tarvela_gzip(${PROJECT_SOURCE_DIR}/package/changelog changelog)
install(FILES ${package_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(tarvela-package-files ALL DEPENDS ${package_files})

set(CPACK_PACKAGE_NAME tarvela-battles)
set(CPACK_PACKAGE_VENDOR "Tarvela Battles")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "battle generator for mages, fighters and vampires")
# The extended description, wrapped for an 80-column terminal.
set(CPACK_PACKAGE_DESCRIPTION
"Two teams of fighters, the attackers and the defenders, each fighter with a
name, a class (mage, fighter or vampire) and a level, play out a whole
randomised battle at once. Fighters take turns at random, cast spells or
strike blows at one or several opponents, and each opponent defends itself,
is paralysed, or is wounded and perhaps knocked out. Every attack and hit is
narrated in Russian prose, and the results name the winner and every
fighter's final health and state.

The package holds the window (Qt 6) and tarvela-battles-cli, which plays
battles in a terminal, as text or JSON, replays a battle exactly from its
seed and works out each side's win odds over many battles.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT
    "Tarvela Battles developers <maintainers@users.noreply.c-seed-34fbaa0d.example>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link (Qt, the C++ runtime) become the
# package's dependencies, and so does what the window reads besides
# libraries: the plugins Qt opens it with (X11's and Wayland's), the family
# it draws its texts in and Qt's Russian texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, fonts-liberation, qt6-translations-l10n")
# The programs are stripped as Debian strips them, notes and compiler
# comments included; CPack's own strip leaves those.
set(CPACK_TARVELA_BINDIR ${TARVELA_INSTALL_BINDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip.cmake)
include(CPack)
