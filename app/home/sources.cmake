target_sources(app PRIVATE
  home/activitylistener.cpp home/activitylistener.h
  home/backdropimages.cpp home/backdropimages.h
  home/glowdisc.cpp home/glowdisc.h
  home/longpresstimer.cpp home/longpresstimer.h
  home/pinentry.cpp home/pinentry.h
  home/pinrecord.cpp home/pinrecord.h
  home/saverstate.cpp home/saverstate.h
  home/slowdrift.cpp home/slowdrift.h
  home/splashbinding.cpp home/splashbinding.h
  home/splashlogic.cpp home/splashlogic.h)
list(APPEND APP_QML_FILES
  home/SplashPage.qml
  # The home card.
  home/HeroCard.qml
  home/HairLine.qml
  home/HomeFooter.qml
  home/InfoRow.qml
  home/LogoWithHalo.qml
  # Decoration.
  home/FloatingOrb.qml
  home/FloatingOrbs.qml
  home/KenBurnsBackground.qml
  # Screen saver.
  home/SaverPicture.qml
  home/ScreenSaverOverlay.qml
  # Admin lock.
  home/AdminHotCorner.qml
  home/AdminLoginDialog.qml
  home/KeypadKey.qml
  home/PinBoxes.qml
  home/PinKeypad.qml
  home/PinLoginBody.qml)
