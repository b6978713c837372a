target_sources(app PRIVATE
  bank/answer.cpp bank/answer.h
  bank/question.h
  bank/questiondbservice.cpp bank/questiondbservice.h)
