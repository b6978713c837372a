# The Debian package of a Linux station, built by cpack's DEB generator (scripts/package.sh):
# the program with its data/ under /usr/lib/quizmoor, a launcher and quizbank in /usr/bin,
# a desktop entry and the icon. The library dependencies come from dpkg-shlibdeps; what
# the program loads at run time without linking it is listed below.
if(NOT UNIX OR APPLE)
  return()
endif()

set(QUIZMOOR_APP_DIR /usr/lib/quizmoor)
set(QUIZMOOR_MAINTAINER "quizmoor maintainers <maintainers@quizmoor.invalid>" CACHE STRING
  "The Debian package's Maintainer: a name and an e-mail address")
# The desktop pieces go only into the package (component "desktop"): a plain
# `cmake --install --prefix DIR` keeps giving the self-contained layout.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../lib/quizmoor/quizbank ${CMAKE_BINARY_DIR}/packaging/quizbank SYMBOLIC)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/quizmoor ${CMAKE_BINARY_DIR}/packaging/quizbank
  DESTINATION /usr/bin COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quizmoor.desktop
  DESTINATION /usr/share/applications COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/assets/images/logo.png RENAME quizmoor.png
  DESTINATION /usr/share/icons/hicolor/512x512/apps COMPONENT desktop EXCLUDE_FROM_ALL)

# The kiosk session: a system unit (installed disabled), the script it runs and the
# command that switches it on.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/kiosk/quizmoor-kiosk
  DESTINATION /usr/sbin COMPONENT desktop EXCLUDE_FROM_ALL)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/kiosk/kiosk-session
  DESTINATION ${QUIZMOOR_APP_DIR} COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kiosk/quizmoor-kiosk@.service
  DESTINATION /lib/systemd/system COMPONENT desktop EXCLUDE_FROM_ALL)

# Debian's conventions: the copyright file, the changelog and the manual pages, the last
# two compressed as Debian's tools do (gzip -9n: no name, no time stamp).
set(_docs ${CMAKE_BINARY_DIR}/packaging/doc)
file(MAKE_DIRECTORY ${_docs})
foreach(_source changelog man/quizmoor.1 man/quizbank.1 man/quizmoor-kiosk.8)
  get_filename_component(_name ${_source} NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${_source})
  execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${_source}
    OUTPUT_FILE ${_docs}/${_name}.gz RESULT_VARIABLE _gzip)
  if(NOT _gzip EQUAL 0)
    message(FATAL_ERROR "gzip of packaging/${_source} failed")
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${_docs}/changelog.gz
  DESTINATION /usr/share/doc/quizmoor COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${_docs}/quizmoor.1.gz ${_docs}/quizbank.1.gz
  DESTINATION /usr/share/man/man1 COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${_docs}/quizmoor-kiosk.8.gz
  DESTINATION /usr/share/man/man8 COMPONENT desktop EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quizmoor)
set(CPACK_PACKAGE_VERSION "${QUIZMOOR_VERSION_TEXT}")
set(CPACK_PACKAGE_VENDOR "${QUIZMOOR_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${QUIZMOOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIZMOOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-service quiz station for touch-screen kiosks")
# The long description under the summary; cpack indents it and marks the empty lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "quizmoor turns a touch screen into a quiz station. A visitor starts a timed
quiz on the home screen, answers single-choice, multiple-choice and
true/false questions from the station's own question bank, sees after each
answer what was right and why, and ends on a scored result.

An administrator opens a PIN-locked console from a hidden corner of the home
screen to manage the bank (editor and .xlsx import), the quiz rules, the
appearance, a screen saver and the PIN; text fields bring up an on-screen
keyboard with Chinese pinyin. quizmoor-kiosk makes a dedicated machine boot
straight into quizmoor under the cage compositor. Everything on screen is in
Simplified Chinese.

The package also brings quizbank, the question bank from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${QUIZMOOR_APP_DIR})
# Staged with DESTDIR, so the desktop pieces' absolute destinations land in the package too.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${QUIZMOOR_APP_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# Everything in one package, the desktop pieces included.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified desktop)
set(CPACK_DEBIAN_FILE_NAME "quizmoor_${QUIZMOOR_VERSION_TEXT}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, invisible to dpkg-shlibdeps: the QML modules the screens import (the
# X platform plugin and the picture formats come with libqt6gui6, which dpkg-shlibdeps
# finds through the libraries), the on-screen keyboard (its QML module, the input context
# plug-in and the folder model it imports), OpenSSL for https (Qt opens it by name), the
# Chinese fonts, Qt's own Chinese texts. Each package once: dpkg-shlibdeps adds the
# libraries it finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-virtualkeyboard, qt6-virtualkeyboard-plugin, qml6-module-qt-labs-folderlistmodel, libssl3, fonts-noto-cjk, fonts-noto-cjk-extra, qt6-translations-l10n")
# The kiosk session (quizmoor-kiosk): the compositor, and the X server it starts, on which
# quizmoor runs (Qt's Wayland platform takes no input method of the program's own).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage, xwayland")
# Opening a vendor website, when a build names one.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# Removing the package switches the kiosk off (prerm); purging forgets it (postrm).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/kiosk/prerm ${CMAKE_SOURCE_DIR}/packaging/kiosk/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
