# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop installs beside the two programs, and the Debian package built by CPack.
set(packaging "${PROJECT_SOURCE_DIR}/packaging")

install(FILES "${packaging}/${LOGSIEVE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging}/${LOGSIEVE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${packaging}/${LOGSIEVE_APP_ID}.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${packaging}/icons/logsieve.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${LOGSIEVE_APP_ID}.svg")
foreach(size 16 24 32 48 64 128 256)
  install(FILES "${packaging}/icons/logsieve-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${LOGSIEVE_APP_ID}.png")
endforeach()
install(FILES "${packaging}/completion/logsieve-cli"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")

# Man pages name the data folder of this prefix; Debian wants them compressed.
foreach(page logsieve.1 logsieve-cli.1)
  configure_file("${packaging}/man/${page}" "${CMAKE_CURRENT_BINARY_DIR}/man/${page}" @ONLY)
  add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz"
                     COMMAND gzip -9nf -k "${CMAKE_CURRENT_BINARY_DIR}/man/${page}"
                     DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/man/${page}")
  list(APPEND man_pages "${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz")
endforeach()
add_custom_target(logsieve_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

install(FILES README.md COPYING DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME logsieve)
set(CPACK_PACKAGE_VENDOR "Logsieve")
set(CPACK_PACKAGE_CONTACT "Logsieve developers <logsieve@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ADIF amateur radio log filter")
set(CPACK_PACKAGE_DESCRIPTION
    "Logsieve filters a radio amateur's station log kept as an ADIF file by date, band,\n\
mode, zone, continent, country, call, QSL/LoTW/eQSL status, print flags, text patterns,\n\
QSOs per station and more, writing the passing and the other records to two files\n\
beside the log. A statistics window shows QSOs per band, mode, month and year and the\n\
confirmation rates. logsieve-cli applies saved settings from scripts.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/COPYING")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
