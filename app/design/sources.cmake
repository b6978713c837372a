target_sources(app PRIVATE
  design/themeservice.cpp design/themeservice.h)
