# cmake -DBUILD=FOLDER -DVERSION=X.Y.Z -DWINDOW=ON|OFF -DOUT=FOLDER -P windows_packages.cmake
#
# Builds the zip and the NSIS installer of the Windows build folder BUILD
# into OUT and looks inside both: each holds the programs (the window when
# WINDOW), the README, the licences and the sample roster, and nothing else
# but, in the installer, its uninstaller and NSIS's own plugins. The script
# the installer was made from must create the Start menu entries and the
# uninstaller, and give the installer the program's icon. The installer
# itself is a 32-bit program, which the 64-bit wine here does not run.
find_program(UNZIP unzip)
find_program(SEVEN_ZIP 7z)
find_program(MAKENSIS makensis)
if(NOT UNZIP OR NOT SEVEN_ZIP OR NOT MAKENSIS)
  message("SKIPPED: the Windows packages are not checked: unzip, 7z or makensis is missing "
          "(Debian packages unzip, p7zip-full and nsis; scripts/install-deps installs them)")
  return()
endif()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()

set(stem tarvela-battles-${VERSION}-win64)
set(expected LICENSE-libxcrypt.txt LICENSE.txt README.txt roster.json tarvela-battles-cli.exe)
if(WINDOW)
  list(APPEND expected tarvela-battles.exe)
endif()
list(SORT expected)
set(failures "")

# The names a listing holds, one a line, sorted.
function(check what listing prefix wanted)
  string(REPLACE "\n" ";" names "${listing}")
  set(found)
  foreach(name IN LISTS names)
    if(name MATCHES "^${prefix}(.+[^/])$")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT found)
  if(NOT found STREQUAL wanted)
    set(failures "${failures}\n  ${what} holds ${found}, expected ${wanted}" PARENT_SCOPE)
  endif()
endfunction()

execute_process(COMMAND ${UNZIP} -Z1 ${OUT}/${stem}.zip
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "no zip ${OUT}/${stem}.zip:\n${listing}\n${output}")
endif()
check(${stem}.zip "${listing}" "${stem}/" "${expected}")

execute_process(COMMAND ${SEVEN_ZIP} l -ba -slt ${OUT}/${stem}.exe
                RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "no installer ${OUT}/${stem}.exe:\n${listing}\n${output}")
endif()
string(REGEX REPLACE "(^|\n)Path = \\$PLUGINSDIR/[^\n]*" "" listing "${listing}")
set(installed ${expected} Uninstall.exe)
list(SORT installed)
check(${stem}.exe "${listing}" "Path = " "${installed}")

file(READ ${OUT}/_CPack_Packages/win64/NSIS/project.nsi script)
# A Unicode installer in Russian alone, writing to the 64-bit registry
# view, with Russian names in the Start menu; the window's roster type
# registered and removed again, and «Запустить» on the last page.
set(lines
  "Unicode true"
  [[!insertmacro MUI_LANGUAGE "Russian"]]
  [[SetRegView 64]]
  [[WriteUninstaller "$INSTDIR\Uninstall.exe"]]
  [[CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Удалить.lnk" "$INSTDIR\Uninstall.exe"]]
  [[CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Генератор Битв Тарвелы в командной строке.lnk" "$SYSDIR\cmd.exe" '/k ""$INSTDIR\tarvela-battles-cli.exe" --help"']]
  [[Delete "$SMPROGRAMS\$MUI_TEMP\Генератор Битв Тарвелы в командной строке.lnk"]]
  # The name declined where Russian declines it, in quotes where it stands
  # in the pages' own sentences.
  [[Name "«Генератор Битв Тарвелы»"]]
  [[Caption "Установка программы «Генератор Битв Тарвелы»"]]
  [[UninstallCaption "Удаление программы «Генератор Битв Тарвелы»"]]
  # Uninstalling leaves no empty key of the vendor's.
  [[DeleteRegKey /ifempty SHCTX "Software\Tarvela Battles"]])
if(WINDOW)
  list(APPEND lines
    [[CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Генератор Битв Тарвелы.lnk" "$INSTDIR\.\tarvela-battles.exe"]]
    [[!define MUI_ICON]]
    [[!define MUI_FINISHPAGE_RUN "$INSTDIR\.\tarvela-battles.exe"]]
    [[WriteRegStr SHCTX "Software\Classes\TarvelaBattles.Roster\shell\open\command" "" '"$INSTDIR\tarvela-battles.exe" "%1"']]
    [[DeleteRegKey SHCTX "Software\Classes\.tarvela"]])
endif()
string(REGEX MATCHALL "MUI_LANGUAGE \"[A-Za-z]+\"" languages "${script}")
if(NOT languages STREQUAL "MUI_LANGUAGE \"Russian\"")
  string(APPEND failures "\n  the installer speaks ${languages}, expected Russian alone")
endif()
foreach(line IN LISTS lines)
  string(FIND "${script}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  the installer's script lacks: ${line}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "the Windows packages in ${OUT}:${failures}")
endif()
