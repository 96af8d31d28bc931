# The Debian packages: obranova-server (the service) and obranova (the desktop app), one CPack
# component each. Only these install rules exist, so tests, benchmarks and tools are never packaged.
include(GNUInstallDirs)

# scripts/package builds just the two programs; installing must not build the whole tree first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(OBRANOVA_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging")

if(TARGET obranova-server)
    install(TARGETS obranova-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
    # Debian 12 ships units in /lib/systemd/system and reads settings from /etc: absolute on purpose.
    install(FILES "${OBRANOVA_PACKAGING_DIR}/server/obranova-server.service"
        DESTINATION /lib/systemd/system COMPONENT server)
    install(FILES "${OBRANOVA_PACKAGING_DIR}/server/obranova.env"
        DESTINATION /etc/obranova PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT server)
endif()

if(TARGET obranova)
    install(TARGETS obranova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
    install(FILES "${OBRANOVA_PACKAGING_DIR}/client/obranova.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
    install(FILES "${OBRANOVA_PACKAGING_DIR}/client/obranova.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT client)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME obranova)
set(CPACK_PACKAGE_VENDOR "Obranova")
set(CPACK_PACKAGE_CONTACT "Obranova <soporte@obranova.com.ar>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL server client)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binaries themselves (dpkg-shlibdeps), so they name exactly
# the Debian runtime packages the build linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME obranova-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# tzdata: the business time zone is read from /usr/share/zoneinfo; adduser: the service account.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, tzdata")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "ca-certificates")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql")
# A description's summary does not repeat the package's name; its continuation lines carry no
# leading space (CPack adds it).
set(CPACK_DEBIAN_SERVER_DESCRIPTION "REST API server of the Obranova desktop app
Clients, quotes, payments, agenda, technical library, support tickets and
the back-office of the Obranova desktop app, served over HTTP/1.1 from SQLite
or PostgreSQL. Runs as the obranova-server systemd service; its settings live
in /etc/obranova/obranova.env.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${OBRANOVA_PACKAGING_DIR}/server/conffiles"
    "${OBRANOVA_PACKAGING_DIR}/server/postinst"
    "${OBRANOVA_PACKAGING_DIR}/server/prerm"
    "${OBRANOVA_PACKAGING_DIR}/server/postrm")

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME obranova)
# Logos and profile pictures may be JPEG or WebP: Qt reads those through its image-format plugins.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qt6-image-formats-plugins")
# Qt's own dialogs in Spanish; the native Wayland platform.
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "desk tool of an independent technician
Clients, quotes with private costs and a live profit preview, payments and
receipts, branded PDF documents, income and receivables, an agenda, a technical
library and support tickets. Talks to the Obranova server at
${OBRANOVA_BACKEND_URL}.")

include(CPack)
