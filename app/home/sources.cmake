target_sources(app PRIVATE
  home/activitylistener.cpp home/activitylistener.h
  home/glowdisc.cpp home/glowdisc.h
  home/longpresstimer.cpp home/longpresstimer.h
  home/pinentry.cpp home/pinentry.h
  home/pinrecord.cpp home/pinrecord.h
  home/saverstate.cpp home/saverstate.h
  home/slowdrift.cpp home/slowdrift.h
  home/splashbinding.cpp home/splashbinding.h
  home/splashlogic.cpp home/splashlogic.h)
list(APPEND APP_QML_FILES home/SplashPage.qml)
