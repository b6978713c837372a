# Dependencies between the folders of app/ point down: shell on top, core at the bottom,
# the bank without UI. quizmoor_check_layout() fails the configure step when a file
# includes a folder its own folder may not use ("../<folder>/...").
set(QUIZMOOR_LAYOUT_RULES
  "core:"
  "bank:"
  "design:core"
  "quiz:core,bank,design"
  "saver:core,design"
  "lock:core,design"
  "home:core,bank,design,saver,lock"
  "console:core,bank,design,lock,services"
  "services:core,design"
  "shell:*")

function(quizmoor_check_layout app_dir)
  foreach(rule IN LISTS QUIZMOOR_LAYOUT_RULES)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(LENGTH parts n)
    set(allowed "")
    if(n GREATER 1)
      list(GET parts 1 allowed)
      string(REPLACE "," ";" allowed "${allowed}")
    endif()
    if(allowed STREQUAL "*")
      continue()
    endif()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${app_dir}/${folder}/*.h" "${app_dir}/${folder}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(\\.\\./)+[^/\"]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"(\\.\\./)+([^/\"]+)/.*" "\\2" target "${line}")
        # A file below a folder (bank/xlsx) reaching its own folder is not a dependency.
        file(RELATIVE_PATH rel "${app_dir}/${folder}" "${file}")
        if(rel MATCHES "/" AND target STREQUAL folder)
          continue()
        endif()
        if(NOT target IN_LIST allowed)
          file(RELATIVE_PATH shown "${app_dir}/.." "${file}")
          message(FATAL_ERROR "${shown}: app/${folder}/ may not include ${target}/ (${line})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
