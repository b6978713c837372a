# The mingw cross build (configured with cmake/mingw-w64.cmake; scripts/build-win32.sh):
# the Windows pieces that need no Qt — the Win32 host with a stand-in engine, the Windows
# services — and their tests, which run under Wine. A Windows build with Qt uses the
# normal project instead (QUIZMOOR_WINDOWS_QT=ON).
enable_language(RC)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
add_compile_options(-Wall -Wextra -Werror)
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# No runtime DLLs to ship beside the programs.
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(engine/standin)
add_subdirectory(host/win32)
add_subdirectory(app/services/win32)
enable_testing()
add_subdirectory(tests/win32)
