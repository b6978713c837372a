target_sources(app PRIVATE
  bank/questiondbservice.cpp bank/questiondbservice.h)
