quizmoor_add_test(tst_dslayout design/tst_dslayout.cpp)
quizmoor_add_test(tst_dsshadow design/tst_dsshadow.cpp)
quizmoor_add_test(tst_decoration design/tst_decoration.cpp)
quizmoor_add_qml_tests(design)
