#pragma once

// Throwaway certificates for the TLS tests, made once for this purpose only:
// a test CA (valid 2000 to 2120) and one server key with two certificates
// for 127.0.0.1 signed by it, one valid until 2119 and one that expired in
// 2002. With the CA trusted, the expired one fails with exactly one error,
// CertificateExpired.
namespace TlsTestCertificates {

inline const char* const CA_CERTIFICATE =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBaDCCAQ2gAwIBAgIBATAKBggqhkjOPQQDAjAaMRgwFgYDVQQDDA9UZXNzYWx5\n"
    "IFRlc3QgQ0EwIBcNMDAwMTAxMDAwMDAwWhgPMjEyMDAxMDEwMDAwMDBaMBoxGDAW\n"
    "BgNVBAMMD1Rlc3NhbHkgVGVzdCBDQTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IA\n"
    "BCVhCu+fuJHncU0ju/DXFn/AwuTj/I7A4OUozNoKatOG0if/p9S/dtMgtwskMjhc\n"
    "0JcivMm4sOY0IXG5RSdWJXKjQjBAMA8GA1UdEwEB/wQFMAMBAf8wDgYDVR0PAQH/\n"
    "BAQDAgGGMB0GA1UdDgQWBBSgn3gNl3oENobvlTR5F7sDl/G/1jAKBggqhkjOPQQD\n"
    "AgNJADBGAiEAvjahXysm/H+NZXtXzfNs4ht5Bt9QR5YveLo/ZXBTWUkCIQDiaKOD\n"
    "cCaQ/PUTrf1sBJbcm65yVz+u4+a7CU9VlZEhqQ==\n"
    "-----END CERTIFICATE-----\n";

inline const char* const SERVER_KEY =
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIJ/4SGzlpRmcL1uwEqyhoaqVBo+JgGgB2m6WWIaMnfTZoAoGCCqGSM49\n"
    "AwEHoUQDQgAEN/j7qtgz9oRL3caFV4yCEEQ3io0fxWPwNgC53QCyjsB2xNHtuV49\n"
    "9SAVgYnkNUGeV9jDuzpNRcYpWlop8p3Sgg==\n"
    "-----END EC PRIVATE KEY-----\n";

inline const char* const SERVER_CERTIFICATE_VALID =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBdzCCARygAwIBAgIBAjAKBggqhkjOPQQDAjAaMRgwFgYDVQQDDA9UZXNzYWx5\n"
    "IFRlc3QgQ0EwIBcNMjAwMTAxMDAwMDAwWhgPMjExOTAxMDEwMDAwMDBaMBQxEjAQ\n"
    "BgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABDf4+6rY\n"
    "M/aES93GhVeMghBEN4qNH8Vj8DYAud0Aso7AdsTR7blePfUgFYGJ5DVBnlfYw7s6\n"
    "TUXGKVpaKfKd0oKjVzBVMA8GA1UdEQQIMAaHBH8AAAEwDAYDVR0TAQH/BAIwADAT\n"
    "BgNVHSUEDDAKBggrBgEFBQcDATAfBgNVHSMEGDAWgBSgn3gNl3oENobvlTR5F7sD\n"
    "l/G/1jAKBggqhkjOPQQDAgNJADBGAiEAw5WQxbY3JGG9V8eDmvSx9EtHQnwcwJ2I\n"
    "244ZInCYYO8CIQDSUjEyn8euJAft9qYLSirEC58SL2FUWkzKCBsea6fgJw==\n"
    "-----END CERTIFICATE-----\n";

inline const char* const SERVER_CERTIFICATE_EXPIRED =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBdTCCARqgAwIBAgIBAzAKBggqhkjOPQQDAjAaMRgwFgYDVQQDDA9UZXNzYWx5\n"
    "IFRlc3QgQ0EwHhcNMDEwMTAxMDAwMDAwWhcNMDIwMTAxMDAwMDAwWjAUMRIwEAYD\n"
    "VQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAQ3+Puq2DP2\n"
    "hEvdxoVXjIIQRDeKjR/FY/A2ALndALKOwHbE0e25Xj31IBWBieQ1QZ5X2MO7Ok1F\n"
    "xilaWinyndKCo1cwVTAPBgNVHREECDAGhwR/AAABMAwGA1UdEwEB/wQCMAAwEwYD\n"
    "VR0lBAwwCgYIKwYBBQUHAwEwHwYDVR0jBBgwFoAUoJ94DZd6BDaG75U0eRe7A5fx\n"
    "v9YwCgYIKoZIzj0EAwIDSQAwRgIhAILKQwk8gB83RJ1oZnhI1WQERzffGce5zAhA\n"
    "ttIh1OPVAiEAtTllbZi3h9q+CUcewa66LEZylQLaLOb4nghpYbg96UM=\n"
    "-----END CERTIFICATE-----\n";

} // namespace TlsTestCertificates
