# Installing and packaging: `cmake --install` puts the programs, the icon and
# the desktop entry where a Linux desktop looks for them; `cpack` (or
# `cmake --build <dir> --target package`) builds a .deb of the same.

foreach(program tarvela-battles tarvela-battles-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(TARGET tarvela-battles)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/mainicon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
          RENAME tarvela-battles.png)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/tarvela-battles.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

set(CPACK_PACKAGE_NAME tarvela-battles)
set(CPACK_PACKAGE_VENDOR "Tarvela Battles")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Battle generator: two teams of mages, fighters and vampires fight it out")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarvela Battles developers <tarvela-battles@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvela Battles developers <tarvela-battles@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link (Qt, the C++ runtime) become the
# package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the window reads besides libraries: the family it draws its texts in
# and Qt's Russian texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
