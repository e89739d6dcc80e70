// SPDX-License-Identifier: GPL-3.0-or-later
// The version check at start: asks the maker's web server for the version file and, when it
// offers a newer version than this one, words the notice that tells the operator where to get it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ticks.h"

namespace marrekstal {

// One GET as the check sends it. The client must give up once `deadline_ms` have passed from
// sending to the last byte, and on a body longer than `body_limit` bytes, holding no more than
// about that much of the answer at any time.
struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    int deadline_ms = 5000;
    std::size_t body_limit = 64 * 1024;
};

class HttpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The web client port. Blocks its caller until the answer is in.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // The whole body of a successful (2xx) answer, byte for byte; throws HttpError on anything
    // else: no connection, another status (a redirect included), the deadline, the body limit.
    virtual std::string get(const HttpRequest& request) = 0;
};

// The addresses this build was configured with (a packager sets the real ones).
const std::string& configuredUpdateAddress();
const std::string& configuredWebAddress();

// The version file's address: `override_url` (the environment's MARREKSTAL_UPDATE_URL) when it
// is set and not empty, else the configured one.
std::string updateAddress(const char* override_url);

// The request of each of the check's GETs.
HttpRequest versionRequest(const std::string& update_adresse);

// The whole check, both GETs together, ends this long after the first request is sent.
constexpr int kCheckDeadlineMs = 5000;

// The version a body names, with its line end trimmed for display; nullopt unless the body is
// one short line of printable text (at most 32 characters, well-formed UTF-8, no markup, no
// control or bidirectional control characters). A captive portal's page, an error page served
// as success or a line that would reverse the message names no version.
std::optional<std::string> versionLine(const std::string& body);

// Runs the check: at most two GETs, the second only when the first body is not exactly
// `version`, both within kCheckDeadlineMs on the clock `now`. The notice when the second body
// is a newer version, nullopt when there is none or anything failed, a body that names no
// version included.
std::optional<std::string> updateNotice(HttpClient& http, const std::function<Ticks()>& now,
                                        const std::string& version,
                                        const std::string& update_adresse,
                                        const std::string& web_adresse);

}  // namespace marrekstal
