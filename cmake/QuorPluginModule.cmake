# quor_add_plugin_module(TARGET <name> SOURCES <entry sources...> LINK <libs...>
#                        OUTPUT_NAME <name> [SUFFIX <suffix>] [OUTPUT_DIRECTORY <dir>]
#                        [EXPORT_MAP <linux version script>] [DEF <windows .def file>])
#
# A module a host loads. Its entry sources alone are compiled with default
# visibility, so they alone are exported. On Linux a version script limits
# the exports, and unresolved symbols fail the link rather than the host's
# dlopen (not in sanitizer or fuzzer builds, whose runtimes resolve at load
# time). On
# Windows DllMain hands the module handle to the kit, the bitmaps are module
# resources, the MinGW runtime is linked in (a host has none beside it), and
# no timestamp, so linking the same objects twice gives the same bytes.
function(quor_add_plugin_module)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUTPUT_NAME;SUFFIX;OUTPUT_DIRECTORY;EXPORT_MAP;DEF"
                          "SOURCES;LINK")
    add_library(${arg_TARGET} MODULE ${arg_SOURCES})
    target_link_libraries(${arg_TARGET} PRIVATE ${arg_LINK})
    set_target_properties(${arg_TARGET} PROPERTIES PREFIX "" OUTPUT_NAME ${arg_OUTPUT_NAME}
                          CXX_VISIBILITY_PRESET default)
    if(arg_SUFFIX)
        set_target_properties(${arg_TARGET} PROPERTIES SUFFIX ${arg_SUFFIX})
    endif()
    if(arg_OUTPUT_DIRECTORY)
        set_target_properties(${arg_TARGET} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
                              RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
    endif()
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        if(arg_EXPORT_MAP)
            target_link_options(${arg_TARGET} PRIVATE "LINKER:--version-script=${arg_EXPORT_MAP}")
            set_property(TARGET ${arg_TARGET} APPEND PROPERTY LINK_DEPENDS ${arg_EXPORT_MAP})
        endif()
        if(QUOR_SANITIZE STREQUAL "" AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
            target_link_options(${arg_TARGET} PRIVATE "LINKER:-z,defs")
        endif()
    elseif(WIN32)
        target_sources(${arg_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/DllMain.cpp ${arg_DEF})
        target_link_libraries(${arg_TARGET} PRIVATE quor_gui quor_resources)
        target_link_options(${arg_TARGET} PRIVATE -static-libgcc -static-libstdc++ -static
                            "LINKER:--no-insert-timestamp")
    endif()
endfunction()
