#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace velvane {

// One request: the address ("http://host:port/avail.cht") and the most body bytes the caller
// will take. A body that grows past nMaxBytes is refused as it arrives, so memory never holds
// more. A user name and password in the address ("http://user:pass@host/") are sent as HTTP
// Basic authorisation, never as part of the address.
struct HttpRequest {
  std::string strUrl;
  std::size_t nMaxBytes = 0;
};

struct HttpResponse {
  bool bOk = false;      // a whole response arrived (any status)
  int nStatus = 0;       // HTTP status code
  std::string strBody;   // the whole body, bytes as sent
  std::string strError;  // why no whole response arrived
};

// Told the body bytes received and the whole size (-1 while unknown) as a body arrives.
using HttpProgressHandler = std::function<void(long long nReceived, long long nTotal)>;

// One request at a time, always answered fresh by the server. A refused or broken
// connection, a timeout, a body past its cap, a broken transfer encoding and a cancelled
// request all come back with bOk false and strError saying which. A client is used on the
// thread that made it.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Redirections are followed.
  virtual HttpResponse Get(const HttpRequest& request) = 0;
  // Sends `strBody` of type `strContentType`; a redirection comes back as the answer it is.
  virtual HttpResponse Post(const HttpRequest& request, const std::string& strBody,
                            const std::string& strContentType) = 0;
  // Ends the Get in progress, which then reports "cancelled". Called from a handler that runs
  // while Get waits (a Cancel button); does nothing when no Get runs.
  virtual void Cancel() = 0;
  // An empty handler stops the reports.
  virtual void SetProgressHandler(HttpProgressHandler onProgress) = 0;
};

// Makes a client whose every request ends after `timeout` at most, for a thread of its own.
using HttpClientMaker =
    std::function<std::unique_ptr<HttpClient>(std::chrono::milliseconds timeout)>;

}  // namespace velvane
