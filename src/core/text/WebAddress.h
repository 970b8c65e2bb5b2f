#pragma once

#include <string>
#include <string_view>

namespace velvane {

// An http or https address as the administration dialog takes it:
// "http://user:password@host:8000/live".
struct WebAddress {
  std::string strScheme;    // "http" or "https", in lower case
  std::string strUserInfo;  // "user:password", or empty
  std::string strHost;      // host, with ":port" when given
  std::string strPath;      // from the first "/" after the host (query included), or empty

  // The address with its user information when `bCredentials`; without it, what a log or a
  // message may show.
  std::string Text(bool bCredentials) const;
};

// False unless the text is "http://" or "https://" (any case) followed by a host.
bool ParseWebAddress(std::string_view text, WebAddress& address);

// Every byte but the unreserved letters, digits and "-._~" as %XX, for a query value.
std::string PercentEncode(std::string_view text);

}  // namespace velvane
