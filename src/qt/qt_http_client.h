// SPDX-License-Identifier: GPL-3.0-or-later
// The version check's web client on Qt Network: one GET at a time, waited for in a local event
// loop, with its deadline, body limit and read buffer limit enforced here, and the server's
// name looked up on a thread of its own that the program abandons when it ends.
#pragma once

#include <QNetworkAccessManager>

#include "config/version_check.h"

namespace marrekstal {

// Made and used on the user-interface thread, after the application object exists.
class QtHttpClient : public HttpClient {
  public:
    QtHttpClient();
    // Blocks in a local event loop that leaves user input queued, until the answer is in,
    // the deadline passes or the body grows past its limit. The deadline counts the name
    // lookup too.
    std::string get(const HttpRequest& request) override;

  private:
    QNetworkAccessManager manager_;
};

}  // namespace marrekstal
