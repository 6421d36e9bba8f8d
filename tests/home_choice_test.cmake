# cmake -DSOURCE_DIR=DIR -DWORK=DIR -P home_choice_test.cmake: the configuration refuses a home
# that is none, and a home whose toolchain is not the one given (cmake/EmberletHome.cmake),
# before it looks for any of the homes' packages.
set(failures 0)
# EMBERLET_HOME | what the configuration says
foreach(row "kms|EMBERLET_HOME is one of sdl, win32, web, not 'kms'"
            "win32|EMBERLET_HOME=win32 needs its own toolchain: this one builds for the sdl home"
            "web|EMBERLET_HOME=web needs its own toolchain: this one builds for the sdl home")
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 home)
    list(GET fields 1 expected)
    file(REMOVE_RECURSE ${WORK}/${home})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/${home}
                            -DEMBERLET_HOME=${home}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE said)
    string(REGEX REPLACE "[ \n]+" " " said "${said}")
    string(FIND "${said}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
        message(SEND_ERROR "EMBERLET_HOME=${home}: status ${status}, not the line '${expected}': ${said}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} homes not refused")
endif()
