# The Debian package of a Linux station, built by cpack's DEB generator (scripts/package.sh):
# the program with its data/ under /usr/lib/quizmoor, a launcher and quizbank in /usr/bin,
# a desktop entry and the icon. The library dependencies come from dpkg-shlibdeps; what
# the program loads at run time without linking it is listed below.
if(NOT UNIX OR APPLE)
  return()
endif()

set(QUIZMOOR_APP_DIR /usr/lib/quizmoor)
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quizmoor)
set(CPACK_PACKAGE_VERSION "${QUIZMOOR_VERSION_TEXT}")
set(CPACK_PACKAGE_VENDOR "${QUIZMOOR_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${QUIZMOOR_PUBLISHER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Self-service quiz station for touch-screen kiosks")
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
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, invisible to dpkg-shlibdeps: the QML modules the screens import (the
# X platform plugin and the picture formats come with libqt6gui6, found through the
# libraries), OpenSSL for the update's https (Qt opens it by name), the Chinese fonts, Qt's
# own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, libqt6gui6, libssl3, fonts-noto-cjk, fonts-noto-cjk-extra, qt6-translations-l10n")
# Opening the vendor website, checking a downloaded installer's signature.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, osslsigncode, openssl")
include(CPack)
