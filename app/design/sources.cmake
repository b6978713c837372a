# design: layout, tokens, theme, the Ds* components and the decorative primitives shared
# by several screens (stepped drift, glow disc, backdrop pictures). May include core/.
target_sources(app PRIVATE
  design/activitylistener.cpp design/activitylistener.h
  design/appthemedata.cpp design/appthemedata.h
  design/backdropimages.cpp design/backdropimages.h
  design/dschartplots.cpp design/dschartplots.h
  design/dslayout.cpp design/dslayout.h
  design/dsshadowlayer.cpp design/dsshadowlayer.h
  design/dsshadowrenderer.cpp design/dsshadowrenderer.h
  design/dstaprecognizer.cpp design/dstaprecognizer.h
  design/filepickerlogic.cpp design/filepickerlogic.h
  design/fittedimage.cpp design/fittedimage.h
  design/glowdisc.cpp design/glowdisc.h
  design/onscreenkeyboard.cpp design/onscreenkeyboard.h
  design/slowdrift.cpp design/slowdrift.h
  design/themeservice.cpp design/themeservice.h)

# Tokens.
list(APPEND APP_QML_SINGLETONS
  design/Ds.qml
  design/DsBadgeTone.qml
  design/DsButtonSize.qml
  design/DsButtonVariant.qml
  design/DsShadow.qml)
list(APPEND APP_QML_FILES
  design/Ds.qml
  design/DsBadgeTone.qml
  design/DsButtonSize.qml
  design/DsButtonVariant.qml
  design/DsShadow.qml
  # Primitives.
  design/DsDivider.qml
  design/DsElevation.qml
  design/DsIcon.qml
  design/DsScrollBar.qml
  design/DsText.qml
  design/DsToolTip.qml
  # Controls.
  design/DsButton.qml
  design/DsIconButton.qml
  design/DsSegmented.qml
  design/DsTap.qml
  design/DsTextField.qml
  design/DsToggle.qml
  design/SegmentItem.qml
  design/ShimmerStripe.qml)
list(APPEND APP_QML_FILES
  # Surfaces and feedback.
  design/DsAppear.qml
  design/DsBadge.qml
  design/DsBarChart.qml
  design/DsCard.qml
  design/DsChartLegend.qml
  design/DsChartTip.qml
  design/DsDialog.qml
  design/DsEmptyState.qml
  design/DsFilePicker.qml
  design/DsHeatMap.qml
  design/DsHintBar.qml
  design/DsProgressBar.qml
  design/DsProgressRing.qml
  design/DsPulse.qml
  design/DsSectionHeader.qml
  design/DsSpinner.qml
  design/DsStatCard.qml)

# The on-screen keyboard (outside Windows, whose touch keyboard serves every program):
# the panel, its layouts and the pinyin input method over Debian's pinyin engine.
if(NOT WIN32)
  target_sources(app PRIVATE
    design/pinyincomposer.cpp design/pinyincomposer.h
    design/pinyindecoder.cpp design/pinyindecoder.h
    design/pinyininputmethod.cpp design/pinyininputmethod.h)
  target_link_libraries(app PRIVATE PkgConfig::QTVIRTUALKEYBOARD PkgConfig::GOOGLEPINYIN)
  pkg_get_variable(GOOGLEPINYIN_LIBDIR googlepinyin libdir)
  target_compile_definitions(app PRIVATE
    QUIZMOOR_PINYIN_DICT="${GOOGLEPINYIN_LIBDIR}/googlepinyin/data/dict_pinyin.dat")
  list(APPEND APP_QML_FILES design/DsKeyboard.qml)
  # Each locale's main layout is ours; digits, numbers, symbols and the dial pad are Qt's,
  # reached through a "<kind>.fallback" marker in the locale's folder and the loaders in
  # fallback/.
  set(KEYBOARD_LAYOUTS zh_CN/main.qml en_US/main.qml
    fallback/digits.qml fallback/numbers.qml fallback/symbols.qml fallback/dialpad.qml)
  foreach(locale zh_CN en_US)
    foreach(kind digits numbers symbols dialpad)
      list(APPEND KEYBOARD_LAYOUTS ${locale}/${kind}.fallback)
    endforeach()
  endforeach()
  list(TRANSFORM KEYBOARD_LAYOUTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/design/keyboard/layouts/)
  qt_add_resources(app "keyboard_layouts"
    PREFIX /quizmoor/keyboard/layouts
    BASE ${CMAKE_CURRENT_SOURCE_DIR}/design/keyboard/layouts
    FILES ${KEYBOARD_LAYOUTS})
endif()
