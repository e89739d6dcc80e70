// The version check's web client on Qt Network: one GET at a time, waited for in a local event
// loop, with its deadline and body limit enforced here.
#pragma once

#include <QNetworkAccessManager>

#include "config/version_check.h"

namespace marrekstal {

// Made and used on the user-interface thread, after the application object exists.
class QtHttpClient : public HttpClient {
  public:
    QtHttpClient();
    // Blocks in a local event loop that leaves user input queued, until the answer is in,
    // the deadline passes or the body grows past its limit.
    std::string get(const HttpRequest& request) override;

  private:
    QNetworkAccessManager manager_;
};

}  // namespace marrekstal
