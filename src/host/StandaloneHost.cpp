/*
 * Serves the game's host requests through the engine's platform backend when the process has no
 * Java VM. A store link first passes through webAddressFor, and only an address returned from
 * there reaches the backend. Rating and invitation use the fixed store page from the build
 * settings and skip that check. Nothing is kept between calls, and a failure shows only as a log
 * line.
 */
#include "host/StandaloneHost.h"

#include <algorithm>
#include <cctype>

#include "BuildSettings.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Backend.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kStoreDetails = "market://details?";
constexpr const char* kStoreWebDetails = "https://play.google.com/store/apps/details?";
// A refused link is logged this long at most.
constexpr size_t kLoggedLinkBytes = 200;

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values other than EOF, and a plain char above
               // 0x7f can be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Browsers drop spaces and control characters around and inside an address before they read its
// scheme ("java\tscript:" is javascript:), so a link holding any is refused whole.
bool hasSpaceOrControl(const std::string& link) {
    return std::any_of(link.begin(), link.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

// A web address names a host: something other than a path, query or fragment follows "//".
bool namesHost(const std::string& link, size_t afterScheme) {
    // afterScheme may equal the link's length, as for a bare "http:" (5 and 5); compare then sees
    // an empty piece and the answer is false. With three slashes after the scheme, the third
    // stands where the host should begin, so that link fails too.
    return link.compare(afterScheme, 2, "//") == 0 && link.size() > afterScheme + 2 &&
           std::string("/?#").find(link[afterScheme + 2]) == std::string::npos;
}

// `link` for a log line: quoted, bytes outside printable ASCII as \xNN, cut short.
std::string quoted(const std::string& link) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < link.size() && i < kLoggedLinkBytes; ++i) {
        const auto byte = static_cast<unsigned char>(link[i]);
        // The quote and the backslash are escaped as well, so the link's own text cannot pass for
        // the closing quote or an escape. Byte 0xe9 splits into 14 and 9 and is written \xe9.
        if (byte < 0x20 || byte >= 0x7f || byte == '"' || byte == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out + (link.size() > kLoggedLinkBytes ? "...\"" : "\"");
}

// Null while there is no director; both callers treat that as a failed request.
engine::Backend* platform() {
    engine::Director* director = engine::Director::peekInstance();
    return director ? director->getBackend() : nullptr;
}

void openWebAddress(const std::string& address, const char* what) {
    engine::Backend* backend = platform();
    if (backend && backend->openUrl(address))
        engine::logf("host: opened %s %s", what, address.c_str());
    else
        engine::logf("host: could not open %s %s", what, address.c_str());
}

}  // namespace

bool StandaloneHost::isActive() { return engine::JniHelper::getJavaVM() == nullptr; }

std::optional<std::string> StandaloneHost::webAddressFor(const std::string& link) {
    if (hasSpaceOrControl(link)) return std::nullopt;
    for (const char* scheme : {"http:", "https:"})
        if (startsWithNoCase(link, scheme) && namesHost(link, std::string(scheme).size())) return link;
    const std::string details = kStoreDetails;
    // The id must be the first parameter and hold at least one character: the prefix takes 17
    // bytes and "id=" 3, so a link of 20 bytes is refused and one of 21 passes. Whatever follows
    // the prefix is carried over unchanged.
    if (startsWithNoCase(link, details) && startsWithNoCase(link.substr(details.size()), "id=") &&
        link.size() > details.size() + 3)
        return kStoreWebDetails + link.substr(details.size());
    return std::nullopt;
}

void StandaloneHost::openLink(const std::string& link) {
    if (const std::optional<std::string> address = webAddressFor(link))
        openWebAddress(*address, "the store link");
    else
        engine::logf("host: refused the store link %s: not a web address", quoted(link).c_str());
}

void StandaloneHost::rate() { openWebAddress(build_settings::kStorePage, "the game's store page"); }

void StandaloneHost::invite() {
    engine::Backend* backend = platform();
    const char* page = build_settings::kStorePage;
    // A missing backend counts as Failed, so every path through the switch writes its log line.
    switch (backend ? backend->shareUrl(page) : engine::ShareOutcome::Failed) {
        case engine::ShareOutcome::Shared:
            engine::logf("host: shared the invitation %s", page);
            break;
        case engine::ShareOutcome::Copied:
            engine::logf("host: copied the invitation %s", page);
            break;
        case engine::ShareOutcome::Failed:
            engine::logf("host: could not share the invitation %s", page);
            break;
    }
}

void StandaloneHost::skipAd(const char* call) { engine::logf("host: no ads here (%s)", call); }
