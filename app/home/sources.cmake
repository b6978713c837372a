# home: the home controller and the home screen. May include core/, bank/, design/,
# saver/ and lock/.
target_sources(app PRIVATE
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
  home/KenBurnsBackground.qml)
