# The game as the shared library an Android activity (or the desktop activity in a JVM) loads:
# jni/ holds the library-load hook, the renderer entry and the Java bridge; java/ the Java classes,
# built into bubble.jar. Needs a JDK (jni.h, javac, jar): the Debian default one unless BUBBLE_JDK says.
set(BUBBLE_JDK /usr/lib/jvm/default-java CACHE PATH "The JDK whose jni.h, javac and jar are used")
if(NOT EXISTS ${BUBBLE_JDK}/include/jni.h)
  message(STATUS "No JDK at ${BUBBLE_JDK}: the Java side and its tests are not built")
  return()
endif()

# The bridge itself: also linked into the JNI test program, which is its own host.
file(GLOB JNI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/jni/*.cpp)
add_library(bubble_jni OBJECT ${JNI_SOURCES})
target_include_directories(bubble_jni PUBLIC ${BUBBLE_JDK}/include ${BUBBLE_JDK}/include/linux)
target_link_libraries(bubble_jni PUBLIC game engine)

# The library. On the desktop it also carries the desktop activity's natives (its window and flags);
# an Android build leaves jni/desktop/ and desktop/ out (docs/android.md).
if(ANDROID)
  add_library(bubblegame SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
else()
  file(GLOB JNI_DESKTOP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/jni/desktop/*.cpp)
  add_library(bubblegame SHARED ${JNI_DESKTOP_SOURCES}
    ${CMAKE_SOURCE_DIR}/desktop/Options.cpp ${CMAKE_SOURCE_DIR}/desktop/FirstScene.cpp ${CMAKE_SOURCE_DIR}/desktop/HostSetup.cpp)
  target_include_directories(bubblegame PRIVATE ${CMAKE_SOURCE_DIR}/desktop)
endif()
target_link_libraries(bubblegame PRIVATE bubble_jni game engine)
# Only the hook and the natives are visible: the engine and the game inside stay private to it.
target_link_options(bubblegame PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/jni/exports.map)
set_target_properties(bubblegame PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/jni/exports.map)
if(TARGET assets)
  add_dependencies(bubblegame assets)
endif()

# The Java classes (an Android build leaves them to Gradle).
find_program(BUBBLE_JAVAC javac HINTS ${BUBBLE_JDK}/bin NO_DEFAULT_PATH)
find_program(BUBBLE_JAR jar HINTS ${BUBBLE_JDK}/bin NO_DEFAULT_PATH)
if(ANDROID OR NOT BUBBLE_JAVAC OR NOT BUBBLE_JAR)
  return()
endif()
set(BUBBLE_JAVA ${BUBBLE_JDK}/bin/java CACHE FILEPATH "The java launcher of the JDK")

# bubble_add_jar(target jar-file source...): one jar of .java files and of every .java file below
# the directories given.
function(bubble_add_jar target jar)
  set(sources "")
  foreach(src ${ARGN})
    if(src MATCHES "[.]java$")
      list(APPEND sources ${src})
    else()
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${src}/*.java)
      list(APPEND sources ${found})
    endif()
  endforeach()
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/${target}_classes)
  add_custom_command(OUTPUT ${jar}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${BUBBLE_JAVAC} -encoding UTF-8 -Xlint:-options --release 11 -d ${classes} ${sources}
    COMMAND ${BUBBLE_JAR} --create --file ${jar} -C ${classes} .
    DEPENDS ${sources}
    COMMENT "Java classes -> ${jar}")
  add_custom_target(${target} ALL DEPENDS ${jar})
endfunction()

set(BUBBLE_JAR_FILE ${CMAKE_BINARY_DIR}/bubble.jar)
bubble_add_jar(bubble_java ${BUBBLE_JAR_FILE} ${CMAKE_SOURCE_DIR}/java)
add_dependencies(bubblegame bubble_java)
