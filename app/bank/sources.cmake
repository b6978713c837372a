target_sources(app PRIVATE
  bank/answer.cpp bank/answer.h
  bank/dbworker.cpp bank/dbworker.h
  bank/question.h
  bank/questiondb.cpp bank/questiondb.h
  bank/questiondbopen.cpp
  bank/questiondbservice.cpp bank/questiondbservice.h
  bank/questionimport.cpp bank/questionimport.h
  bank/questionqueue.cpp bank/questionqueue.h
  bank/sqlitetransaction.h
  bank/xlsx/cellvalue.cpp bank/xlsx/cellvalue.h
  bank/xlsx/fastxmldriver.cpp bank/xlsx/fastxmldriver.h
  bank/xlsx/qtxmldriver.cpp bank/xlsx/qtxmldriver.h
  bank/xlsx/sharedstrings.cpp bank/xlsx/sharedstrings.h
  bank/xlsx/sharedstringtable.cpp bank/xlsx/sharedstringtable.h
  bank/xlsx/sheetparser.cpp bank/xlsx/sheetparser.h
  bank/xlsx/workbookparts.cpp bank/xlsx/workbookparts.h
  bank/xlsx/xlsxerror.h
  bank/xlsx/xlsxreader.cpp bank/xlsx/xlsxreader.h
  bank/xlsx/xmlcontent.cpp bank/xlsx/xmlcontent.h
  bank/xlsx/xmlhandler.h bank/xlsx/xmllimits.h
  bank/xlsx/zipreader.cpp bank/xlsx/zipreader.h)
