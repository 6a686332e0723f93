// The outside services the game starts but this desktop build has no
// platform for: interstitial ads, analytics, the game-services connection.
// Each is a small local layer that behaves as the game expects of the real
// one (started, loads, shows, records) so every screen runs and is tested.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ok {

/// Interstitial ads: a house interstitial that is "loaded" once the service
/// has started and is shown over the game until closed.
class Ads {
 public:
  void start(std::string unit_id, std::string test_device) {
    unit_id_ = std::move(unit_id);
    test_device_ = std::move(test_device);
    started_ = true;
  }
  bool started() const { return started_; }
  void load() {
    if (started_) ready_ = true;
  }
  bool ready() const { return ready_; }
  /// Shows the loaded interstitial; false when none is ready.
  bool show() {
    if (!ready_) return false;
    ready_ = false;
    ++shown_;
    return true;
  }
  int shown() const { return shown_; }
  const std::string& unit_id() const { return unit_id_; }
  const std::string& test_device() const { return test_device_; }

 private:
  bool started_ = false, ready_ = false;
  int shown_ = 0;
  std::string unit_id_, test_device_;
};

/// Analytics: events and user properties, kept in order.
class Analytics {
 public:
  struct Event {
    std::string name, key, text;
    double number = 0;
  };
  void start() { started_ = true; }
  bool started() const { return started_; }
  void event(std::string name, std::string key = {}, std::string text = {}, double number = 0) {
    if (started_) events_.push_back({std::move(name), std::move(key), std::move(text), number});
  }
  void user_property(std::string name, std::string value) {
    if (started_) properties_.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<Event>& events() const { return events_; }
  const std::vector<std::pair<std::string, std::string>>& properties() const { return properties_; }

 private:
  bool started_ = false;
  std::vector<Event> events_;
  std::vector<std::pair<std::string, std::string>> properties_;
};

/// The game-services connection that the cloud save slot uses.
class GameServices {
 public:
  void start() { started_ = true; }
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

class Services {
 public:
  Ads ads;
  Analytics analytics;
  GameServices game;
};

}  // namespace ok
