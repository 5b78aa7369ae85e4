# Tests of the About window. Included from this folder's CMakeLists.txt.
norvalto_add_test(app_about_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/AboutTest.cpp LIBS norvalto_gui)
