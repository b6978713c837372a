quizmoor_add_test(tst_dslayout design/tst_dslayout.cpp)
quizmoor_add_test(tst_dsshadow design/tst_dsshadow.cpp)
quizmoor_add_test(tst_decoration design/tst_decoration.cpp)
quizmoor_add_qml_tests(design)
quizmoor_add_test(tst_filepicker design/tst_filepicker.cpp)
quizmoor_add_test(tst_pinyin design/tst_pinyin.cpp)
# The on-screen keyboard: with the program's input method, as the engine sets it.
if(NOT WIN32)
  quizmoor_home_test(qml_design_onscreenkeyboard "QT_IM_MODULE=qtvirtualkeyboard;QT_VIRTUALKEYBOARD_DESKTOP_DISABLE=1"
                     $<TARGET_FILE:qmltests> -input ${CMAKE_CURRENT_SOURCE_DIR}/design/keyboard/tst_onscreenkeyboard.qml)
endif()
quizmoor_add_test(tst_onscreenkeyboard design/tst_onscreenkeyboard.cpp)
