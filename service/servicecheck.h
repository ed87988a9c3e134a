#pragma once

struct ServiceConfig;

// --check: the configuration was read; now the receiver and the broker are
// reached once each. Tells each outcome in the log.
namespace ServiceCheck {

// 0 both answered, 2 the receiver or the broker could not be reached or
// refused, 4 the receiver password given does not fit.
int run(const ServiceConfig &config);

} // namespace ServiceCheck
