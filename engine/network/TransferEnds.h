// How every native transport ends a transfer, so that callers see the same outcome and the same
// words whichever library moved the bytes.
#pragma once
#include <string>
#include <vector>

#include "engine/network/HttpTransport.h"

namespace engine::network {

// An exchange that ran to its end with status `code`: a success keeping `body` for a 2xx status,
// otherwise a failure that names the status (the body is kept all the same).
TransferOutcome completedTransfer(long code, std::vector<char> body);
// An exchange cut short with `error`; `code` is the status if one arrived, else 0.
TransferOutcome failedTransfer(long code, std::string error);
// Why a transfer failed whose body was, or was announced to be, over HttpClient::kMaxResponseBodySize.
std::string bodyTooLargeError();
// Why a connected transfer failed on which nothing moved for `seconds`.
std::string stalledError(int seconds);

}  // namespace engine::network
