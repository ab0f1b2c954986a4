cmake_minimum_required(VERSION 3.25)

# Checks the house's rules on every source of the program's rooms: a room
# includes only rooms below it, nothing outside ui/, wizard/ and app/ includes
# Qt, and nothing above platform/ includes a header of either operating
# system. Run as: cmake -DSOURCE_DIR=<top> -P CheckLayers.cmake

# Each room with the rooms it may include, from the top layer down.
set(allowed_app        wizard unattended ui install choices pack registry config platform)
set(allowed_wizard     ui install choices pack registry config platform)
set(allowed_unattended install choices pack registry config platform)
set(allowed_install    choices pack registry config platform)
set(allowed_choices    pack registry config platform)
set(allowed_pack       config platform)
set(allowed_registry   config platform)
set(allowed_config     platform)
set(allowed_ui         platform)
set(allowed_platform   "")
set(rooms app wizard unattended install choices pack registry config ui platform)
set(qt_rooms app wizard ui)

# Headers of POSIX, Linux and Win32 that only platform/ may use.
set(system_headers
  "unistd\\.h" "fcntl\\.h" "dirent\\.h" "pthread\\.h" "signal\\.h" "poll\\.h" "dlfcn\\.h"
  "strings\\.h" "fnmatch\\.h" "glob\\.h" "libgen\\.h" "sched\\.h" "netdb\\.h" "iconv\\.h" "mntent\\.h"
  "pwd\\.h" "grp\\.h" "spawn\\.h" "termios\\.h" "semaphore\\.h" "sys/[a-z_/]+\\.h" "linux/[a-z_/]+\\.h"
  "windows\\.h" "winbase\\.h" "winnt\\.h" "winreg\\.h" "winuser\\.h" "shlobj\\.h" "shobjidl\\.h"
  "objbase\\.h" "ole2\\.h" "shellapi\\.h" "io\\.h" "direct\\.h" "process\\.h" "fileapi\\.h")
list(JOIN system_headers "|" system_pattern)

set(faults "")
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.cpp")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(NOT target STREQUAL room AND target IN_LIST rooms AND NOT target IN_LIST allowed_${room})
          list(APPEND faults "${name}: ${room}/ includes ${target}/, which is not below it: ${line}")
        endif()
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+|Qt[A-Za-z]+/)" AND NOT room IN_LIST qt_rooms)
        list(APPEND faults "${name}: Qt outside ui/, wizard/ and app/: ${line}")
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*<(${system_pattern})>" AND NOT room STREQUAL "platform")
        list(APPEND faults "${name}: an operating system's header above platform/: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "${report}")
endif()
