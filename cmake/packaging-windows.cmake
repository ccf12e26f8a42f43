# Installing and packaging for Windows: `cmake --install` puts the programs,
# a README, the licence and the sample roster side by side in one folder;
# `cpack` (or `cmake --build <dir> --target package`) makes a zip of that
# folder and an NSIS installer of the same, with Start menu entries and an
# uninstaller, both named tarvela-battles-VERSION-win64. The programs need
# nothing else: each .exe is linked statically (cmake/windows.cmake).

foreach(program tarvela-battles tarvela-battles-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()

# Text files with Windows' line ends, which every Notepad shows as lines.
set(package_dir ${PROJECT_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/package/windows/README.txt ${package_dir}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${package_dir}/README.txt ${package_dir}/LICENSE.txt
              ${PROJECT_SOURCE_DIR}/examples/roster.json
        DESTINATION .)

set(CPACK_PACKAGE_NAME tarvela-battles)
set(CPACK_PACKAGE_VENDOR "Tarvela Battles")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "battle generator for mages, fighters and vampires")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP NSIS)
# The NSIS script gets the values as they are written here, backslashes and
# quotes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tarvela Battles")
set(CPACK_NSIS_PACKAGE_NAME "Tarvela Battles")
set(CPACK_NSIS_DISPLAY_NAME "Tarvela Battles ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(TARGET tarvela-battles)
  # The window in the Start menu and in the list of installed programs,
  # with its own icon from its resources.
  set(CPACK_PACKAGE_EXECUTABLES tarvela-battles "Tarvela Battles")
  set(CPACK_NSIS_INSTALLED_ICON_NAME tarvela-battles.exe)
endif()
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/app/mainicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/app/mainicon.ico)
# The command line is a console program, which started from the Start menu
# would close its console at once: its entry opens a console in the
# program's folder with the help shown.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Tarvela Battles CLI.lnk" "$SYSDIR\cmd.exe" '/k ""$INSTDIR\tarvela-battles-cli.exe" --help"'
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$MUI_TEMP\Tarvela Battles CLI.lnk"
]])
include(CPack)
