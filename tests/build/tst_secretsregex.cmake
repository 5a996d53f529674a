# The secrets check of the test runs (cmake/TestSecrets.cmake) on sample lines: each leaking form is caught,
# masked values and look-alike keys are not.
#   cmake -DSECRETS=<cmake/TestSecrets.cmake> -P tst_secretsregex.cmake
cmake_minimum_required(VERSION 3.25)
include(${SECRETS})

set(failures 0)
# caught(<line>): true when one of the regexes matches the line
function(caught line out)
    set(hit FALSE)
    foreach(regex IN LISTS KIRAVO_SECRET_REGEXES)
        if(line MATCHES "${regex}")
            set(hit TRUE)
        endif()
    endforeach()
    set(${out} ${hit} PARENT_SCOPE)
endfunction()

# Lines as a test prints them ("|" stands for a semicolon, which a CMake list cannot hold).
set(leaks
    "{\"mobile\":\"98\",\"otp\":\"123456\"}"
    "body: {\"accountNo\": \"50100012345678\"}"
    "GET http://127.0.0.1:5000/api/reports/sales.pdf?token=abc123"
    "POST http://h/api/x?storeId=5&otp=4321&page=1"
    "https://h/api/x?ifsc=HDFC0000123"
    "validate otp=123456 for 9876543210"
    "admin check pin=1111"
    "bank accountNo=50100012345678 ifsc=HDFC0000123"
    "session refreshToken=r-abc"
    "OTP=654321"
    "(token=xyz)"
)
set(clean
    "{\"mobile\":\"98\",\"otp\":\"***\"}"
    "GET http://h/api/x?storeId=5&token=***&otp=***"
    "pincode=110001"
    "deviceToken=Windows_test"
    "requireOtp=true"
    "enableAdminPin=1"
    "shipping=x&bankName=HDFC"
    "otp="
    "token=&page=1"
    "GET http://h/api/banks/getBanksByStoreId?storeId=5b1f"
)
foreach(line IN LISTS leaks)
    string(REPLACE "|" ";" line "${line}")
    caught("${line}" hit)
    if(NOT hit)
        message(SEND_ERROR "FAIL: not caught: ${line}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
foreach(line IN LISTS clean)
    string(REPLACE "|" ";" line "${line}")
    caught("${line}" hit)
    if(hit)
        message(SEND_ERROR "FAIL: a false alarm: ${line}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} line(s) misjudged")
endif()
message(STATUS "secrets check: every sample judged right")
