# services: start with the system, self-update and their platform seams; the About tab.
# May include core/ and design/.
target_sources(app PRIVATE
  services/autostartservice.cpp services/autostartservice.h
  services/installerseams.cpp services/installerseams.h
  services/osslverifier.cpp services/osslverifier.h
  services/platformseams.cpp services/platformseams.h
  services/processrunner.cpp services/processrunner.h
  services/regautostart.cpp services/regautostart.h
  services/replywatch.h
  services/upgradeflow.cpp services/upgradeflow.h
  services/upgradeservice.cpp services/upgradeservice.h)
