target_sources(app PRIVATE
  services/autostartservice.cpp services/autostartservice.h)
