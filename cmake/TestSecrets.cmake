# The log lines that show a secret in the clear: a test whose output holds one fails (tests/CMakeLists.txt);
# tests/build/tst_secretsregex.cmake checks each form on sample lines. A masked value starts with "*".
#   - a JSON key and its text value: "otp": "123456"
#   - a query string or a key=value log line: ?token=abc, &otp=1234, "pin=1111", " ifsc=HDFC0001"
set(KIRAVO_SECRET_REGEXES
    "\"(accountNo|ifsc|otpCode|otp|adminPin|refreshToken)\": ?\"[^*\"]"
    "(^|[\n\t ?&,({\"'])(token|accessToken|refreshToken|authToken|otp|otpCode|OTP|pin|adminPin|PIN|accountNo|accountNumber|ifsc|ifscCode|IFSC)=[^*&\t\r\n \"',)}]")
