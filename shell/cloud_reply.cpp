/*
 * Turns a finished HTTP request into one CloudResult without touching any state. Each reader first
 * handles the statuses that have a meaning for its own request, checks the JSON fields it needs,
 * and leaves the rest to common_failure. A body that lacks a required field gives kStrange, so
 * callers never see a half-filled success.
 */
#include "shell/cloud_reply.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace ok {
namespace {

/// A whole number >= 0 that fits a long long.
std::optional<long long> version_of(const nlohmann::json& v) {
  // The parser stores non-negative integers as unsigned, so this branch takes the usual case.
  // 9223372036854775808 is refused here, where a plain cast would turn it negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
      return std::nullopt;
    return static_cast<long long>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<long long>();
    if (i >= 0) return i;
  }
  return std::nullopt;
}

std::optional<nlohmann::json> json_object(const std::string& body) {
  // The false turns off exceptions: bad JSON gives a discarded value, which the next line tests.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

CloudResult failure(int status, std::string error) {
  CloudResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

CloudResult strange_reply() {
  return failure(CloudResult::kStrange, "unreadable reply from the cloud server");
}

/// What every request shares when it did not get the answer it hoped for.
CloudResult common_failure(const AsyncEvent& e) {
  // The HTTP status is looked at only once the request is known to have completed.
  if (e.status != 1) return failure(CloudResult::kNoReply, "no answer from the cloud server");
  if (e.http_status == 401)
    return failure(CloudResult::kRefused, "the cloud account was not accepted");
  return failure(CloudResult::kRejected,
                 "the cloud server answered " + std::to_string(e.http_status));
}

}  // namespace

CloudResult read_sync_reply(const AsyncEvent& e, bool conditional, long long held) {
  CloudResult r;
  const bool whole = e.status == 1;
  if (whole && e.http_status == 304) {
    // "Not modified" only answers a question this device asked.
    if (conditional) {
      r.status = CloudResult::kInStep;
      r.version = held;
    } else {
      r = strange_reply();
    }
  } else if (whole && e.http_status == 200) {
    const auto j = json_object(e.text);
    const auto v = j && j->contains("version") ? version_of((*j)["version"]) : std::nullopt;
    // The test of v comes first because it also covers a missing object; after it, j can be
    // dereferenced.
    if (!v || !j->contains("data") || !(*j)["data"].is_string() || !j->contains("description") ||
        !(*j)["description"].is_string()) {
      r = strange_reply();
    } else {
      r.status = CloudResult::kData;
      r.version = *v;
      r.data = (*j)["data"].get<std::string>();
      r.description = (*j)["description"].get<std::string>();
    }
  } else {
    r = common_failure(e);
  }
  // Set last, because the failure branches replace the whole result and its handle with it.
  r.handle = e.handle;
  return r;
}

CloudResult read_store_reply(const AsyncEvent& e) {
  CloudResult r;
  const bool whole = e.status == 1;
  if (whole && (e.http_status == 200 || e.http_status == 412)) {
    const auto j = json_object(e.text);
    const auto v = j && j->contains("version") ? version_of((*j)["version"]) : std::nullopt;
    // Version 0 is refused for a stored upload but allowed for a conflict, where it is simply the
    // version the slot reports.
    if (!v || (e.http_status == 200 && *v == 0)) {
      r = strange_reply();
    } else if (e.http_status == 200) {
      r.status = CloudResult::kStored;
      r.version = *v;
    } else {
      r = failure(CloudResult::kConflict, "the cloud holds newer data from another device");
      // The caller needs this version to replace the slot's data if the player agrees.
      r.version = *v;
    }
  } else if (whole && e.http_status == 413) {
    r = failure(CloudResult::kRejected, "the save is too large for the cloud slot");
  } else {
    r = common_failure(e);
  }
  r.handle = e.handle;
  return r;
}

}  // namespace ok
