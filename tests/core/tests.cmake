quizmoor_add_test(tst_logger core/tst_logger.cpp)
quizmoor_add_test(tst_settings core/tst_settings.cpp)
quizmoor_add_test(tst_routes core/tst_routes.cpp)
quizmoor_add_test(tst_errorhooks core/tst_errorhooks.cpp)
quizmoor_add_test(tst_startup core/tst_startup.cpp)
target_compile_definitions(tst_startup PRIVATE
  QUIZMOOR_BINARY="$<TARGET_FILE:quizmoor>"
  QUIZMOOR_DATA_DIR="${QUIZMOOR_DATA_DIR}")
add_dependencies(tst_startup quizmoor)
