# Fails when a file under Classes/common/ includes a header of another game subsystem: the shared
# vocabulary must stay usable from every screen without pulling in the battle or the profile.
file(GLOB_RECURSE files ${CLASSES}/common/*.h ${CLASSES}/common/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^#include \"(battle|profile|screens|shop|sim)/")
  foreach(l ${lines})
    list(APPEND bad "${f}: ${l}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "common/ includes other subsystems:\n${text}")
endif()
