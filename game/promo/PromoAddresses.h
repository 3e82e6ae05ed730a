#pragma once
// Where each promotion handler downloads its descriptor, when its scene names no address:
// a build setting in assets/config/promo.json, keyed by the handler's name. An empty or
// missing address means "not configured": the handler makes no request.
#include <string>

namespace sky {
class Engine;
}

namespace promo {

std::string configuredAddress(sky::Engine& engine, const std::string& handler);

}  // namespace promo
