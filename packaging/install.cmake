# Installing KORVEX (cmake --install) and packaging it for Debian (cpack -G DEB).
include(GNUInstallDirs)

# Debian keeps manual pages and changelogs compressed, without timestamps.
find_program(KORVEX_GZIP gzip REQUIRED)
set(KORVEX_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
foreach(pair "man/korvex.1;korvex.1.gz" "packaging/changelog;changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(
    OUTPUT ${KORVEX_PACKAGING_DIR}/${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVEX_PACKAGING_DIR}
    COMMAND sh -c "'${KORVEX_GZIP}' -9n < '${CMAKE_SOURCE_DIR}/${source}' > '${compressed}'"
    WORKING_DIRECTORY ${KORVEX_PACKAGING_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND KORVEX_COMPRESSED ${KORVEX_PACKAGING_DIR}/${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${KORVEX_COMPRESSED})

install(TARGETS korvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KORVEX_PACKAGING_DIR}/korvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KORVEX_RUN_DIR}/MANUAL.DAT ${KORVEX_RUN_DIR}/ERRORS.DAT
        DESTINATION ${CMAKE_INSTALL_DATADIR}/korvex)
install(FILES packaging/copyright ${KORVEX_PACKAGING_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvex)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KORVEX developers")
set(CPACK_PACKAGE_CONTACT "The KORVEX developers <korvex@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "print the DARVOS WISPREN manual and order form
KORVEX is a full-screen text-mode program that prints the two documents of
the DARVOS WISPREN shareware product: the user manual, read from MANUAL.DAT
in the current folder and laid out in pages with headers, and the two-page
registration order form. Output goes to a printer device, a file, a PDF
file that KORVEX renders itself, a command, or a queue of the print
spooler, and printer faults show on the program's own error screens.
The sample MANUAL.DAT and ERRORS.DAT are in /usr/share/korvex.")
# Run-time dependencies: the shared libraries the program links (found by
# dpkg-shlibdeps) and the default font of PDF output.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY korvex)
include(CPack)
