/*
 * Tests the in-memory store of platform logins, kept by platform and line. Saving a login gives it
 * a revision and returns a snapshot with its secrets masked, while the real headers come from a
 * separate call. Lookups go by creation order, and a login can be copied to another line as a
 * candidate and then promoted to replace the old one. Revisions guard promotion and clearing
 * against acting on a login that has changed meanwhile. The time comes from a test clock, so the
 * stored times are exact.
 */
#include "数据模块/betting_platforms/platform_session_manager.h"

#include "common/时钟工具.h"

#include <gtest/gtest.h>

namespace {

// Builds an authenticated login in which the default token appears three times: after Bearer,
// alone in a header with a plain name, and in the metadata under echo. Masking by well-known
// header names alone would let the last two through.
PlatformSessionSave login(const QString& line, const char* token = "Bearer tok-123456") {
  PlatformSessionSave save;
  save.line_id = line;
  save.headers = {
      {"Authorization", token}, {"Cookie", "sid=abc999; lang=zh"}, {"X-Plain", "tok-123456"}};
  save.metadata = {{"endpoint", "/public/login"},
                   {"status_code", 200},
                   {"echo", "tok-123456"},
                   {"session_token", "t"}};
  save.account_label = "ab***yz";
  return save;
}

class PlatformSessionManagerTest : public ::testing::Test {
 protected:
  // The test clock reads this member at each call, so changing it moves the time the sessions see.
  QDateTime now = QDateTime::fromString("2026-03-01T08:00:00Z", Qt::ISODate);
  时钟::测试时钟 clock{[this] { return now; }};
  PlatformSessionManager sessions;
};

TEST_F(PlatformSessionManagerTest, SaveKeepsCreationAndTakesTheNextRevision) {
  const PlatformSessionSnapshot first = sessions.save_session(" blueprint ", login(" l1 "));
  EXPECT_EQ(first.platform_id, "blueprint");
  EXPECT_EQ(first.line_id, "l1");
  EXPECT_EQ(first.revision, 1);
  EXPECT_EQ(first.created_at, "2026-03-01T08:00:00+00:00");
  EXPECT_EQ(first.message, "平台登录会话已在内存中保存，敏感凭据不会写入磁盘。");
  now = now.addSecs(60);
  sessions.save_session("huizhong", login("h1"));
  const PlatformSessionSnapshot again = sessions.save_session("blueprint", login("l1"));
  // Revision 2 went to the huizhong login in between. The creation time stays that of the first
  // save, and only the update time moves.
  EXPECT_EQ(again.revision, 3);  // one counter for every platform and line
  EXPECT_EQ(again.created_at, "2026-03-01T08:00:00+00:00");
  EXPECT_EQ(again.updated_at, "2026-03-01T08:01:00+00:00");
}

TEST_F(PlatformSessionManagerTest, SnapshotsNeverCarryARealHeaderValue) {
  const PlatformSessionSnapshot snapshot = sessions.save_session("blueprint", login("l1"));
  EXPECT_EQ(snapshot.redacted_headers,
            (PlatformJson{
                {"Authorization", "<已脱敏>"}, {"Cookie", "<已脱敏>"}, {"X-Plain", "<已脱敏>"}}));
  // The echo entry repeats the token under a plain name, and session_token holds a value that is
  // no header's own. Both must be masked, while the endpoint and status code pass unchanged.
  EXPECT_EQ(snapshot.redacted_metadata, (PlatformJson{{"endpoint", "/public/login"},
                                                      {"status_code", 200},
                                                      {"echo", "<已脱敏>"},
                                                      {"session_token", "<已脱敏>"}}));
  // Searches the whole serialised snapshot, so a secret that slipped into some other field would
  // be found too.
  const std::string dump = to_dict(snapshot).dump();
  EXPECT_EQ(dump.find("tok-123456"), std::string::npos);
  EXPECT_EQ(dump.find("abc999"), std::string::npos);
  EXPECT_EQ(sessions.get_session_headers("blueprint", "l1")["Authorization"], "Bearer tok-123456");
}

TEST_F(PlatformSessionManagerTest, FindTakesTheFirstAuthenticatedInCreationOrder) {
  PlatformSessionSave off = login("l1");
  off.authenticated = false;
  sessions.save_session("blueprint", off);
  sessions.save_session("blueprint", login("l2"));
  sessions.save_session("blueprint", login("l3"));
  sessions.save_session("blueprint", login("l2"));  // a re-save keeps its place
  EXPECT_EQ(sessions.find_authenticated_session("blueprint").line_id, "l2");
  // A session that isn't authenticated gives no headers, although this one was saved with some;
  // its account label can still be read.
  EXPECT_TRUE(sessions.get_session_headers("blueprint", "l1").empty());
  EXPECT_FALSE(sessions.get_session("blueprint", "l1").authenticated);
  EXPECT_EQ(sessions.get_session("blueprint", "l1").account_label, "ab***yz");
  ASSERT_TRUE(sessions.clear_session("blueprint", "l2"));
  // The order is now l1, l3, l2. As l1 isn't authenticated, l3 becomes the first match.
  sessions.save_session("blueprint", login("l2"));  // re-created: goes to the end
  EXPECT_EQ(sessions.find_authenticated_session("blueprint").line_id, "l3");

  // With no session the lookup still returns a snapshot, unauthenticated and with a message, so
  // callers have no null case to handle.
  const PlatformSessionSnapshot none = sessions.find_authenticated_session("teda");
  EXPECT_FALSE(none.authenticated);
  EXPECT_EQ(none.line_id, "");
  EXPECT_EQ(none.message, "当前没有平台登录会话。");
}

// A request's login is the one the full lookup reports, when that one is
// authenticated: for a named line, for the platform's first, and for none.
TEST_F(PlatformSessionManagerTest, TheRequestsLoginIsTheOneTheLookupReports) {
  PlatformSessionSave off = login("l1");
  off.authenticated = false;
  sessions.save_session("blueprint", off);
  sessions.save_session("blueprint", login("l2"));
  PlatformSessionSave other = login("l3");
  other.account_label = "cd***wx";
  sessions.save_session("blueprint", other);
  // A named line is never replaced by another: l1 isn't authenticated and l9 doesn't exist, so
  // both give nothing although l2 would do. A blank line asks for the platform's first
  // authenticated one.
  const struct {
    const char* platform;
    const char* line;
    const char* expected_line;  // nullptr: no authenticated login
  } cases[] = {
      {"blueprint", "", "l2"},      {" blueprint ", " l3 ", "l3"}, {"blueprint", "l1", nullptr},
      {"blueprint", "l9", nullptr}, {"teda", "", nullptr},         {"", "", nullptr},
  };
  for (const auto& c : cases) {
    const PlatformSessionSnapshot full = sessions.find_authenticated_session(c.platform, c.line);
    const std::optional<PlatformSessionLine> line = sessions.authenticated_line(c.platform, c.line);
    // ASSERT, because the comparisons below need an expected line that isn't null whenever a login
    // was found.
    ASSERT_EQ(line.has_value(), c.expected_line != nullptr) << c.platform << "/" << c.line;
    EXPECT_EQ(full.authenticated, line.has_value()) << c.platform << "/" << c.line;
    if (line) {
      EXPECT_EQ(line->line_id, c.expected_line);
      EXPECT_EQ(line->line_id, full.line_id);
      EXPECT_EQ(line->account_label, full.account_label);
    }
  }
  EXPECT_EQ(sessions.authenticated_line("blueprint", "l3")->account_label, "cd***wx");
}

TEST_F(PlatformSessionManagerTest, CopyThenPromoteLeavesOneSessionOfThePlatform) {
  sessions.save_session("blueprint", login("l1"));
  sessions.save_session("huizhong", login("h1"));
  // Copying a line onto itself changes nothing and returns the existing revision 1.
  EXPECT_EQ(sessions.copy_authenticated_session("blueprint", "l1", "l1").revision, 1);
  EXPECT_FALSE(sessions.copy_authenticated_session("blueprint", "nobody", "l2").authenticated);
  const PlatformSessionSnapshot candidate =
      sessions.copy_authenticated_session("blueprint", "l1", "l2");
  EXPECT_TRUE(candidate.authenticated);
  // The two saves took 1 and 2, and the failed copy took none, so the candidate gets 3.
  EXPECT_EQ(candidate.revision, 3);
  // Promotion must name the candidate's current revision: 2 is refused and changes nothing, 3 goes
  // through. The promoted session then takes revision 4, and the old line is gone.
  EXPECT_FALSE(sessions.promote_authenticated_session_line("blueprint", "l1", "l2", 2));
  ASSERT_TRUE(sessions.promote_authenticated_session_line("blueprint", "l1", "l2", 3));
  EXPECT_FALSE(sessions.get_session("blueprint", "l1").authenticated);
  EXPECT_EQ(sessions.find_authenticated_session("blueprint").line_id, "l2");
  EXPECT_EQ(sessions.get_session("blueprint", "l2").revision, 4);
  EXPECT_TRUE(sessions.get_session("huizhong", "h1").authenticated);
}

TEST_F(PlatformSessionManagerTest, ANewerLoginMakesTheCandidateUnpromotable) {
  sessions.save_session("blueprint", login("l1"));
  const qint64 candidate = sessions.copy_authenticated_session("blueprint", "l1", "l2").revision;
  // This takes revision 3, above the candidate's 2. Promoting now would replace the newer login
  // with a copy of the older one, so it must be refused.
  sessions.save_session("blueprint", login("l1", "Bearer newer-token"));
  EXPECT_FALSE(sessions.promote_authenticated_session_line("blueprint", "l1", "l2", candidate));
  // A clear that names a revision works only if it matches the stored one; 7 doesn't match 2.
  // Without a revision the line is cleared whatever its revision, and false means there was
  // nothing to clear.
  EXPECT_FALSE(sessions.clear_session("blueprint", "l2", candidate + 5));  // stale: kept
  EXPECT_TRUE(sessions.get_session("blueprint", "l2").authenticated);
  EXPECT_TRUE(sessions.clear_session("blueprint", "l2", candidate));
  EXPECT_FALSE(sessions.clear_session("blueprint", "l2"));
  EXPECT_EQ(sessions.get_session_headers("blueprint", "l1")["Authorization"], "Bearer newer-token");
}

TEST_F(PlatformSessionManagerTest, LiveSecretsNameEveryValueOfALogin) {
  sessions.save_session("blueprint", login("l1"));
  const QStringList secrets = sessions.live_secret_values();
  // The list needs the parts as well as the full header value: the token without Bearer and the
  // cookie value without its name could each turn up alone in a text.
  for (const char* expected : {"Bearer tok-123456", "tok-123456", "abc999"}) {
    EXPECT_TRUE(secrets.contains(QString::fromLatin1(expected))) << expected;
  }
  // Once the sessions are cleared, no value of theirs may stay in the list.
  sessions.clear_all();
  EXPECT_TRUE(sessions.live_secret_values().isEmpty());
}

}  // namespace
