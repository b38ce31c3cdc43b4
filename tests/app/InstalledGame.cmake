# Installs the build into a folder of its own and checks what the installed game holds: the
# launcher, its scenes and configuration, and not the engine's Sandbox test scene.
# cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -P InstalledGame.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
# Wherever the layout puts them (bin/ or games/, share/ or share/games/).
file(GLOB_RECURSE files "${PREFIX}/*")
foreach(wanted chroma-strike scenes/Intro.json scenes/Level01.json config/games.json)
    set(found ${files})
    list(FILTER found INCLUDE REGEX "/${wanted}$")
    if(NOT found)
        message(FATAL_ERROR "the installed game has no ${wanted}")
    endif()
endforeach()
set(sandbox ${files})
list(FILTER sandbox INCLUDE REGEX "Sandbox")
if(sandbox)
    message(FATAL_ERROR "the installed game ships the engine's test scene: ${sandbox}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
