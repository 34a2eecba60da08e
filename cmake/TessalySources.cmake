# Collects the C++ sources, headers and forms under the given folders.
# CONFIGURE_DEPENDS re-runs the glob on every build, so a new file pair is
# picked up without touching a CMakeLists.txt.
function(tessaly_collect_sources out_var)
    set(result)
    foreach(dir IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
            file(GLOB_RECURSE found CONFIGURE_DEPENDS
                "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
                "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h"
                "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.ui")
            list(APPEND result ${found})
        endif()
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()
