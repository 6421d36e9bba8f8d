# Runs the trajectory dump of two builds of the scene and fails unless their outputs are
# identical byte for byte, line ends aside. Usage: cmake -DFIRST=exe -DSECOND=exe -DOUT=dir
# [-DFIRST_EMULATOR=cmd] [-DSECOND_EMULATOR=cmd] -P this-file, where an emulator runs a program
# of another system (Wine for a Windows build).
cmake_policy(VERSION 3.25)
foreach(which FIRST SECOND)
    execute_process(COMMAND ${${which}_EMULATOR} ${${which}} OUTPUT_VARIABLE out_${which}
                    RESULT_VARIABLE rc)
    string(REPLACE "\r\n" "\n" out_${which} "${out_${which}}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${${which}} failed (${rc}):\n${out_${which}}")
    endif()
    if(NOT out_${which} MATCHES "fire out")
        message(FATAL_ERROR "${${which}} did not finish its trajectory:\n${out_${which}}")
    endif()
    get_filename_component(name ${${which}} NAME)
    if(which STREQUAL "SECOND" AND name STREQUAL first_name)
        set(name ${name}.second) # two builds' programs of one name
    endif()
    set(first_name ${name})
    file(WRITE ${OUT}/${name}.txt "${out_${which}}")
endforeach()
if(NOT out_FIRST STREQUAL out_SECOND)
    message(FATAL_ERROR "The two builds disagree; compare ${OUT}/*.txt")
endif()
message(STATUS "Both builds produced the same trajectory")
