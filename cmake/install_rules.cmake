# What `cmake --install` puts into the prefix, and the Debian package CPack makes of it. Every
# file that names the program's id, version, settings place or addresses is configured here,
# from the values of the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The day of this version's release, for the metainfo, the manual pages and the changelog.
set(MARREKSTAL_RELEASE_DATE "2026-12-18")
set(MARREKSTAL_MAINTAINER "Marrekstal Simulator <simulator@marrekstal.de>" CACHE STRING
    "The package's maintainer, name and mail address")
execute_process(COMMAND date -u -R -d "${MARREKSTAL_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE MARREKSTAL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

if(MARREKSTAL_SETTINGS_PLACE STREQUAL "user")
    set(MARREKSTAL_SETTINGS_MAN [=[.TP
.I $XDG_CONFIG_HOME/marrekstal/kavtal.ini
die Einstellungen; ist XDG_CONFIG_HOME nicht gesetzt, leer oder kein absoluter
Pfad, dann
.IR ~/.config/marrekstal/kavtal.ini .
Der Ordner entsteht beim ersten Speichern, nur f\(:ur den Benutzer lesbar
(Modus 0700).]=])
    set(MARREKSTAL_SETTINGS_MAN_ENVIRONMENT [=[.TP
.B XDG_CONFIG_HOME
der Ordner der Einstellungen des Benutzers (siehe DATEIEN).
.TP
.B HOME
der pers\(:onliche Ordner, wenn XDG_CONFIG_HOME nicht gilt.]=])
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
configure_file(${packaging}/marrekstal.desktop.in ${configured}/${id}.desktop @ONLY)
configure_file(${packaging}/metainfo.xml.in ${configured}/${id}.metainfo.xml @ONLY)
configure_file(${packaging}/copyright.in ${configured}/copyright @ONLY)
configure_file(${packaging}/changelog.in ${configured}/changelog @ONLY)
configure_file(${packaging}/marrekstal.1.in ${configured}/marrekstal.1 @ONLY)
configure_file(${packaging}/marrekstal-render.1.in ${configured}/marrekstal-render.1 @ONLY)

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
if(TARGET marrekstal)
    install(TARGETS marrekstal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${configured}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${configured}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${id}.svg)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/icon-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${id}.png)
endforeach()
install(FILES ${configured}/marrekstal.1.gz ${configured}/marrekstal-render.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${configured}/copyright ${configured}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marrekstal)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrekstal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MARREKSTAL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MARREKSTAL_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MARREKSTAL_WEB_ADRESSE})
# The libraries' packages from the programs themselves; the panel's faces (Tahoma of Wine,
# Liberation Mono) and Qt's German texts are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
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
include(CPack)
