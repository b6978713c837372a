quizmoor_add_test(tst_routes shell/tst_routes.cpp)
quizmoor_add_test(tst_startup shell/tst_startup.cpp)
target_compile_definitions(tst_startup PRIVATE
  QUIZMOOR_BINARY="$<TARGET_FILE:quizmoor>"
  QUIZMOOR_DATA_DIR="${QUIZMOOR_DATA_DIR}")
add_dependencies(tst_startup quizmoor)
quizmoor_add_test(tst_quitwhilefontsload shell/tst_quitwhilefontsload.cpp)
quizmoor_add_test(tst_qttranslations shell/tst_qttranslations.cpp)
quizmoor_add_test(tst_processlife shell/tst_processlife.cpp)
target_compile_definitions(tst_processlife PRIVATE
  QUIZMOOR_BINARY="$<TARGET_FILE:quizmoor>"
  QUIZMOOR_DATA_DIR="${QUIZMOOR_DATA_DIR}")
add_dependencies(tst_processlife quizmoor)
