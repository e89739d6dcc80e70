# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts into the prefix, and the Debian package CPack makes of it. Every
# file that names the program's id, version, settings place or addresses is configured here,
# from the values of the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The releases of NEWS.md (cmake/releases.cmake) give the metainfo's and the changelog's
# entries; the newest one's day goes into the manual pages.
set(MARREKSTAL_MAINTAINER "Marrekstal Simulator <simulator@marrekstal.de>" CACHE STRING
    "The package's maintainer, name and mail address")
marrekstal_releases_write(MARREKSTAL_METAINFO_RELEASES changelog_text "${MARREKSTAL_MAINTAINER}")

set(user_settings_man [=[.TP
.I $XDG_CONFIG_HOME/marrekstal/kavtal.ini
die Einstellungen; ist XDG_CONFIG_HOME nicht gesetzt, leer oder kein absoluter
Pfad, dann
.IR ~/.config/marrekstal/kavtal.ini .
Der Ordner entsteht beim ersten Speichern, nur f\(:ur den Benutzer lesbar
(Modus 0700).]=])
set(user_settings_man_environment [=[.TP
.B XDG_CONFIG_HOME
der Ordner der Einstellungen des Benutzers (siehe DATEIEN).
.TP
.B HOME
der pers\(:onliche Ordner, wenn XDG_CONFIG_HOME nicht gilt.]=])
if(MARREKSTAL_SETTINGS_PLACE STREQUAL "user")
    set(MARREKSTAL_SETTINGS_MAN "${user_settings_man}")
    set(MARREKSTAL_SETTINGS_MAN_ENVIRONMENT "${user_settings_man_environment}")
elseif(MARREKSTAL_SETTINGS_PLACE STREQUAL "auto")
    set(MARREKSTAL_SETTINGS_MAN [=[.TP
.I kavtal.ini
die Einstellungen im Ordner des Programms selbst (Verkn\(:upfungen zum
Programm aufgel\(:ost), wenn dieser Ordner eine
.I kavtal.ini
enth\(:alt oder der Benutzer in ihn schreiben darf; sonst die folgende.
.B \-\-help
nennt die Datei, die gilt.
]=])
    string(APPEND MARREKSTAL_SETTINGS_MAN "${user_settings_man}")
    set(MARREKSTAL_SETTINGS_MAN_ENVIRONMENT "${user_settings_man_environment}")
else()
    set(MARREKSTAL_SETTINGS_MAN [=[.TP
.I kavtal.ini
die Einstellungen, im Ordner des Programms selbst (Verkn\(:upfungen zum
Programm aufgel\(:ost); das Arbeitsverzeichnis spielt keine Rolle.]=])
    set(MARREKSTAL_SETTINGS_MAN_ENVIRONMENT "")
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(configured ${CMAKE_BINARY_DIR}/packaging)
set(id ${MARREKSTAL_APPLICATION_ID})
string(REPLACE "." "/" ID_PATH ${id})
configure_file(${packaging}/marrekstal.desktop.in ${configured}/${id}.desktop @ONLY)
# The homepage and the screenshots lie at the maker's web address; while that is the reserved
# default, which never resolves, the package names none.
set(MARREKSTAL_ADDRESSES_SET TRUE)
if(MARREKSTAL_WEB_ADRESSE MATCHES "\\.invalid/")
    set(MARREKSTAL_ADDRESSES_SET FALSE)
endif()
set(MARREKSTAL_METAINFO_ADDRESSES "")
set(MARREKSTAL_COPYRIGHT_SOURCE "")
if(MARREKSTAL_ADDRESSES_SET)
    set(MARREKSTAL_COPYRIGHT_SOURCE "Source: ${MARREKSTAL_WEB_ADRESSE}\n")
    file(READ ${packaging}/metainfo_addresses.xml.in addresses)
    string(REGEX REPLACE "^<!--[^\n]*-->\n" "" addresses "${addresses}")
    string(CONFIGURE "${addresses}" MARREKSTAL_METAINFO_ADDRESSES @ONLY)
endif()
configure_file(${packaging}/metainfo.xml.in ${configured}/${id}.metainfo.xml @ONLY)
configure_file(${packaging}/copyright.in ${configured}/copyright @ONLY)
file(CONFIGURE OUTPUT ${configured}/changelog CONTENT "${changelog_text}" @ONLY)
configure_file(${packaging}/marrekstal.1.in ${configured}/marrekstal.1 @ONLY)
configure_file(${packaging}/marrekstal-render.1.in ${configured}/marrekstal-render.1 @ONLY)
configure_file(${packaging}/dbus-service.in ${configured}/${id}.service @ONLY)

# Manual pages and the changelog go compressed, without a name or date in the gzip header, so
# that the same sources give the same package.
set(compressed "")
foreach(file marrekstal.1 marrekstal-render.1 changelog)
    add_custom_command(OUTPUT ${configured}/${file}.gz
        COMMAND gzip -9nc ${configured}/${file} > ${configured}/${file}.gz
        DEPENDS ${configured}/${file} VERBATIM)
    list(APPEND compressed ${configured}/${file}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${compressed})

install(TARGETS marrekstal-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${configured}/marrekstal-render.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The desktop's files describe the window program: a build without it installs none of them.
if(TARGET marrekstal)
    install(TARGETS marrekstal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${configured}/marrekstal.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${configured}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The desktop starts the simulator through the bus (DBusActivatable), and other programs
    # find its console's interface described.
    install(FILES ${configured}/${id}.service DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)
    install(FILES ${MARREKSTAL_INTERFACE_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)
    install(FILES ${configured}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${id}.svg)
    foreach(size 16 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${id}.png)
    endforeach()
endif()
# The Debian package's own documents, in Debian's formats: only the .deb carries them, a
# packager's own debian/ folder gives its own.
install(FILES ${configured}/copyright ${configured}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marrekstal COMPONENT debian EXCLUDE_FROM_ALL)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrekstal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MARREKSTAL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MARREKSTAL_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(MARREKSTAL_ADDRESSES_SET)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MARREKSTAL_WEB_ADRESSE})
endif()
# The libraries' packages from the programs themselves; the panel's faces (Tahoma of Wine,
# Liberation Mono) and Qt's German texts are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's German texts and its Wayland platform help, but the program runs without them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-translations-l10n, qt6-wayland")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of the radio alarm transmitter console R 7400")
# CPack puts the summary first, as the synopsis; this is the extended description after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Marrekstal Simulator draws the front panel of the radio alarm transmitter
console Alarmgeber R 7400 in a window and behaves like the device, for
training: type a selective-call code or choose programmed target keys, pick
a siren program and press both Alarm keys. Through the sound card it gives
what the device keys onto the radio: a ZVEI or CCIR five-tone call, then a
siren control double tone, the pager wake call or a hold.
.
marrekstal-render runs the same console without a window and writes its
sounds as a WAVE file. All texts of the program are German.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# Everything a full install holds, and the package's own documents besides.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};marrekstal;ALL;/" "${CMAKE_BINARY_DIR};marrekstal;debian;/")
include(CPack)
