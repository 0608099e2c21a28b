// Fills in the values a user may leave out of a request, by a fixed table of
// named rules run in order. Serves the scheduled test definition and both
// instant-test request kinds.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/models.h"
#include "internal/errors/error.h"
#include "internal/timex/clock.h"

namespace ml::defaults {

using ScheduledTestPostRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;
using FullInstantTestPostRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel;
using ScheduledInstantTestPostRequest = apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest;

// A rule sees the request as given to ApplyDefaults (a pointer to one of the
// three request models inside a std::any) and works out the kind itself.
struct DefaultRule {
  std::string Name;
  std::function<bool(const std::any& request)> Condition;
  std::function<void(std::any& request)> Apply;
};

// The six rules in the order they run; the start time is the clock's now.
std::vector<DefaultRule> StandardDefaultRules(std::shared_ptr<timex::Clock> clock);

class RequestDefaulter {
 public:
  virtual ~RequestDefaulter() = default;
  // `request` holds a ScheduledTestPostRequest*, FullInstantTestPostRequest* or
  // ScheduledInstantTestPostRequest*; the request is changed in place.
  virtual Status ApplyDefaults(std::any request) const = 0;
};

class defaultMapper {
 public:
  explicit defaultMapper(std::vector<DefaultRule> rules) : rules_(std::move(rules)) {}
  void applyDefaults(std::any& request) const;

 private:
  std::vector<DefaultRule> rules_;
};

class requestDefaulterImpl : public RequestDefaulter {
 public:
  explicit requestDefaulterImpl(defaultMapper mapper) : mapper_(std::move(mapper)) {}
  Status ApplyDefaults(std::any request) const override;

 private:
  defaultMapper mapper_;
};

std::shared_ptr<RequestDefaulter> NewRequestDefaulter(std::vector<DefaultRule> rules);
// The defaulter with the standard rules.
std::shared_ptr<RequestDefaulter> NewRequestDefaulter(std::shared_ptr<timex::Clock> clock);

}  // namespace ml::defaults
