# services: start with the system, self-update and their platform seams; the About tab.
# May include core/ and design/.
target_sources(app PRIVATE
  services/autostartservice.cpp services/autostartservice.h)
