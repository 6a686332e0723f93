// The cloud save slot over real HTTP: one slot per account, reached only with its own token,
// and versions that keep a stale writer from replacing newer data.

#include <nlohmann/json.hpp>

#include "fixture.h"

namespace ok::test {
namespace {

using Json = nlohmann::json;

class CloudTest : public ServerTest {
 protected:
  std::string new_account() const {
    const CommandResult r = admin({"account", "add"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }

  httplib::Result get(const std::string& token, httplib::Headers extra = {}) const {
    auto c = client();
    if (!token.empty()) extra.emplace("Authorization", "Bearer " + token);
    return c.Get("/server/cloud/slot", extra);
  }

  httplib::Result put(const std::string& token, const std::string& body,
                      httplib::Headers extra = {}) const {
    auto c = client();
    if (!token.empty()) extra.emplace("Authorization", "Bearer " + token);
    return c.Put("/server/cloud/slot", extra, body, "application/json");
  }

  static std::string snapshot(const std::string& data, const std::string& desc) {
    return Json{{"data", data}, {"description", desc}}.dump();
  }

  /// The slot as its owner sees it.
  Json slot(const std::string& token) const {
    auto r = get(token);
    EXPECT_TRUE(r);
    if (!r) return {};
    EXPECT_EQ(r->status, 200) << r->body;
    return Json::parse(r->body, nullptr, false);
  }
};

TEST_F(CloudTest, NewSlotIsEmptyAtVersionZero) {
  const Json s = slot(new_account());
  EXPECT_EQ(s["version"], 0);
  EXPECT_EQ(s["data"], "");
  EXPECT_EQ(s["description"], "");
  EXPECT_TRUE(s["updated"].is_null());
}

TEST_F(CloudTest, StoredSnapshotComesBackWithItsDescription) {
  const std::string token = new_account();
  auto w = put(token, snapshot("AAECAw==", "Current Data of Nova7"));
  ASSERT_TRUE(w);
  ASSERT_EQ(w->status, 200) << w->body;
  EXPECT_EQ(Json::parse(w->body)["version"], 1);
  EXPECT_EQ(w->get_header_value("ETag"), "\"1\"");
  const Json s = slot(token);
  EXPECT_EQ(s["version"], 1);
  EXPECT_EQ(s["data"], "AAECAw==");
  EXPECT_EQ(s["description"], "Current Data of Nova7");
  EXPECT_TRUE(s["updated"].is_string());
}

TEST_F(CloudTest, AccountsAreIsolated) {
  const std::string alice = new_account(), bob = new_account();
  ASSERT_EQ(put(alice, snapshot("alice-data", "Current Data of Alice"))->status, 200);
  // Bob sees his own empty slot, and his write lands in his slot only.
  EXPECT_EQ(slot(bob)["data"], "");
  ASSERT_EQ(put(bob, snapshot("bob-data", "Current Data of Bob"))->status, 200);
  EXPECT_EQ(slot(alice)["data"], "alice-data");
  EXPECT_EQ(slot(bob)["data"], "bob-data");
}

TEST_F(CloudTest, WrongTokensReadNothingAndOverwriteNothing) {
  const std::string alice = new_account();
  ASSERT_EQ(put(alice, snapshot("alice-data", "d"))->status, 200);
  std::string forged = alice;
  forged.back() = forged.back() == '0' ? '1' : '0';  // right id, wrong secret
  const std::string other_id = "9" + alice.substr(alice.find('.'));
  const std::vector<std::string> bad = {
      forged,     other_id, alice.substr(0, alice.size() - 1), alice + "0",
      "nonsense", "1.",     "-1." + std::string(64, 'a'),      alice.substr(alice.find('.') + 1)};
  for (const auto& token : bad) {
    auto r = get(token);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << token;
    EXPECT_EQ(r->body.find("alice-data"), std::string::npos);
    auto w = put(token, snapshot("evil", "x"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->status, 401) << token;
  }
  // No header, and a scheme other than Bearer.
  EXPECT_EQ(get("")->status, 401);
  EXPECT_EQ(get("", {{"Authorization", "Basic " + alice}})->status, 401);
  EXPECT_EQ(put("", snapshot("evil", "x"))->status, 401);
  const Json s = slot(alice);
  EXPECT_EQ(s["data"], "alice-data");
  EXPECT_EQ(s["version"], 1);
}

TEST_F(CloudTest, IfNoneMatchTellsInStepFromNewData) {
  const std::string token = new_account();
  ASSERT_EQ(put(token, snapshot("v1", "d"))->status, 200);
  EXPECT_EQ(get(token, {{"If-None-Match", "\"1\""}})->status, 304);
  EXPECT_EQ(get(token, {{"If-None-Match", "1"}})->status, 304);
  ASSERT_EQ(put(token, snapshot("v2", "d"))->status, 200);
  auto r = get(token, {{"If-None-Match", "\"1\""}});
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(Json::parse(r->body)["data"], "v2");
  EXPECT_EQ(Json::parse(r->body)["version"], 2);
}

TEST_F(CloudTest, StaleWriterCannotClobberNewerData) {
  const std::string token = new_account();
  // First write only if still empty.
  ASSERT_EQ(put(token, snapshot("first", "d"), {{"If-Match", "\"0\""}})->status, 200);
  EXPECT_EQ(put(token, snapshot("again-empty", "d"), {{"If-Match", "\"0\""}})->status, 412);
  // Device A and B both read version 1; A writes, B's write is refused.
  ASSERT_EQ(put(token, snapshot("from-A", "d"), {{"If-Match", "\"1\""}})->status, 200);
  auto stale = put(token, snapshot("from-B", "d"), {{"If-Match", "\"1\""}});
  ASSERT_EQ(stale->status, 412);
  EXPECT_EQ(Json::parse(stale->body)["version"], 2);
  EXPECT_EQ(put(token, snapshot("ahead", "d"), {{"If-Match", "\"7\""}})->status, 412);
  EXPECT_EQ(slot(token)["data"], "from-A");
  // Without a precondition the write is unconditional.
  ASSERT_EQ(put(token, snapshot("forced", "d"))->status, 200);
  EXPECT_EQ(slot(token)["version"], 3);
}

TEST_F(CloudTest, ARetriedUploadIsRecognisedNotAConflict) {
  const std::string token = new_account();
  auto put_as = [&](const std::string& id, const std::string& data, const char* if_match) {
    auto c = client();
    return c.Put(("/server/cloud/slot?request_id=" + id).c_str(),
                 {{"Authorization", "Bearer " + token}, {"If-Match", if_match}},
                 snapshot(data, "d"), "application/json");
  };
  ASSERT_EQ(put_as("upload-one-0001", "one", "\"0\"")->status, 200);
  // The reply was lost; the device sends the same upload again, still over version 0.
  auto again = put_as("upload-one-0001", "one", "\"0\"");
  ASSERT_EQ(again->status, 200) << again->body;
  EXPECT_EQ(Json::parse(again->body)["version"], 1);
  EXPECT_EQ(slot(token)["version"], 1);
  // A new upload from a device that did not see version 1 is a real conflict.
  EXPECT_EQ(put_as("upload-two-0001", "two", "\"0\"")->status, 412);
  // Once another upload has landed, the old id is no longer the slot's last write.
  ASSERT_EQ(put_as("upload-three-01", "three", "\"1\"")->status, 200);
  EXPECT_EQ(put_as("upload-one-0001", "one", "\"0\"")->status, 412);
  EXPECT_EQ(slot(token)["data"], "three");
  EXPECT_EQ(put_as("bad id", "x", "\"2\"")->status, 400);
}

TEST_F(CloudTest, BadRequestsChangeNothing) {
  const std::string token = new_account();
  ASSERT_EQ(put(token, snapshot("keep", "d"))->status, 200);
  const std::vector<std::pair<std::string, int>> cases = {
      {"not json", 400},
      {"[]", 400},
      {"{}", 400},
      {R"({"data": 5})", 400},
      {R"({"data": "x", "description": 5})", 400},
      {"{\"data\": \"\xff\"}", 400},
      {snapshot(std::string(300 * 1024, 'A'), "d"), 413},
      {snapshot("x", std::string(2000, 'd')), 413},
  };
  for (const auto& [body, status] : cases) {
    auto r = put(token, body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, status) << body.substr(0, 40);
  }
  EXPECT_EQ(put(token, snapshot("x", "d"), {{"If-Match", "soon"}})->status, 400);
  // Over the server's body limit the request is cut off before any handler runs.
  auto huge = put(token, snapshot(std::string(600 * 1024, 'A'), "d"));
  EXPECT_TRUE(!huge || huge->status == 413);
  const Json s = slot(token);
  EXPECT_EQ(s["data"], "keep");
  EXPECT_EQ(s["version"], 1);
}

TEST_F(CloudTest, TokensNeverReachTheLog) {
  const std::string token = new_account();
  ASSERT_EQ(put(token, snapshot("secret-data", "d"))->status, 200);
  slot(token);
  const std::string log = log_with_requests(2);
  EXPECT_EQ(log.find(token.substr(token.find('.') + 1)), std::string::npos);
  EXPECT_EQ(log.find("secret-data"), std::string::npos);
  EXPECT_NE(log.find("/server/cloud/slot"), std::string::npos);
}

}  // namespace
}  // namespace ok::test
