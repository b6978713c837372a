add_library(servicestesting STATIC services/testhttpserver.cpp services/testhttpserver.h
                                   services/testinstaller.cpp services/testinstaller.h)
target_include_directories(servicestesting PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/services
                                                  ${CMAKE_SOURCE_DIR}/app/services)
target_link_libraries(servicestesting PUBLIC testsupport Qt6::Network)

quizmoor_add_test(tst_autostart services/tst_autostart.cpp)
quizmoor_add_test(tst_upgradeservice services/tst_upgradeservice.cpp)
quizmoor_add_test(tst_installerverify services/tst_installerverify.cpp)
quizmoor_add_test(tst_upgradeflow services/tst_upgradeflow.cpp)
foreach(t tst_autostart tst_upgradeservice tst_installerverify tst_upgradeflow)
  target_link_libraries(${t} PRIVATE servicestesting)
endforeach()

quizmoor_add_test(tst_screenawake services/tst_screenawake.cpp)
target_link_libraries(tst_screenawake PRIVATE X11::X11 X11::Xss)

# The bank source: checks against a real nginx (tests/services/nginxserver.h) and a child
# process that runs one check for the kill tests.
target_sources(servicestesting PRIVATE services/nginxserver.cpp services/nginxserver.h)
add_executable(banksyncchild services/banksyncchild.cpp)
target_link_libraries(banksyncchild PRIVATE app)
target_include_directories(banksyncchild PRIVATE ${CMAKE_SOURCE_DIR}/app/services)
set_target_properties(banksyncchild PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                                               BUILD_RPATH "${QUIZMOOR_DATA_DIR}")
quizmoor_add_test(tst_banksync services/tst_banksync.cpp)
target_link_libraries(tst_banksync PRIVATE servicestesting)
target_compile_definitions(tst_banksync PRIVATE BANKSYNC_CHILD="$<TARGET_FILE:banksyncchild>")
add_dependencies(tst_banksync banksyncchild)
