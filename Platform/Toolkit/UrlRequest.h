// A request for a web page: address, cache policy, time-out, method and body.
#pragma once

#include <string>

namespace toolkit {

enum class CachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
};

struct UrlRequest {
    std::string url;
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    double timeoutSeconds = 60;
    std::string method = "GET";
    std::string body; // bytes, any content

    friend bool operator==(const UrlRequest&, const UrlRequest&) = default;
};

} // namespace toolkit
