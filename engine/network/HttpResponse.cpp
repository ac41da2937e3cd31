/*
 * Takes over the body and error text by move, so a body passed as a temporary reaches the response
 * without a copy.
 */
#include "engine/network/HttpResponse.h"

#include <utility>

namespace engine::network {

HttpResponse::HttpResponse(HttpRequest* request, bool succeed, long responseCode,
                           std::vector<char> data, std::string errorBuffer)
    : request_(request),
      succeed_(succeed),
      responseCode_(responseCode),
      data_(std::move(data)),
      errorBuffer_(std::move(errorBuffer)) {}

}  // namespace engine::network
