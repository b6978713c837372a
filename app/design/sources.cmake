# design: layout, tokens, theme, the Ds* components and the decorative primitives shared
# by several screens (stepped drift, glow disc, backdrop pictures). May include core/.
target_sources(app PRIVATE
  design/appthemedata.cpp design/appthemedata.h
  design/backdropimages.cpp design/backdropimages.h
  design/dslayout.cpp design/dslayout.h
  design/dsshadowlayer.cpp design/dsshadowlayer.h
  design/dsshadowrenderer.cpp design/dsshadowrenderer.h
  design/dstaprecognizer.cpp design/dstaprecognizer.h
  design/filepickerlogic.cpp design/filepickerlogic.h
  design/fittedimage.cpp design/fittedimage.h
  design/glowdisc.cpp design/glowdisc.h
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
  design/DsCard.qml
  design/DsDialog.qml
  design/DsEmptyState.qml
  design/DsFilePicker.qml
  design/DsHintBar.qml
  design/DsProgressBar.qml
  design/DsProgressRing.qml
  design/DsPulse.qml
  design/DsSectionHeader.qml
  design/DsSpinner.qml
  design/DsStatCard.qml)
