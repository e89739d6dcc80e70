#include "config/version_check.h"

#include <algorithm>

// MARREKSTAL_UPDATE_ADRESSE and MARREKSTAL_WEB_ADRESSE come from the build's settings.

namespace marrekstal {

const std::string& configured_update_adresse() {
    static const std::string address = MARREKSTAL_UPDATE_ADRESSE;
    return address;
}

const std::string& web_adresse() {
    static const std::string address = MARREKSTAL_WEB_ADRESSE;
    return address;
}

std::string update_adresse(const char* override_url) {
    if (override_url != nullptr && *override_url != '\0') {
        return override_url;
    }
    return configured_update_adresse();
}

HttpRequest version_request(const std::string& update_adresse) {
    HttpRequest request;
    request.url = update_adresse;
    // The headers the device's web client sends; the maker's server may rely on them.
    request.headers = {{"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
                       {"Accept", "text/html, */*"}};
    return request;
}

std::optional<std::string> update_notice(HttpClient& http, const std::string& version,
                                         const std::string& update_adresse,
                                         const std::string& web_adresse) {
    try {
        const HttpRequest request = version_request(update_adresse);
        // The body is the version text as it stands: no trimming, no parsing.
        if (http.get(request) == version) {
            return std::nullopt;
        }
        const std::string r2 = http.get(request);
        // Character by character by code value, the shorter text smaller when it starts the
        // other; byte order of UTF-8 is the order of the characters' code values.
        const bool newer = std::lexicographical_compare(
            version.begin(), version.end(), r2.begin(), r2.end(), [](char a, char b) {
                return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
            });
        if (!newer) {
            return std::nullopt;
        }
        return "Neue Version \"" + r2 + "\" verf\xC3\xBCgbar!\n\rDownload unter: " + web_adresse;
    } catch (...) {
        // The check fails silently: the start goes on as if it had found nothing.
        return std::nullopt;
    }
}

}  // namespace marrekstal
