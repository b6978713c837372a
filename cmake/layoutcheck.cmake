# Dependencies between the folders of app/ point down: shell on top, core at the bottom,
# the bank without UI. The console is a room of its own: its shell holds the tabs, each
# tab has a folder, and the few headers every tab shares sit in console/ itself. Inside
# the console only the shell may include a tab.
# quizmoor_check_layout() fails the configure step when a file includes a folder its own
# folder may not use ("../<folder>/...").
set(QUIZMOOR_LAYOUT_RULES
  "core:"
  "bank:"
  "design:core"
  "quiz:core,bank,design"
  "saver:core,design"
  "lock:core,design"
  "home:core,bank,design,saver,lock"
  "console:core"
  "console/shell:core,console,console/bank,console/rules,console/appearance,console/saver,console/security,console/about,console/stats"
  "console/bank:core,bank,services,console"
  "console/rules:core,services,console"
  "console/appearance:core,console,console/pictures"
  "console/saver:core,console,console/pictures"
  "console/pictures:core,design"
  "console/security:core,lock,console"
  "console/about:core,services,console"
  "console/stats:core,bank,console"
  "services:core,bank,design"
  "shell:*")

# The folder a file of app/ belongs to: the console's subfolders are folders of their
# own, elsewhere the top folder counts (bank/xlsx is part of bank).
function(quizmoor_layout_unit app_dir file out)
  file(RELATIVE_PATH rel "${app_dir}" "${file}")
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  list(GET parts 0 unit)
  if(unit STREQUAL "console" AND n GREATER 2)
    list(GET parts 1 sub)
    set(unit "console/${sub}")
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

function(quizmoor_check_layout app_dir)
  set(units "")
  foreach(rule IN LISTS QUIZMOOR_LAYOUT_RULES)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 unit)
    list(APPEND units "${unit}")
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${app_dir}/*.h" "${app_dir}/*.cpp")
  foreach(file IN LISTS files)
    quizmoor_layout_unit("${app_dir}" "${file}" own)
    if(NOT own IN_LIST units)
      file(RELATIVE_PATH shown "${app_dir}/.." "${file}")
      message(FATAL_ERROR "${shown}: app/${own}/ is not in the layout rules (cmake/layoutcheck.cmake)")
    endif()
    set(allowed "")
    foreach(rule IN LISTS QUIZMOOR_LAYOUT_RULES)
      string(REPLACE ":" ";" parts "${rule}")
      list(GET parts 0 unit)
      if(unit STREQUAL own)
        list(LENGTH parts n)
        if(n GREATER 1)
          list(GET parts 1 allowed)
          string(REPLACE "," ";" allowed "${allowed}")
        endif()
      endif()
    endforeach()
    if(allowed STREQUAL "*")
      continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      get_filename_component(target_file "${dir}/${path}" ABSOLUTE)
      quizmoor_layout_unit("${app_dir}" "${target_file}" target)
      if(target STREQUAL own)
        continue()
      endif()
      if(NOT target IN_LIST allowed)
        file(RELATIVE_PATH shown "${app_dir}/.." "${file}")
        message(FATAL_ERROR "${shown}: app/${own}/ may not include ${target}/ (${line})")
      endif()
    endforeach()
  endforeach()
endfunction()
