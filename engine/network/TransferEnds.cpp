#include "engine/network/TransferEnds.h"

#include <utility>

#include "engine/network/HttpClient.h"

namespace engine::network {

TransferOutcome completedTransfer(long code, std::vector<char> body) {
    TransferOutcome outcome;
    outcome.succeed = code >= 200 && code < 300;
    outcome.code = code;
    outcome.body = std::move(body);
    if (!outcome.succeed) outcome.error = "HTTP status " + std::to_string(code);
    return outcome;
}

TransferOutcome failedTransfer(long code, std::string error) {
    TransferOutcome outcome;
    outcome.code = code;
    outcome.error = std::move(error);
    return outcome;
}

std::string bodyTooLargeError() {
    return "response body larger than " + std::to_string(HttpClient::kMaxResponseBodySize) + " bytes";
}

std::string stalledError(int seconds) { return "no data for " + std::to_string(seconds) + " seconds"; }

}  // namespace engine::network
