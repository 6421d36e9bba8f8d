# cmake -DMODULES=DIR -P release_forms_test.cmake: the release's date in its other forms
# (cmake/EmberletRelease.cmake) for dates whose weekday the C library's date gives, January and
# February of leap and century years among them, and the dates it refuses. With -DDATE=D it
# only makes D's forms, for the refusals to be run in a process of their own.
include(${MODULES}/EmberletRelease.cmake)
if(DEFINED DATE)
    emberlet_release_forms(${DATE})
    return()
endif()

set(failures 0)
# date | RFC 2822 | month | touch -t
foreach(row
        "2026-12-22|Tue, 22 Dec 2026 12:00:00 +0000|December 2026|202612221200.00"
        "2024-02-29|Thu, 29 Feb 2024 12:00:00 +0000|February 2024|202402291200.00"
        "2000-01-01|Sat, 1 Jan 2000 12:00:00 +0000|January 2000|200001011200.00"
        "2100-03-01|Mon, 1 Mar 2100 12:00:00 +0000|March 2100|210003011200.00"
        "2027-01-04|Mon, 4 Jan 2027 12:00:00 +0000|January 2027|202701041200.00"
        "2023-03-01|Wed, 1 Mar 2023 12:00:00 +0000|March 2023|202303011200.00"
        "2025-06-09|Mon, 9 Jun 2025 12:00:00 +0000|June 2025|202506091200.00")
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 date)
    list(GET fields 1 rfc2822)
    list(GET fields 2 month)
    list(GET fields 3 stamp)
    emberlet_release_forms(${date})
    foreach(pair "EMBERLET_RELEASE_DATE_RFC2822|${rfc2822}" "EMBERLET_RELEASE_MONTH|${month}"
                 "EMBERLET_RELEASE_STAMP|${stamp}")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 name)
        list(GET pair 1 expected)
        if(NOT "${${name}}" STREQUAL "${expected}")
            message(SEND_ERROR "${date}: ${name} is '${${name}}', not '${expected}'")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()

foreach(date 2026-13-01 2026-00-10 2026-1-5 26-12-22 2026-12-32 2026-12-22x)
    execute_process(COMMAND ${CMAKE_COMMAND} -DMODULES=${MODULES} "-DDATE=${date}"
                            -P ${CMAKE_CURRENT_LIST_FILE}
                    RESULT_VARIABLE status ERROR_VARIABLE said)
    if(status EQUAL 0 OR NOT said MATCHES "The release's date is YYYY-MM-DD, not '${date}'")
        message(SEND_ERROR "'${date}' was not refused (status ${status}): ${said}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of the release's forms wrong")
endif()
