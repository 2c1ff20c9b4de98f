# The Windows release, made with every build of the windows preset: the MSI and the portable zip
# of collatz.exe, its chimes, the licence and the icon (packaging/windows_packages.sh, with msitools'
# wixl and zip). scripts/windows_release.sh builds them and reads where they are from
# windows-release.txt, which names them one to a line: the MSI, the zip, the program.
find_program(COLLATZ_WIXL wixl)
find_program(COLLATZ_ZIP zip)
if(NOT COLLATZ_WIXL OR NOT COLLATZ_ZIP)
  set(COLLATZ_NO_WINDOWS_RELEASE "the Windows release needs wixl and zip: \
install them (bash scripts/setup.sh release) and configure again")
  message(STATUS "No Windows release: ${COLLATZ_NO_WINDOWS_RELEASE}")
  return()
endif()

set(name collatz-${PROJECT_VERSION})
set(COLLATZ_WINDOWS_MSI ${CMAKE_BINARY_DIR}/${name}-x64.msi)
set(COLLATZ_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${name}-windows-x64.zip)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(chimes ${COLLATZ_RUN_DIR}/pinpon.wav ${COLLATZ_RUN_DIR}/endpinpon.wav)
add_custom_command(
  OUTPUT ${COLLATZ_WINDOWS_MSI} ${COLLATZ_WINDOWS_ZIP}
  COMMAND bash ${packaging}/windows_packages.sh ${PROJECT_VERSION} ${COLLATZ_RELEASE_DATE}
          ${PROJECT_DESCRIPTION} ${CMAKE_BINARY_DIR} ${packaging}/collatz.wxs
          ${packaging}/windows-README.txt.in ${PROJECT_SOURCE_DIR}/LICENSE ${COLLATZ_ICON_ICO}
          $<TARGET_FILE:collatz> ${chimes}
  DEPENDS collatz ${chimes} ${COLLATZ_ICON_ICO} ${packaging}/windows_packages.sh
          ${packaging}/collatz.wxs ${packaging}/windows-README.txt.in ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Making ${name}-x64.msi and ${name}-windows-x64.zip"
  VERBATIM
)
add_custom_target(windows_release ALL DEPENDS ${COLLATZ_WINDOWS_MSI} ${COLLATZ_WINDOWS_ZIP})
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/windows-release.txt
  CONTENT "${COLLATZ_WINDOWS_MSI}\n${COLLATZ_WINDOWS_ZIP}\n$<TARGET_FILE:collatz>\n")
