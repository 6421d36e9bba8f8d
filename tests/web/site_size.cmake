# Fails unless the site's files, each compressed as a server sends them (gzip -9), come to less
# than LIMIT bytes in all. Usage: cmake -DSITE=dir -DLIMIT=bytes -P site_size.cmake
file(GLOB files ${SITE}/*)
set(total 0)
foreach(file ${files})
    execute_process(COMMAND gzip -9c ${file} COMMAND wc -c OUTPUT_VARIABLE size
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip could not read ${file}")
    endif()
    get_filename_component(name ${file} NAME)
    message(STATUS "${name}: ${size} bytes gzipped")
    math(EXPR total "${total} + ${size}")
endforeach()
message(STATUS "the site: ${total} bytes gzipped")
if(NOT total LESS LIMIT)
    message(FATAL_ERROR "the site is ${total} bytes gzipped, not under ${LIMIT}")
endif()
