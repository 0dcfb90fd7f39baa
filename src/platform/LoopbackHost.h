#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

// Whether a URL's host names this machine's loopback interface: localhost,
// 127.0.0.0/8, ::1 or ::ffff:127.0.0.0/104, the address as a URL gives it (no brackets).
// Read without any network library, which the program loads only for its first download.
inline bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost")
        return true;
    in_addr v4 {};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}
