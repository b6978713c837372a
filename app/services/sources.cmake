# services: start with the system, self-update and their platform seams (the About tab and
# the upgrade dialog that show the update are the console's, in console/about/).
# May include core/ and design/.
target_sources(app PRIVATE
  services/autostartservice.cpp services/autostartservice.h
  services/banksync.cpp services/banksync.h
  services/banksynccheck.cpp services/banksynccheck.h
  services/httpfetch.cpp services/httpfetch.h
  services/installerseams.cpp services/installerseams.h
  services/osslverifier.cpp services/osslverifier.h
  services/platformseams.cpp services/platformseams.h
  services/processrunner.cpp services/processrunner.h
  services/regautostart.cpp services/regautostart.h
  services/replywatch.h
  services/screenawake.cpp services/screenawake.h
  services/upgradeflow.cpp services/upgradeflow.h
  services/upgradeservice.cpp services/upgradeservice.h)
# Keeping the display on outside Windows: the session bus, else the X Screen Saver extension.
if(NOT WIN32)
  target_sources(app PRIVATE services/displayholds.cpp services/displayholds.h)
  target_link_libraries(app PUBLIC Qt6::DBus PRIVATE X11::X11 X11::Xss)
endif()
# A Windows build with Qt: the seams' Windows implementations over the plain Win32 pieces.
if(WIN32)
  add_subdirectory(services/win32 win32services)
  target_sources(app PRIVATE services/win32/win32seams.cpp services/win32/win32seams.h)
  target_link_libraries(app PRIVATE win32services)
endif()
