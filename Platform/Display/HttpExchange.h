#pragma once
// Plain records for one HTTP exchange, so the request policy and the file
// serving can be written and tested without the network library.

#include <string>
#include <utility>
#include <vector>

namespace display {

enum class RequestKind { Page, WebSocketUpgrade };

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query, still percent-encoded
    std::string host;
    std::string origin;
    std::string cookie;
    RequestKind kind = RequestKind::Page;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // A short plain-text answer, such as a refusal; it names no detail of why.
    static HttpResponse plain(int status, std::string text)
    {
        return HttpResponse{status, "text/plain; charset=utf-8", std::move(text), {}};
    }
};

}  // namespace display
