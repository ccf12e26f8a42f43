# Installing and packaging for Windows: `cmake --install` puts the programs,
# a README, the licences and the sample roster side by side in one folder;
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
# The notice of libxcrypt's SHA-256, which both programs hold.
get_property(xcrypt_notice GLOBAL PROPERTY TARVELA_XCRYPT_NOTICE_FILE)
configure_file(${xcrypt_notice} ${package_dir}/LICENSE-libxcrypt.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${package_dir}/README.txt ${package_dir}/LICENSE.txt
              ${package_dir}/LICENSE-libxcrypt.txt ${PROJECT_SOURCE_DIR}/examples/roster.json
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
# The installer's own script (cmake/windows/NSIS.template.in), in Russian,
# read by makensis as UTF-8.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/windows)
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-INPUTCHARSET;UTF8")
set(CPACK_NSIS_PACKAGE_NAME "Генератор Битв Тарвелы")
set(CPACK_NSIS_DISPLAY_NAME "Генератор Битв Тарвелы ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(TARGET tarvela-battles)
  # The window in the Start menu and in the list of installed programs,
  # with its own icon from its resources.
  set(CPACK_PACKAGE_EXECUTABLES tarvela-battles "Генератор Битв Тарвелы")
  set(CPACK_NSIS_INSTALLED_ICON_NAME tarvela-battles.exe)
  # «Запустить» on the last page.
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN tarvela-battles.exe)
  # Roster files, *.tarvela, open in the window; Explorer is told at once,
  # and the uninstaller takes the type away again.
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [[
  WriteRegStr SHCTX "Software\Classes\.tarvela" "" "TarvelaBattles.Roster"
  WriteRegStr SHCTX "Software\Classes\.tarvela" "Content Type" "application/json"
  WriteRegStr SHCTX "Software\Classes\.tarvela" "PerceivedType" "text"
  WriteRegStr SHCTX "Software\Classes\TarvelaBattles.Roster" "" "Состав команд Битв Тарвелы"
  WriteRegStr SHCTX "Software\Classes\TarvelaBattles.Roster\DefaultIcon" "" "$INSTDIR\tarvela-battles.exe,0"
  WriteRegStr SHCTX "Software\Classes\TarvelaBattles.Roster\shell\open\command" "" '"$INSTDIR\tarvela-battles.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]])
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [[
  DeleteRegKey SHCTX "Software\Classes\.tarvela"
  DeleteRegKey SHCTX "Software\Classes\TarvelaBattles.Roster"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]])
endif()
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/app/mainicon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/app/mainicon.ico)
# The command line is a console program, which started from the Start menu
# would close its console at once: its entry opens a console in the
# program's folder with the help shown.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Генератор Битв Тарвелы в командной строке.lnk" "$SYSDIR\cmd.exe" '/k ""$INSTDIR\tarvela-battles-cli.exe" --help"'
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$MUI_TEMP\Генератор Битв Тарвелы в командной строке.lnk"
]])
include(CPack)
