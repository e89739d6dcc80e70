// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/version_check.h"

#include <algorithm>

#include "runtime/utf8.h"

// MARREKSTAL_UPDATE_ADRESSE and MARREKSTAL_WEB_ADRESSE come from the build's settings.

namespace marrekstal {

const std::string& configuredUpdateAddress() {
    static const std::string address = MARREKSTAL_UPDATE_ADRESSE;
    return address;
}

const std::string& configuredWebAddress() {
    static const std::string address = MARREKSTAL_WEB_ADRESSE;
    return address;
}

std::string updateAddress(const char* override_url) {
    if (override_url != nullptr && *override_url != '\0') {
        return override_url;
    }
    return configuredUpdateAddress();
}

HttpRequest versionRequest(const std::string& update_adresse) {
    HttpRequest request;
    request.url = update_adresse;
    // The headers the device's web client sends; the maker's server may rely on them.
    request.headers = {{"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
                       {"Accept", "text/html, */*"}};
    return request;
}

std::optional<std::string> versionLine(const std::string& body) {
    std::string_view line = body;
    if (line.ends_with("\r\n")) {
        line.remove_suffix(2);
    } else if (line.ends_with('\n') || line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    constexpr std::size_t kMaxCharacters = 32;
    if (!utf8WellFormed(line) || utf8Length(line) > kMaxCharacters) {
        return std::nullopt;
    }
    for (std::size_t at = 0; at < line.size();) {
        const Utf8Decoded c = utf8Decode(line, at);
        at += c.length;
        const char32_t code = *c.code_point;
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        const bool markup = code == '<' || code == '>';
        const bool line_break = code == 0x2028 || code == 0x2029;
        const bool bidirectional = code == 0x061C || code == 0x200E || code == 0x200F ||
                                   (code >= 0x202A && code <= 0x202E) ||
                                   (code >= 0x2066 && code <= 0x2069);
        if (control || markup || line_break || bidirectional) {
            return std::nullopt;
        }
    }
    return std::string(line);
}

std::optional<std::string> updateNotice(HttpClient& http, const std::function<Ticks()>& now,
                                        const std::string& version,
                                        const std::string& update_adresse,
                                        const std::string& web_adresse) {
    try {
        HttpRequest request = versionRequest(update_adresse);
        const Ticks end = now() + msToTicks(kCheckDeadlineMs);
        request.deadline_ms = kCheckDeadlineMs;
        // The body is the version text as it stands, but for the line end a version file
        // often has: the version compared is the one the notice would show, so "2.7" and a
        // line end is the console's own version, not a new one.
        const std::optional<std::string> r1 = versionLine(http.get(request));
        if (!r1 || *r1 == version) {
            return std::nullopt;
        }
        // The second request gets what is left of the check's time.
        const Ticks left = end - now();
        if (left < kTicksPerMs) {
            return std::nullopt;
        }
        request.deadline_ms = static_cast<int>(left / kTicksPerMs);
        const std::optional<std::string> shown = versionLine(http.get(request));
        if (!shown) {
            return std::nullopt;
        }
        // Character by character by code value, the shorter text smaller when it starts the
        // other; byte order of UTF-8 is the order of the characters' code values.
        const bool newer = std::lexicographical_compare(
            version.begin(), version.end(), shown->begin(), shown->end(), [](char a, char b) {
                return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
            });
        if (!newer) {
            return std::nullopt;
        }
        return "Neue Version \"" + *shown + "\" verfügbar!\n\rDownload unter: " + web_adresse;
    } catch (...) {
        // The check fails silently: the start goes on as if it had found nothing.
        return std::nullopt;
    }
}

}  // namespace marrekstal
