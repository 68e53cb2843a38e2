# Installation as a Linux desktop program, and a Debian package of it.
#
# The program, its copy engine and the mail template share a private program
# directory, lib/tralvisync: the engine is called "robocopy" and must not
# shadow anything on PATH. bin/tralvisync is a link to the program, which
# finds its program directory through the real path of its executable.
if(NOT UNIX OR APPLE)
  return()
endif()
include(GNUInstallDirs)
set(TRALVISYNC_PROGRAM_DIR lib/tralvisync)
set(TRALVISYNC_APP_ID de.sorbellin.Tralvisync)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS tralvisync robocopy RUNTIME DESTINATION ${TRALVISYNC_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/mail/MailBody.txt DESTINATION ${TRALVISYNC_PROGRAM_DIR})

# A relative link made here is installed as a link.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${TRALVISYNC_PROGRAM_DIR}/tralvisync ${CMAKE_BINARY_DIR}/packaging/tralvisync SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tralvisync DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${packaging}/${TRALVISYNC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/tralvisync-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME tralvisync.xml)
install(FILES ${packaging}/${TRALVISYNC_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/${TRALVISYNC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual pages are German only; as the only ones they stand in man1,
# compressed as Debian's policy asks (gzip -9n: no name or time stamp inside,
# so the package builds the same each time).
find_program(GZIP gzip REQUIRED)
set(manPages)
foreach(page tralvisync.1 tralvisync-robocopy.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.gz
    COMMAND ${GZIP} -9n -c ${packaging}/${page} > ${CMAKE_BINARY_DIR}/packaging/${page}.gz
    DEPENDS ${packaging}/${page}
    COMMENT "${page} komprimieren")
  list(APPEND manPages ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${manPages})
install(FILES ${manPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's machine-readable copyright file and a compressed changelog.
install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tralvisync)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9n -c ${packaging}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${packaging}/changelog
  COMMENT "changelog komprimieren")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tralvisync)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tralvisync)
set(CPACK_PACKAGE_VENDOR "Sorbellin-Software")
set(CPACK_PACKAGE_CONTACT "Sorbellin-Software <info@sorbellin-software.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Oberfläche und Auftragsausführung für Robocopy-Kopieraufträge")
set(CPACK_PACKAGE_DESCRIPTION "Richtet Kopieraufträge im Stil von Robocopy ein, führt sie im Fenster\noder unbeaufsichtigt mit /AUTO aus (etwa aus cron) und meldet das Ergebnis\nper E-Mail. Mit eigenem Robocopy-kompatiblem Kopiermodul.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries dpkg-shlibdeps finds: Qt's German translations, so
# that Qt's own dialogs and buttons speak German like the program, and Qt's
# D-Bus module for the desktop's notification at the end of a run.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6dbus6")
# cron runs the projects' scheduled tasks; without it the program works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cron")
include(CPack)
