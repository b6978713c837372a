target_sources(app PRIVATE
  bank/answer.cpp bank/answer.h
  bank/dbworker.cpp bank/dbworker.h
  bank/question.h
  bank/questiondb.cpp bank/questiondb.h
  bank/questiondbservice.cpp bank/questiondbservice.h)
