
# Workbooks written by libxlsxwriter and zip packages made by hand, for the reader tests.
add_library(banktesting STATIC bank/workbooks.cpp bank/workbooks.h bank/banktesting.h bank/quizbankrun.h)
# The bank tests also reach SQLite and libzip directly, to make or inspect files.
target_link_libraries(banktesting PUBLIC testsupport PkgConfig::XLSXWRITER PkgConfig::SQLITE3 PkgConfig::LIBZIP)
target_include_directories(banktesting PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/bank)

quizmoor_add_test(tst_answer bank/tst_answer.cpp)
quizmoor_add_test(tst_banksignature bank/tst_banksignature.cpp)
quizmoor_add_test(tst_stationreport bank/tst_stationreport.cpp)
quizmoor_add_test(tst_questiondb bank/tst_questiondb.cpp)
quizmoor_add_test(tst_questiondbopen bank/tst_questiondbopen.cpp)
quizmoor_add_test(tst_questionsearch bank/tst_questionsearch.cpp)
quizmoor_add_test(tst_xlsxreader bank/tst_xlsxreader.cpp)
quizmoor_add_test(tst_questionimport bank/tst_questionimport.cpp)
quizmoor_add_test(tst_questionexport bank/tst_questionexport.cpp)
quizmoor_add_test(tst_usagelog bank/tst_usagelog.cpp)
foreach(test tst_questiondb tst_questiondbopen tst_questionsearch tst_xlsxreader tst_questionimport tst_questionexport tst_usagelog)
  target_link_libraries(${test} PRIVATE banktesting)
endforeach()

# The command-line tool, run as a separate program.
quizmoor_add_test(tst_quizbank bank/tst_quizbank.cpp)
target_link_libraries(tst_quizbank PRIVATE banktesting)
target_compile_definitions(tst_quizbank PRIVATE QUIZBANK_PATH="$<TARGET_FILE:quizbank>")
add_dependencies(tst_quizbank quizbank)

# The run log's workbook, made by the command-line tool and read back with Debian's openpyxl.
quizmoor_add_test(tst_usageexport bank/tst_usageexport.cpp)
target_link_libraries(tst_usageexport PRIVATE banktesting)
target_compile_definitions(tst_usageexport PRIVATE QUIZBANK_PATH="$<TARGET_FILE:quizbank>"
                           READ_WORKBOOK_PY="${CMAKE_CURRENT_SOURCE_DIR}/bank/read_workbook.py")
add_dependencies(tst_usageexport quizbank)

# The fleet page and health sheets, and the page in a real browser.
quizmoor_add_test(tst_dashboard bank/tst_dashboard.cpp)
target_link_libraries(tst_dashboard PRIVATE banktesting)
target_compile_definitions(tst_dashboard PRIVATE QUIZBANK_PATH="$<TARGET_FILE:quizbank>")
add_dependencies(tst_dashboard quizbank)
quizmoor_add_test(tst_importpictures bank/tst_importpictures.cpp)
target_link_libraries(tst_importpictures PRIVATE banktesting)
