# Install rules of the programs, shared by the folders that build them.
include(GNUInstallDirs)
set(HARVELON_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# harvelon_install_program(TARGET [DESKTOP ID])
# Installs the program into bin; a windowed program (DESKTOP ID) also gets its desktop entry
# packaging/ID.desktop and its icon packaging/icons/ID.svg with the 256 px PNG rendered from it.
function(harvelon_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESKTOP" "")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(arg_DESKTOP)
    install(FILES ${HARVELON_PACKAGING_DIR}/${arg_DESKTOP}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${HARVELON_PACKAGING_DIR}/icons/${arg_DESKTOP}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${HARVELON_PACKAGING_DIR}/icons/${arg_DESKTOP}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  endif()
endfunction()
