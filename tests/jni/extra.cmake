# The JNI bridge in a real JVM, created in the test process. The test's Java host classes are
# compiled here; client_jni is loaded by System.loadLibrary from the build directory.
# The test binary exports its symbols so that the library binds to the binary's copy of the
# client (one copy of every singleton); its ASan options for the JVM are set in the binary
# (__asan_default_options); an ASAN_OPTIONS in the environment replaces them, so the test
# command leaves it unset.
if(JNI_FOUND AND Java_JAVAC_EXECUTABLE AND TARGET client_jni)
  set(JNI_TEST_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jni_classes)
  file(GLOB_RECURSE JNI_TEST_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
  set(JNI_TEST_STAMP ${JNI_TEST_CLASSES}/org/bullclient/host/GameTool.class)
  add_custom_command(
    OUTPUT ${JNI_TEST_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JNI_TEST_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -d ${JNI_TEST_CLASSES} ${JNI_TEST_JAVA}
    DEPENDS ${JNI_TEST_JAVA}
    COMMENT "Compiling the JNI test's Java host classes"
    VERBATIM)
  # A host class apart from the class path, for the configured class path.
  set(JNI_ALT_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jni_alt_classes)
  file(GLOB_RECURSE JNI_ALT_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/alt/*.java)
  set(JNI_ALT_STAMP ${JNI_ALT_CLASSES}/org/bullclient/alt/AltTool.class)
  add_custom_command(
    OUTPUT ${JNI_ALT_STAMP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JNI_ALT_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -d ${JNI_ALT_CLASSES} ${JNI_ALT_JAVA}
    DEPENDS ${JNI_ALT_JAVA}
    COMMENT "Compiling the JNI test's class apart"
    VERBATIM)
  add_custom_target(test_jni_classes DEPENDS ${JNI_TEST_STAMP} ${JNI_ALT_STAMP})
  add_dependencies(test_jni test_jni_classes client_jni)
  target_include_directories(test_jni PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(test_jni PRIVATE ${JAVA_JVM_LIBRARY} ${CMAKE_DL_LIBS})
  set_target_properties(test_jni PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(test_jni PRIVATE
    BULL_HAVE_JVM=1
    BULL_JNI_CLASSES="${JNI_TEST_CLASSES}"
    BULL_JNI_ALT_CLASSES="${JNI_ALT_CLASSES}"
    BULL_JNI_LIBRARY="$<TARGET_FILE:client_jni>"
    BULL_JNI_LIBDIR="$<TARGET_FILE_DIR:client_jni>")
endif()
